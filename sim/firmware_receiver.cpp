// SPDX-License-Identifier: MIT
#include "sim/firmware_receiver.h"

namespace sim {

namespace {

// Full block size: a shorter block is the last, and a length field above it ends reception with
// "length".
constexpr std::size_t kMaxBlock = 4000;

// Reads two bytes low first: 0xA0 0x0F gives 0x0FA0, which is 4000.
std::size_t LowFirst(std::string_view two) {
  return static_cast<unsigned char>(two[0]) |
         (static_cast<std::size_t>(static_cast<unsigned char>(two[1])) << 8);
}

}  // namespace

// Sum modulo 256: bytes 0xF0 and 0x20 add to 0x110 and give 0x10.
std::uint8_t FirmwareReceiver::Sum(std::string_view data) {
  unsigned sum = 0;
  for (unsigned char c : data) sum += c;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

// The PPP frame check sequence, shifted bit by bit, left uncomplemented and XORed with
// 0xF0B8 as the adapter's loader expects.
std::uint16_t FirmwareReceiver::CheckWord(std::string_view data) {
  unsigned fcs = 0xFFFF;
  for (unsigned char c : data) {
    fcs ^= c;
    for (int bit = 0; bit < 8; ++bit) fcs = (fcs & 1) ? (fcs >> 1) ^ 0x8408 : fcs >> 1;
  }
  return static_cast<std::uint16_t>(fcs ^ 0xF0B8);
}

// Clears the previous receipt and any half-read field; every variant other than "C_Download" uses
// the one-byte sum.
void FirmwareReceiver::Start(std::string variant) {
  cVariant_ = variant == "C_Download";
  receipt_ = FirmwareReceipt{};
  receipt_.variant = std::move(variant);
  state_ = State::Length;
  field_.clear();
  block_.clear();
}

void FirmwareReceiver::Abandon(std::string why) {
  receipt_.error = std::move(why);
  state_ = State::Idle;
}

// Runs once the check field is whole. A failed check stops reception but leaves earlier blocks in
// the image; a full block goes back to a length field, and a shorter one completes C_Download or
// leads Download on to the end marker.
FirmwareReceiver::Event FirmwareReceiver::EndBlock() {
  const bool passed = cVariant_ ? LowFirst(field_) == CheckWord(block_)
                                : static_cast<unsigned char>(field_[0]) == Sum(block_);
  field_.clear();
  if (!passed) {
    receipt_.error = "check";
    state_ = State::Idle;
    return Event::Failed;
  }
  receipt_.image += block_;
  ++receipt_.blocks;
  const bool last = block_.size() < kMaxBlock;
  block_.clear();
  if (!last) {
    state_ = State::Length;
  } else if (cVariant_) {
    receipt_.complete = true;
    state_ = State::Idle;
  } else {
    state_ = State::EndMarker;
  }
  return Event::BlockPassed;
}

// Returns right after each event so the caller can answer, such as acknowledging a block, before
// feeding the rest; None means the bytes ran out or reception is idle.
FirmwareReceiver::Event FirmwareReceiver::Feed(std::string_view bytes, std::size_t& consumed) {
  consumed = 0;
  while (consumed < bytes.size() && state_ != State::Idle) {
    const char c = bytes[consumed++];
    switch (state_) {
      case State::Length:
        field_ += c;
        if (field_.size() < 2) break;
        length_ = LowFirst(field_);
        field_.clear();
        if (length_ > kMaxBlock) {
          receipt_.error = "length";
          state_ = State::Idle;
          return Event::Failed;
        }
        // A zero length skips the data: the check follows at once and, the block being short, it
        // is the last.
        state_ = length_ == 0 ? State::Check : State::Data;
        break;
      case State::Data:
        block_ += c;
        if (block_.size() == length_) state_ = State::Check;
        break;
      case State::Check:
        field_ += c;
        if (field_.size() == (cVariant_ ? 2u : 1u)) return EndBlock();
        break;
      case State::EndMarker:
        field_ += c;
        if (field_.size() < 2) break;
        state_ = State::Idle;
        if (field_ != std::string(2, '\0')) {
          receipt_.error = "end marker";
          return Event::Failed;
        }
        receipt_.endMarker = true;
        receipt_.complete = true;
        return Event::Complete;
      case State::Idle: break;
    }
  }
  return Event::None;
}

}  // namespace sim
