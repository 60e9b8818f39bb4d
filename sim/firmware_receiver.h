// SPDX-License-Identifier: MIT
// FirmwareReceiver: the adapter's side of a firmware download. After the console has
// announced "Download" or "C_Download" it takes blocks (2 length bytes low first, at most
// 4000 data bytes, a 1-byte sum or a 2-byte check word low first), checks each and says
// what to answer. A block shorter than 4000 bytes is the last; "Download" then expects
// the end marker 0x00 0x00.
//
// Written from the adapter's side: its check word is computed bit by bit here, apart
// from the program's table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// What the adapter got in one download.
struct FirmwareReceipt {
  std::string variant;           // "Download" or "C_Download"
  std::string image;             // the data of every block that passed its checks
  std::size_t blocks = 0;        // blocks that passed
  bool complete = false;         // the last block (and for "Download" the end marker) came
  bool endMarker = false;        // 0x00 0x00 after the last block
  std::size_t overrunBytes = 0;  // bytes that came while an acknowledgement was still due
  std::string error;             // why reception stopped early: "length", "check",
                                 // "end marker", "timeout"
};

class FirmwareReceiver {
 public:
  enum class Event { None, BlockPassed, Failed, Complete };

  void Start(std::string variant);
  // Gives up on the download (the program went silent): error `why`.
  void Abandon(std::string why);
  bool Active() const { return state_ != State::Idle; }
  // Takes bytes until an event; `consumed` says how many. Call again with the rest.
  Event Feed(std::string_view bytes, std::size_t& consumed);
  const FirmwareReceipt& Receipt() const { return receipt_; }
  FirmwareReceipt& Receipt() { return receipt_; }

  static std::uint8_t Sum(std::string_view data);
  static std::uint16_t CheckWord(std::string_view data);

 private:
  enum class State { Idle, Length, Data, Check, EndMarker };
  Event EndBlock();

  State state_ = State::Idle;
  bool cVariant_ = false;
  std::string field_;  // bytes of the current field so far
  std::size_t length_ = 0;
  std::string block_;
  FirmwareReceipt receipt_;
};

}  // namespace sim
