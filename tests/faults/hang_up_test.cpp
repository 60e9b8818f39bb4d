// SPDX-License-Identifier: MIT
// The adapter hangs up (its line goes dead, as an unplugged cable does) in the middle of
// each kind of exchange. Each must fail with its own message within its own wait, and the
// thread that waits must sleep, not spin, while nothing can arrive any more.
#include <time.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacomm/core/data_comm_session.h"
#include "phone/core/phone_page_link.h"
#include "tests/support/adapter_on_com1.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::chrono::nanoseconds ThreadCpuTime() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

DataCommSettings DataCommRecord() {
  DataCommSettings s;
  s.billingInterval = {180, 600};
  s.openMonitorTime = {10, 20, 30};
  return s;
}

PhonePortSettings PhoneRecord() {
  PhonePortSettings r;
  r.forwardNumber = "0101234567";
  r.forwardWaitText = "15";
  r.speedDial[3] = "0512345678";
  return r;
}

struct HangUpCase {
  const char* name;
  bool aodiModel;
  int repliesBeforeHangUp;  // the adapter hangs up halfway through the next reply
  std::function<bool(const ProgramState&)> run;  // true when the operation reported success
  const char* message;  // the last message shown; "" where the page shows it, not the core
  std::chrono::milliseconds atMost;  // the operation's own bound, with room for scheduling
};

std::vector<HangUpCase> Cases() {
  return {
      {"DataCommReadOut", true, 0,
       [](const ProgramState& state) {
         CDataCommSession session(state, DataCommVariant::Aodi);
         DataCommSettings settings;
         std::int32_t on = 0;
         return session.ReadTaData(settings, on);
       },
       "Reading TA DATA Error!!!", 12000ms},
      {"AodiWrite", true, 4,
       [](const ProgramState& state) {
         CDataCommSession session(state, DataCommVariant::Aodi);
         DataCommSettings settings = DataCommRecord();
         return session.WriteTaData(settings, 1) == 1;
       },
       "Can not write to TA!.", 7000ms},
      {"MlpppWrite", false, 3,
       [](const ProgramState& state) {
         CDataCommSession session(state, DataCommVariant::Mlppp);
         DataCommSettings settings = DataCommRecord();
         return session.WriteTaData(settings, 1) == 1;
       },
       "Can not write to TA!.", 7000ms},
      {"PhoneReadOut", true, 0,
       [](const ProgramState& state) {
         CPhonePageLink page(state);
         return page.ReadPortSettings();
       },
       "", 12000ms},
      {"PhoneWrite", true, 10,
       [](const ProgramState& state) {
         CPhonePageLink page(state);
         return page.WritePortSettings(1, PhoneRecord(), 0);
       },
       "", 7000ms},
  };
}

void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.name; }

class HangUpSlow : public testsupport::AdapterOnCom1Test,
                   public testing::WithParamInterface<HangUpCase> {};

TEST_P(HangUpSlow, FailsWithinItsWaitWithoutSpinning) {
  const HangUpCase& c = GetParam();
  sim::Options options;
  options.aodiModel = c.aodiModel;
  options.hangUpAfter = c.repliesBeforeHangUp;
  options.hangUpMidReply = true;
  StartAdapter(options);

  const auto cpuBefore = ThreadCpuTime();
  const auto start = Clock::now();
  const bool ok = c.run(state);
  const auto elapsed = Clock::now() - start;
  const auto cpu = ThreadCpuTime() - cpuBefore;

  EXPECT_FALSE(ok);
  EXPECT_LT(elapsed, c.atMost);
  // Far below a spinning loop's share; the waits themselves cost next to nothing.
  EXPECT_LT(cpu, 200ms) << "over "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
                        << " ms of waiting";
  if (*c.message) {
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(), c.message);
  }
  std::printf(
      "[ figures  ] %s: failed after %lld ms, waiting thread used %lld ms of CPU\n", c.name,
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(cpu).count()));
}

INSTANTIATE_TEST_SUITE_P(Exchanges, HangUpSlow, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<HangUpCase>& param) {
                           return param.param.name;
                         });

}  // namespace
