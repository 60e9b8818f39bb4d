// SPDX-License-Identifier: MIT
// The paced line's schedule on a clock of our own: when each byte arrives at a rate; and
// the reply schedule that feeds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "sim/paced_line.h"
#include "sim/reply_schedule.h"

namespace {

using namespace std::chrono_literals;
using sim::PacedLine;
using Clock = PacedLine::Clock;

const Clock::time_point t0 = Clock::time_point(1000s);

TEST(PacedLine, WholeStreamTakesItsWireTime) {
  struct Case {
    std::uint32_t rate;
    std::size_t bytes;
    std::chrono::nanoseconds lastArrives;
  };
  const Case cases[] = {
      {230400, 23040, 1'000'000'000ns},
      {115200, 11520, 1'000'000'000ns},
      {115200, 1, 86'806ns},   // one byte: ten bits at 115 200 bit/s, rounded up
      {230400, 10, 434'028ns},
  };
  for (const Case& c : cases) {
    PacedLine line;
    line.Put(std::string(c.bytes, 'x'), t0, c.rate);
    EXPECT_EQ(line.Due(t0 + c.lastArrives - 1ns).size(), c.bytes - 1) << c.rate << ' ' << c.bytes;
    EXPECT_EQ(line.Due(t0 + c.lastArrives).size(), c.bytes) << c.rate << ' ' << c.bytes;
    EXPECT_EQ(line.ArrivalOf(c.bytes), t0 + c.lastArrives);
  }
}

TEST(PacedLine, HalfwayHalfHasArrived) {
  PacedLine line;
  line.Put(std::string(23040, 'x'), t0, 230400);
  EXPECT_EQ(line.Due(t0).size(), 0u);
  EXPECT_EQ(line.Due(t0 + 500ms).size(), 11520u);
  line.Consume(11520);
  EXPECT_EQ(line.Pending(), 11520u);
  EXPECT_EQ(line.Due(t0 + 500ms).size(), 0u);
  EXPECT_EQ(line.Due(t0 + 2s).size(), 11520u);
}

// Chunks read while the line is still busy continue the schedule without a gap; a chunk
// put after the line fell idle starts when it was put.
TEST(PacedLine, RunsFollowEachOtherWithoutDrift) {
  PacedLine line;
  for (int i = 0; i < 100; ++i) line.Put(std::string(2304, 'x'), t0 + i * 1ms, 230400);
  EXPECT_EQ(line.Due(t0 + 10s).size(), 2304u);  // one run at a time
  std::size_t taken = 0;
  while (!line.Due(t0 + 10s).empty()) {
    const std::size_t n = line.Due(t0 + 10s).size();
    taken += n;
    if (line.Pending() == n) {
      EXPECT_EQ(line.ArrivalOf(n), t0 + 10s);
    }
    line.Consume(n);
  }
  EXPECT_EQ(taken, 230400u);

  line.Put("abc", t0 + 20s, 115200);
  EXPECT_EQ(line.ArrivalOf(1), t0 + 20s + 86'806ns);
}

TEST(PacedLine, HandsOnALineAtATimeStampedWithItsEnd) {
  PacedLine line;
  line.Put("AT\rATW\r", t0, 115200);
  EXPECT_EQ(line.Due(t0 + 1s), "AT\r");
  EXPECT_EQ(line.ArrivalOf(3), t0 + 260'417ns);
  line.Consume(3);
  EXPECT_EQ(line.Due(t0 + 1s), "ATW\r");
  EXPECT_EQ(line.ArrivalOf(4), t0 + 607'639ns);
}

// Within a stream it wakes in batches; at a line end and at the last byte exactly.
TEST(PacedLine, WakesAtLineEndsAndAtTheEnd) {
  PacedLine line;
  line.Put(std::string(1000, 'x') + "\r" + std::string(99, 'y'), t0, 230400);
  EXPECT_EQ(line.NextWake(t0), t0 + PacedLine::kBatch);
  EXPECT_EQ(line.NextWake(t0 + 43ms), line.ArrivalOf(1001));
  line.Consume(1001);
  EXPECT_EQ(line.NextWake(t0 + 43ms + 500us), t0 + 45ms + 500us);
  EXPECT_EQ(line.NextWake(t0 + 46ms), line.ArrivalOf(99));

  PacedLine reply(false);  // a reply: whole, woken for at its end only
  reply.Put("\r\nOK\r\n", t0, 115200);
  EXPECT_EQ(reply.NextWake(t0), reply.ArrivalOf(6));
  EXPECT_EQ(reply.Due(t0 + 1s), "\r\nOK\r\n");

  PacedLine unknown;  // a speed the line does not know: at once
  unknown.Put("OK\r\n", t0, 0);
  EXPECT_EQ(unknown.Due(t0), "OK\r");
  EXPECT_EQ(unknown.NextWake(t0), t0);
  unknown.Clear();
  EXPECT_EQ(unknown.Pending(), 0u);
  EXPECT_FALSE(unknown.NextWake(t0).has_value());
}

// A reply flushed after a late wake-up still starts on the line when it was due: the
// lateness must not add to the adapter's timing.
// A paced reply goes onto the line only, not also straight to the descriptor.
TEST(ReplySchedule, PacedReplyStartsWhenDueNotWhenFlushed) {
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
  PacedLine line(false);
  sim::ReplySchedule schedule;
  schedule.PaceThrough(&line, [] { return 115200u; });
  schedule.Add("\r\nOK\r\n", t0, 0, 0ms);
  EXPECT_FALSE(schedule.Flush(pipeEnds[1], t0 + 5ms, [] { return std::size_t{0}; }));
  PacedLine onTime(false);
  onTime.Put("\r\nOK\r\n", t0, 115200);
  EXPECT_EQ(line.Pending(), 6u);
  EXPECT_EQ(line.ArrivalOf(6), onTime.ArrivalOf(6));
  char byte = 0;
  EXPECT_EQ(::read(pipeEnds[0], &byte, 1), -1);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// What a non-blocking descriptor holds now.
std::string Drain(int fd) {
  std::string bytes;
  char buffer[64];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

// Pieces go out when due, a gap apart, in order; a reply added later waits for the last
// piece already queued.
TEST(ReplySchedule, PiecesGoOutAtTheirGapsInOrder) {
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
  const auto nothingUnread = [] { return std::size_t{0}; };
  sim::ReplySchedule schedule;
  schedule.Add("abcd", t0, 2, 20ms);
  schedule.Add("xy", t0, 0, 20ms);
  EXPECT_EQ(schedule.NextWake(), t0);
  EXPECT_FALSE(schedule.Flush(pipeEnds[1], t0, nothingUnread));
  EXPECT_EQ(Drain(pipeEnds[0]), "ab");
  EXPECT_EQ(schedule.NextWake(), t0 + 20ms);
  schedule.Flush(pipeEnds[1], t0 + 19ms, nothingUnread);
  EXPECT_EQ(Drain(pipeEnds[0]), "");
  schedule.Flush(pipeEnds[1], t0 + 20ms, nothingUnread);
  EXPECT_EQ(Drain(pipeEnds[0]), "cdxy");
  EXPECT_EQ(schedule.NextWake(), std::nullopt);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

}  // namespace
