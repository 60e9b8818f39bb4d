// SPDX-License-Identifier: MIT
// Faults of the line itself: the device goes away between the open and the write, and an
// adapter that answers only at another speed than the one remembered.
#include <time.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacomm/core/data_comm_session.h"
#include "link/comm_link.h"
#include "tests/support/adapter_on_com1.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::chrono::nanoseconds ProcessCpuTime() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

using LineFaultTest = testsupport::AdapterOnCom1Test;

TEST_F(LineFaultTest, DeviceGoneBetweenOpenAndWrite) {
  StartAdapter();
  CCommLink link;
  link.Configure(1, 115200);
  ASSERT_EQ(link.Open(), 1);
  adapter->HangUp();

  const auto cpuBefore = ProcessCpuTime();
  const auto start = Clock::now();
  EXPECT_FALSE(link.Write("AT\r", 3));  // the dead line refuses the bytes, and says so
  EXPECT_EQ(link.LastWriteError(), EIO);
  // Nothing can arrive any more: the reader has ended and does not spin on the dead line.
  std::this_thread::sleep_for(300ms);
  link.Close();
  const auto elapsed = Clock::now() - start;
  EXPECT_LT(elapsed, 1500ms);
  EXPECT_LT(ProcessCpuTime() - cpuBefore, 100ms);
  EXPECT_FALSE(link.IsOpen());

  // While the device is gone, opening it fails at once instead of reaching another port.
  EXPECT_EQ(link.Open(), -1);
}

// The adapter answers only at 230400 bit/s while the program remembers 115200: the write
// fails at its first step with that step's message, and nothing else is sent.
TEST_F(LineFaultTest, AdapterAtAnotherSpeedFailsTheFirstStepSlow) {
  sim::Options options;
  options.aodiModel = false;
  options.speeds = {230400};
  StartAdapter(options);
  CDataCommSession session(state, DataCommVariant::Mlppp);
  DataCommSettings settings;
  EXPECT_EQ(session.WriteTaData(settings, 0), 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"2.TA에 쓸수가 없습니다."});
  EXPECT_EQ(Sent(), "AT$Z=0\r");
  EXPECT_FALSE(session.Link().IsOpen());
}

}  // namespace
