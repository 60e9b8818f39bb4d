// SPDX-License-Identifier: MIT
// PacedLine: one direction of a simulated serial line carried at its wire rate
// (8N1: ten bits a byte). Bytes put on it arrive one after another, each when its last
// bit has passed; every arrival time is reckoned from the start of its run against the
// clock, so a long stream does not drift however late the caller wakes.
//
//   Put()        bytes entering the wire at a time (or once the bytes before them left)
//   Due()        what has arrived by now (cut after the first line end, with `lines`)
//   ArrivalOf()  when the n-th of those bytes arrived (the schedule, not the wake-up)
//   Consume()    takes bytes off the front once the caller has handed them on
//   NextWake()   when the caller should look again: batched, but exact at the last byte
//                queued (and at line ends, with `lines`), where a reply or a command
//                completes
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class PacedLine {
 public:
  using Clock = std::chrono::steady_clock;

  // `lines`: a line end is a moment of its own (the adapter takes a command at its CR),
  // so Due() stops after one and NextWake() is exact there. Without it only the last byte
  // queued is: the far end of a reply needs it whole, not in pieces.
  explicit PacedLine(bool lines = true) : lines_(lines) {}

  // `bitRate` 0 carries the bytes at once (a speed the line does not know).
  void Put(std::string_view bytes, Clock::time_point at, std::uint32_t bitRate);
  std::string_view Due(Clock::time_point now) const;
  Clock::time_point ArrivalOf(std::size_t count) const;
  void Consume(std::size_t count);
  std::optional<Clock::time_point> NextWake(Clock::time_point now) const;
  std::size_t Pending() const { return pending_; }
  void Clear();

  // Between two wake-ups within a stream: a real UART hands bytes on in groups, too,
  // and a wake-up per byte would cost the simulator more than the line it imitates.
  static constexpr std::chrono::milliseconds kBatch{2};

 private:
  struct Run {
    Clock::time_point start;  // of the stream this run continues without a pause
    std::uint32_t bitRate = 0;
    std::string bytes;
    std::uint64_t offset = 0;  // bytes of that stream before this run
    std::size_t taken = 0;
    Clock::time_point ArrivalOfIndex(std::size_t index) const;
    std::size_t ArrivedBy(Clock::time_point now) const;
  };

  bool lines_ = true;
  std::deque<Run> runs_;
  Clock::time_point lineFree_{};
  std::optional<Run> last_;  // the stream the next run may continue (its bytes unused)
  std::size_t pending_ = 0;
};

}  // namespace sim
