// SPDX-License-Identifier: MIT
#include "sim/paced_line.h"

#include <algorithm>

namespace sim {

namespace {

// Ten bits a byte: a start bit, eight data bits, a stop bit.
constexpr std::int64_t kBitsPerByte = 10;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// Bits times nanoseconds overflow 64 bits after about a day of a stream; GCC and Clang have a
// 128-bit type (an extension: said so, for -Wpedantic).
__extension__ using Wide = unsigned __int128;

bool EndsLine(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Rounded up, and ArrivedBy() rounded down, so that the two agree to the nanosecond.
PacedLine::Clock::time_point PacedLine::Run::ArrivalOfIndex(std::size_t index) const {
  if (bitRate == 0) return start;
  const Wide bits = static_cast<Wide>(offset + index + 1) * kBitsPerByte;
  const auto ns = static_cast<std::int64_t>((bits * kNsPerSecond + bitRate - 1) / bitRate);
  return start + std::chrono::nanoseconds(ns);
}

std::size_t PacedLine::Run::ArrivedBy(Clock::time_point now) const {
  if (now < start) return 0;
  if (bitRate == 0) return bytes.size();
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count();
  const auto inStream = static_cast<std::uint64_t>(static_cast<Wide>(elapsed) * bitRate /
                                                   (kBitsPerByte * kNsPerSecond));
  if (inStream <= offset) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(inStream - offset, bytes.size()));
}

void PacedLine::Put(std::string_view bytes, Clock::time_point at, std::uint32_t bitRate) {
  if (bytes.empty()) return;
  Run run{at, bitRate, std::string(bytes)};
  // Bytes that come while the line is still busy continue the same stream: reckoned
  // from its start, they add no rounding, however many chunks a long stream comes in.
  if (last_ && at <= lineFree_ && last_->bitRate == bitRate && bitRate != 0) {
    run.start = last_->start;
    run.offset = last_->offset + last_->bytes.size();
  } else {
    run.start = std::max(at, lineFree_);
  }
  lineFree_ = run.ArrivalOfIndex(run.bytes.size() - 1);
  last_ = Run{run.start, run.bitRate, std::string(), run.offset + run.bytes.size()};
  pending_ += run.bytes.size();
  runs_.push_back(std::move(run));
}

std::string_view PacedLine::Due(Clock::time_point now) const {
  if (runs_.empty()) return {};
  const Run& run = runs_.front();
  const std::size_t arrived = std::max(run.ArrivedBy(now), run.taken);
  std::string_view due = std::string_view(run.bytes).substr(run.taken, arrived - run.taken);
  if (!lines_) return due;
  const auto end = std::find_if(due.begin(), due.end(), EndsLine);
  if (end != due.end()) due = due.substr(0, static_cast<std::size_t>(end - due.begin()) + 1);
  return due;
}

PacedLine::Clock::time_point PacedLine::ArrivalOf(std::size_t count) const {
  if (runs_.empty()) return lineFree_;
  const Run& run = runs_.front();
  return run.ArrivalOfIndex(run.taken + std::max<std::size_t>(count, 1) - 1);
}

void PacedLine::Consume(std::size_t count) {
  while (count > 0 && !runs_.empty()) {
    Run& run = runs_.front();
    const std::size_t n = std::min(count, run.bytes.size() - run.taken);
    run.taken += n;
    pending_ -= n;
    count -= n;
    if (run.taken == run.bytes.size()) runs_.pop_front();
  }
}

std::optional<PacedLine::Clock::time_point> PacedLine::NextWake(Clock::time_point now) const {
  if (runs_.empty()) return std::nullopt;
  const Run& run = runs_.front();
  const Clock::time_point next = run.ArrivalOfIndex(run.taken);
  const std::string_view rest = std::string_view(run.bytes).substr(run.taken);
  const auto mark = lines_ ? std::find_if(rest.begin(), rest.end(), EndsLine) : rest.end();
  const std::size_t markIndex =
      run.taken +
      (mark == rest.end() ? rest.size() - 1 : static_cast<std::size_t>(mark - rest.begin()));
  return std::max(next, std::min(now + kBatch, run.ArrivalOfIndex(markIndex)));
}

void PacedLine::Clear() {
  runs_.clear();
  last_.reset();
  pending_ = 0;
}

}  // namespace sim
