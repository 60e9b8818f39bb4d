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
      {115200, 1, 86'806ns},  // one byte: ten bits at 115 200 bit/s, rounded up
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
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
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

// A non-blocking pipe whose buffer is made small and then filled: the next write blocks.
struct FullPipe {
  int ends[2] = {-1, -1};
  std::size_t room = 0;  // what the buffer took
  FullPipe() {
    if (::pipe2(ends, O_NONBLOCK) != 0) return;
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    const std::string block(4096, 'f');
    for (ssize_t n; (n = ::write(ends[1], block.data(), block.size())) > 0;)
      room += static_cast<std::size_t>(n);
  }
  ~FullPipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
};

// A hang-up waits until the far end has read what is on the line, or a second at most.
TEST(ReplySchedule, HangUpWaitsForTheLineToDrainOrOneSecond) {
  sim::ReplySchedule schedule;
  schedule.AddHangUp(t0);
  EXPECT_TRUE(schedule.HangUpQueued());
  const auto fiveUnread = [] { return std::size_t{5}; };
  EXPECT_FALSE(schedule.Flush(-1, t0, fiveUnread));
  EXPECT_EQ(schedule.NextWake(), t0 + 5ms);                  // it checks again soon
  EXPECT_FALSE(schedule.Flush(-1, t0 + 995ms, fiveUnread));  // next check: at t0 + 1 s
  EXPECT_TRUE(schedule.Flush(-1, t0 + 1s, fiveUnread));

  sim::ReplySchedule drained;
  drained.AddHangUp(t0);
  EXPECT_TRUE(drained.Flush(-1, t0, [] { return std::size_t{0}; }));
}

// A line whose reader does not read: the piece waits for room, goes out whole once there
// is some, and is dropped after two seconds of none.
TEST(ReplySchedule, BlockedPieceWaitsForRoomThenGivesUp) {
  FullPipe pipe;
  ASSERT_GT(pipe.room, 0u);
  const auto nothingUnread = [] { return std::size_t{0}; };
  sim::ReplySchedule schedule;
  schedule.Add("\r\nOK\r\n", t0, 0, 0ms);
  EXPECT_FALSE(schedule.Flush(pipe.ends[1], t0, nothingUnread));
  EXPECT_TRUE(schedule.WaitingForRoom());
  EXPECT_EQ(schedule.NextWake(), t0 + 2s);
  EXPECT_FALSE(schedule.Flush(pipe.ends[1], t0 + 1s, nothingUnread));
  EXPECT_TRUE(schedule.WaitingForRoom());
  EXPECT_EQ(Drain(pipe.ends[0]).size(), pipe.room);
  schedule.Flush(pipe.ends[1], t0 + 1500ms, nothingUnread);
  EXPECT_FALSE(schedule.WaitingForRoom());
  EXPECT_EQ(Drain(pipe.ends[0]), "\r\nOK\r\n");
  EXPECT_EQ(schedule.NextWake(), std::nullopt);

  FullPipe stuck;
  schedule.Add("ERROR", t0 + 10s, 0, 0ms);
  schedule.Flush(stuck.ends[1], t0 + 10s, nothingUnread);
  EXPECT_TRUE(schedule.WaitingForRoom());
  schedule.Flush(stuck.ends[1], t0 + 12s, nothingUnread);  // exactly two seconds: given up
  EXPECT_FALSE(schedule.WaitingForRoom());
  EXPECT_EQ(schedule.NextWake(), std::nullopt);
  EXPECT_EQ(Drain(stuck.ends[0]).size(), stuck.room);  // nothing of it went out
}

// Part of a piece goes out where only part fits; the rest follows, nothing twice.
TEST(ReplySchedule, PartOfAPieceThatFitsGoesOutAndTheRestFollows) {
  FullPipe pipe;
  ASSERT_GT(pipe.room, 8u);
  char room[8];
  ASSERT_EQ(::read(pipe.ends[0], room, sizeof room), 8);
  const std::string reply(40, 'r');
  sim::ReplySchedule schedule;
  schedule.Add(reply, t0, 0, 0ms);
  schedule.Flush(pipe.ends[1], t0, [] { return std::size_t{0}; });
  const std::string first = Drain(pipe.ends[0]);
  schedule.Flush(pipe.ends[1], t0 + 1ms, [] { return std::size_t{0}; });
  const std::string all = first + Drain(pipe.ends[0]);
  EXPECT_EQ(all.substr(all.size() - reply.size()), reply);
  EXPECT_EQ(all.size(), pipe.room - 8 + reply.size());
}

// Clear forgets the queue, the wait for room and a drain begun: a new hang-up waits its
// own second.
TEST(ReplySchedule, ClearStartsAfresh) {
  FullPipe pipe;
  const auto fiveUnread = [] { return std::size_t{5}; };
  sim::ReplySchedule schedule;
  schedule.AddHangUp(t0);
  EXPECT_FALSE(schedule.Flush(pipe.ends[1], t0, fiveUnread));
  schedule.Clear();
  EXPECT_FALSE(schedule.HangUpQueued());
  EXPECT_EQ(schedule.NextWake(), std::nullopt);
  schedule.Add("OK", t0 + 5s, 0, 0ms);
  EXPECT_FALSE(schedule.Flush(pipe.ends[1], t0 + 5s, fiveUnread));
  EXPECT_TRUE(schedule.WaitingForRoom());
  schedule.Clear();
  EXPECT_FALSE(schedule.WaitingForRoom());
  schedule.AddHangUp(t0 + 5s);
  EXPECT_FALSE(schedule.Flush(pipe.ends[1], t0 + 5s, fiveUnread));
  EXPECT_TRUE(schedule.Flush(pipe.ends[1], t0 + 6s, fiveUnread));
}

}  // namespace
