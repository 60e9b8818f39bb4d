// SPDX-License-Identifier: MIT
#include "monitor/core/firmware_transfer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "link/comm_link.h"
#include "platform/auto_reset_event.h"

namespace {

// One block, in order. Each write is its own call, as the adapter expects the pieces.
enum class BlockStep { DropStaleAck, WriteLength, WriteData, WriteCheck, AwaitAck };
// std::all_of runs these in order and stops at the first step that returns false. Only AwaitAck
// can return false, and it comes last.
constexpr std::array kBlockSteps = {BlockStep::DropStaleAck, BlockStep::WriteLength,
                                    BlockStep::WriteData, BlockStep::WriteCheck,
                                    BlockStep::AwaitAck};

constexpr char kEndMarkerByte = 0x00;

// data points into the transfer's single buffer, so it is valid only until the next block is read.
struct Block {
  std::span<const std::uint8_t> data;
  std::string length;
  std::string check;
};

// False when the step ends the transfer (no acknowledgement in time).
bool RunStep(BlockStep step, const Block& block, CCommLink& link,
             platform::AutoResetEvent& ackEvent, std::chrono::milliseconds ackWait) {
  switch (step) {
    // Drops a signal left from an earlier block or transfer before this block's bytes go, so only
    // a "." that arrives after them can acknowledge it.
    case BlockStep::DropStaleAck: ackEvent.Reset(); return true;
    case BlockStep::WriteLength: link.Write(block.length.data(), block.length.size()); return true;
    case BlockStep::WriteData: link.Write(block.data.data(), block.data.size()); return true;
    case BlockStep::WriteCheck: link.Write(block.check.data(), block.check.size()); return true;
    case BlockStep::AwaitAck: return ackEvent.Wait(ackWait);
  }
  // Reached only for a value outside the enumeration; it ends the transfer.
  return false;
}

}  // namespace

std::string RemainText(std::uint64_t remaining) {
  return "remain " + std::to_string(remaining) + " Byte      ";
}

TransferReport RunFirmwareTransfer(CCommLink& link, platform::AutoResetEvent& ackEvent,
                                   FirmwareVariant variant, const FirmwareImage& image,
                                   const TransferProgress& progress,
                                   std::chrono::milliseconds ackWait,
                                   const TransferStopRequested& stopRequested) {
  const auto start = std::chrono::steady_clock::now();
  TransferReport report;
  const std::uint64_t total = image.Size();
  std::uint64_t remaining = total;
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> buffer(kFirmwareBlockSize);
  // Receive mode 3: from here on, a chunk holding "." sets ackEvent.
  link.SetReceiveMode(kModeDot);
  // What the adapter says from here on and before a block's "." is what it said instead.
  link.ClearPendingReply();
  // The last block is the short one, empty when the size is a whole number of blocks.
  const std::size_t blocks = BlockCount(total);
  report.bytesTotal = total;
  report.blocksTotal = blocks;
  for (std::size_t index = 0; index < blocks; ++index) {
    // A 9000-byte image gives blocks of 4000, 4000 and 1000. An 8000-byte one gives 4000, 4000 and
    // 0; that empty read succeeds at once, and its check covers no bytes (sum 0, or FCS 0xFFFF ^
    // 0xF0B8 = 0x0F47).
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kFirmwareBlockSize));
    const std::span<const std::uint8_t> data(buffer.data(), length);
    // A failed read ends the loop before any piece of this block is written.
    if (!image.ReadAt(offset, std::span<std::uint8_t>(buffer.data(), length))) {
      report.outcome = TransferOutcome::ReadError;
      break;
    }
    const Block block{data, BlockLength(length), BlockCheck(variant, data)};
    const bool acknowledged =
        std::all_of(kBlockSteps.begin(), kBlockSteps.end(),
                    [&](BlockStep step) { return RunStep(step, block, link, ackEvent, ackWait); });
    if (!acknowledged) {
      report.outcome = TransferOutcome::NoAcknowledgement;
      report.adapterWords = link.UnacknowledgedWords();
      break;
    }
    // Advances only after the acknowledgement, so bytesAcknowledged counts whole confirmed blocks.
    offset += length;
    remaining -= length;
    report.bytesAcknowledged += length;
    ++report.blocksAcknowledged;
    if (progress) progress(remaining, total);
    // Asked only while another block remains: a stop after the last block leaves the outcome Done,
    // so the end marker still goes.
    if (index + 1 < blocks && stopRequested && stopRequested()) {
      report.outcome = TransferOutcome::Stopped;
      break;
    }
  }
  // Back to receive mode 4 on every outcome, before the end marker is written.
  link.SetReceiveMode(kModeConsole);
  // Only a complete Download transfer sends the two zero bytes; C_Download has no end marker.
  if (report.outcome == TransferOutcome::Done && RulesOf(variant).endMarker) {
    link.Write(&kEndMarkerByte, 1);
    link.Write(&kEndMarkerByte, 1);
  }
  report.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return report;
}
