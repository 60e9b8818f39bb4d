// SPDX-License-Identifier: MIT
// The paced adapter over real pseudo-terminals: bytes take their wire time both ways.
// The one timed check of the suite (labelled "pace"): it measures the simulator's own
// schedule, the arrival stamps of what it received, which a loaded machine does not
// shift; what the program's end sees is held only to bounds a slow reader cannot break.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "sim/sim_adapter.h"
#include "tests/sim/line_client.h"

namespace {

using namespace std::chrono_literals;
using simtest::LineClient;
using Clock = std::chrono::steady_clock;

sim::Options Paced(std::set<std::uint32_t> speeds = {115200, 230400}) {
  sim::Options options;
  options.paced = true;
  options.speeds = std::move(speeds);
  return options;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 23 040 bytes at 230 400 bit/s: 2 304 lines of ten bytes on a silent port. From the end
// of the first line to the end of the last, 23 030 bytes pass: 0.9996 s.
TEST(PacedAdapter, ProgramToAdapterTakesTheWireTime) {
  sim::SimAdapter adapter(Paced());
  ASSERT_TRUE(adapter.Start());
  LineClient line(adapter.PortsDir() / "COM2", 230400);
  ASSERT_TRUE(line.IsOpen());
  std::string stream;
  for (int i = 0; i < 2304; ++i) stream += "line " + std::to_string(1000 + i) + "\r";
  ASSERT_EQ(stream.size(), 23040u);
  const Clock::time_point sent = Clock::now();
  line.Send(stream);

  std::vector<sim::Received> log;
  const Clock::time_point deadline = sent + 20s;
  while ((log = adapter.Log()).size() < 2304 && Clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(log.size(), 2304u);
  EXPECT_EQ(log.front().bytes, "line 1000\r");
  EXPECT_EQ(log.back().bytes, "line 3303\r");
  const double span = Seconds(log.back().at - log.front().at);
  EXPECT_GE(span, 0.98) << span;
  EXPECT_LE(span, 1.02) << span;
  // Nothing arrives before its wire time, whatever the machine's load.
  EXPECT_GE(Seconds(log.back().at - sent), 0.999) << Seconds(log.back().at - sent);
}

// The adapter's 23 040 bytes reach the program no faster than the wire carries them.
TEST(PacedAdapter, AdapterToProgramTakesTheWireTime) {
  sim::SimAdapter adapter(Paced());
  ASSERT_TRUE(adapter.Start());
  LineClient line(adapter.PortsDir() / "COM1", 230400);
  ASSERT_TRUE(line.IsOpen());
  const std::string text(23039, 'x');
  adapter.Emit(text + "\n");
  Clock::time_point first{};
  std::string received;
  const Clock::time_point deadline = Clock::now() + 20s;
  while (received.size() < 23040 && Clock::now() < deadline) {
    const std::string some = line.ReadSome(1000ms);
    if (!some.empty() && received.empty()) first = Clock::now();
    received += some;
  }
  const double span = Seconds(Clock::now() - first);
  EXPECT_EQ(received, text + "\n");
  // The first read holds at least one byte: the rest take at least 23 039 bytes' time.
  EXPECT_GE(span, 0.99) << span;
  EXPECT_LE(span, 3.0) << span;  // generous: only a slow reader makes it longer
}

// Each reply starts after its command's last byte arrived and leaves at the line's rate:
// 50 probes of 11 bytes, each answered with 21, take at least 50 x 32 bytes' time; with
// thinking time, 50 x 20 ms more.
TEST(PacedAdapter, ExchangesTakeAtLeastTheirWireTimeAndThinking) {
  struct Case {
    std::uint32_t rate;
    std::chrono::milliseconds think;
  };
  for (const Case& c : {Case{115200, 0ms}, Case{230400, 0ms}, Case{115200, 20ms}}) {
    sim::Options options = Paced();
    options.think = c.think;
    sim::SimAdapter adapter(options);
    ASSERT_TRUE(adapter.Start());
    LineClient line(adapter.PortsDir() / "COM1", c.rate);
    ASSERT_TRUE(line.IsOpen());
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 50; ++i) {
      line.Send("\rAT*MRNIX\r\n");
      ASSERT_EQ(line.ReadUntil("OK\r\n", 5000ms), "\r\nMRNIX ISDN TA\r\nOK\r\n") << c.rate;
    }
    const double elapsed = Seconds(Clock::now() - start);
    const double floor = 50 * (32 * 10.0 / c.rate + std::chrono::duration<double>(c.think).count());
    // 2 % below: the scheduler's rounding and a serial port's own clock tolerance; a line
    // without pacing would take a hundredth of the floor.
    EXPECT_GE(elapsed, floor * 0.98) << c.rate << ' ' << c.think.count();
  }
}

}  // namespace
