// SPDX-License-Identifier: MIT
#include "sim/reply_schedule.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/eintr.h"

namespace sim {

void ReplySchedule::Add(const std::string& bytes, Clock::time_point earliest, std::size_t pieceSize,
                        std::chrono::milliseconds gap) {
  // Starting from the later of `earliest` and the last queued due time keeps every piece behind
  // everything already queued, a hang-up included, so pieces leave in the order they were added.
  Clock::time_point due = std::max(earliest, lastDue_);
  // A step of at least 1 makes the loop advance; with pieceSize 0 the whole text is one piece. For
  // example, 10 bytes with pieceSize 4 and a 20 ms gap give pieces of 4, 4 and 2 bytes due at due,
  // due+20 ms and due+40 ms. Empty bytes queue nothing.
  const std::size_t step = pieceSize == 0 ? std::max<std::size_t>(bytes.size(), 1) : pieceSize;
  for (std::size_t pos = 0; pos < bytes.size(); pos += step) {
    if (pos > 0) due += gap;
    pieces_.push_back({due, bytes.substr(pos, step)});
  }
  // An empty `bytes` still moves lastDue_ up to `earliest`.
  lastDue_ = due;
}

void ReplySchedule::AddHangUp(Clock::time_point earliest) {
  lastDue_ = std::max(earliest, lastDue_);
  pieces_.push_back({lastDue_, {}, true});
  hangUpQueued_ = true;
}

std::optional<ReplySchedule::Clock::time_point> ReplySchedule::NextWake() const {
  if (pieces_.empty()) return std::nullopt;
  // While blocked, the front piece is already overdue. The wake-up that matters is the give-up
  // time, and room in the buffer is signalled through POLLOUT.
  if (blockedSince_) return *blockedSince_ + kGiveUpAfter;
  return pieces_.front().due;
}

bool ReplySchedule::Flush(int fd, Clock::time_point now,
                          const std::function<std::size_t()>& unread) {
  while (!pieces_.empty() && pieces_.front().due <= now) {
    Piece& piece = pieces_.front();
    if (piece.hangUp) {
      // The hang-up stays at the front and is re-timed every kDrainCheck, so anything queued after
      // it waits. The wait runs from the first check that found it due.
      if (!drainingSince_) drainingSince_ = now;
      if (unread() == 0 || now - *drainingSince_ >= kDrainWait) return true;
      piece.due = now + kDrainCheck;
      return false;
    }
    if (paced_ != nullptr) {
      // Scheduled from when the piece was due, so a late wake-up delays nothing.
      paced_->Put(piece.bytes, piece.due, bitRate_());
      piece.bytes.clear();
    }
    while (!piece.bytes.empty()) {
      ssize_t n = platform::RetryOnEintr(
          [&] { return ::write(fd, piece.bytes.data(), piece.bytes.size()); });
      if (n > 0) {
        piece.bytes.erase(0, static_cast<std::size_t>(n));
        continue;
      }
      // On the first EAGAIN the clock starts and the unwritten rest is kept for the next Flush. A
      // zero write, any other error, or kGiveUpAfter of blocking falls through to dropping the
      // rest.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!blockedSince_) blockedSince_ = now;
        if (now - *blockedSince_ < kGiveUpAfter) return false;
      }
      piece.bytes.clear();  // the line is gone or stuck: drop what is left of this piece
    }
    // The block clock restarts for each piece, so kGiveUpAfter applies to a single piece, not to
    // the whole queue.
    blockedSince_.reset();
    pieces_.pop_front();
  }
  return false;
}

void ReplySchedule::Clear() {
  pieces_.clear();
  blockedSince_.reset();
  drainingSince_.reset();
  // lastDue_ is kept, so pieces added after Clear() still come no earlier than the last one queued
  // before it.
  hangUpQueued_ = false;
}

void ReplySchedule::PaceThrough(PacedLine* line, std::function<std::uint32_t()> bitRate) {
  paced_ = line;
  bitRate_ = std::move(bitRate);
}

}  // namespace sim
