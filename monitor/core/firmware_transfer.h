// SPDX-License-Identifier: MIT
// The firmware transfer: the image in blocks over the console's link, each block
// acknowledged by the adapter (a "." while the link is in receive mode 3) before the
// next goes. One table of steps per block; the variant picks the check and whether the
// end marker follows. Runs on the calling thread; its waits go through the installed
// wait hook, so a window keeps painting.
//
// What it keeps from the adapter's side of the bargain and where it is stricter:
//   - a signal left on the acknowledgement event (by an earlier transfer, or a second
//     "." for one block) is dropped before each block is written, so no block passes
//     without its own acknowledgement;
//   - a read error or a file that has become shorter ends the transfer as a missing
//     acknowledgement does: no further block, no end marker.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "monitor/core/firmware_block.h"
#include "monitor/core/firmware_image.h"

class CCommLink;
namespace platform {
class AutoResetEvent;
}

inline constexpr auto kBlockAckWait = std::chrono::milliseconds(5000);

// Stopped: the user asked, and no further block went after the one in flight.
enum class TransferOutcome { Done, NoAcknowledgement, ReadError, Stopped };

struct TransferReport {
  TransferOutcome outcome = TransferOutcome::Done;
  std::uint64_t bytesAcknowledged = 0;
  std::size_t blocksAcknowledged = 0;
  std::uint64_t bytesTotal = 0;
  std::size_t blocksTotal = 0;
  std::chrono::milliseconds elapsed{0};
  // What the adapter said instead of acknowledging the block that failed (its last bytes).
  std::string adapterWords;
};

// Called after each acknowledged block with the bytes still to go.
using TransferProgress = std::function<void(std::uint64_t remaining, std::uint64_t total)>;
// Asked after each acknowledged block; true ends the transfer there.
using TransferStopRequested = std::function<bool()>;

// Leaves the link in receive mode 4 (terminal) whatever the outcome.
TransferReport RunFirmwareTransfer(CCommLink& link, platform::AutoResetEvent& ackEvent,
                                   FirmwareVariant variant, const FirmwareImage& image,
                                   const TransferProgress& progress,
                                   std::chrono::milliseconds ackWait = kBlockAckWait,
                                   const TransferStopRequested& stopRequested = {});

// "remain %d Byte      ": the six spaces blank out the digits of a longer earlier number.
std::string RemainText(std::uint64_t remaining);
