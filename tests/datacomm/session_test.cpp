// SPDX-License-Identifier: MIT
// CDataCommSession against the simulated adapter: read-out, write sequences, clock, and
// their failures, checked byte for byte from what the adapter received.
#include <gtest/gtest.h>

#include <thread>

#include "datacomm/core/data_comm_session.h"
#include "platform/auto_reset_event.h"
#include "box_left_open_notifier.h"
#include "sim_fixture.h"

namespace {

using namespace datacommtest;
using Clock = std::chrono::steady_clock;

// The bytes one read-out request puts on the port. Tests repeat this string to count how many
// requests were made.
const std::string kReadOutBytes = "\rAT$OUTCUR\r\n";

// The AODI sequence for a record that differs from the defaults everywhere.
DataCommSettings Sample() {
  // Index 1 of the thresholds holds 100 and 0, which tests the three-digit encoding at both ends.
  DataCommSettings s;
  s.callBump = 1;
  s.secondChannelOff = 1;
  s.idleDisconnect = 2;
  s.trafficLinkControl = 1;
  s.billingInterval = {180, 600};
  s.openMonitorTime = {10, 20, 30};
  s.closeMonitorTime = {40, 50, 60};
  s.openThreshold = {50, 100, 70};
  s.closeThreshold = {5, 0, 7};
  return s;
}

// Order on the wire: DISC, then the ML keys, then SCTM and the A/B keys, then HFML, then ATW. Each
// threshold is two zero-padded three-digit halves: open 70 and close 7 become "070007", open 100
// and close 0 become "100000".
const std::vector<std::string> kSampleAodiCommands = {
    "AT$DISC=2",      "AT$Z=1",         "AT$MLSCTM=600", "AT$MLTHP=070007",
    "AT$MLOND=30",    "AT$MLCLD=60",    "AT$MLTPF=1",    "AT$SCTM=180",
    "AT$ATHP=050005", "AT$BTHP=100000", "AT$AOND=10",    "AT$BOND=20",
    "AT$ACLD=40",     "AT$BCLD=50",     "AT$HFML=1",     "ATW"};

// ML-PPP sends none of the AODI keys, and DISC comes after MLTPF, just before ATW.
const std::vector<std::string> kSampleMlpppCommands = {
    "AT$Z=1",      "AT$MLSCTM=600", "AT$MLTHP=070007", "AT$MLOND=30",
    "AT$MLCLD=60", "AT$MLTPF=1",    "AT$DISC=2",       "ATW"};

using SessionTest = SimTest;
// Pays the adapter's real time-outs.
using DataCommSlowTest = SimTest;

// ----- reading -----

class ReadOutEcho : public SimTest, public testing::WithParamInterface<bool> {};

TEST_P(ReadOutEcho, ReadsAndParsesTheAdapterSettings) {
  sim::Options options;
  options.echoReadOut = GetParam();
  StartSim(options);
  adapter->SetSetting("AT$ATHP", "050030");
  adapter->SetSetting("AT$MLTHP", "100000");
  adapter->SetSetting("AT$BTHP", "000030");
  adapter->SetSetting("AT$DISC", "2");
  adapter->SetSetting("AT$SCTM", "180");
  adapter->SetSetting("AT$MLSCTM", "600");
  adapter->SetSetting("AT$HFML", "1");

  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  ASSERT_TRUE(session.ReadTaData(settings, on));
  // The stored text begins with the echo only when the simulator echoes the request.
  EXPECT_EQ(session.ReadOutText().starts_with("AT$OUTCUR"), GetParam());
  // Traced from the settings: ATHP "050030" gives index 0 values of 50/30, BTHP "000030" gives
  // index 1 values of 0/30, and MLTHP "100000" gives index 2 values of 100/0.
  EXPECT_EQ(settings.openThreshold, (std::array<std::int32_t, 3>{50, 0, 100}));
  EXPECT_EQ(settings.closeThreshold, (std::array<std::int32_t, 3>{30, 30, 0}));
  EXPECT_EQ(settings.idleDisconnect, 2);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(settings.billingInterval, (std::array<std::int32_t, 2>{180, 600}));
  EXPECT_EQ(settings.secondChannelOff, 1);
  // A single request was enough, and the link is closed again afterwards.
  EXPECT_EQ(adapter->RawBytes("COM1"), kReadOutBytes);
  EXPECT_FALSE(session.Link().IsOpen());
  EXPECT_EQ(notifier.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, ReadOutEcho, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& tested) {
                           return std::string(tested.param ? "Echoed" : "NotEchoed");
                         });

// The out flag starts at 1 but must come back as 0, because it is recomputed from the record after
// the read.
TEST_F(SessionTest, MlpppReadTakesOnlyItsKeysAndKeepsTheRest) {
  sim::Options options;
  options.aodiModel = false;
  StartSim(options);
  adapter->SetSetting("AT$MLTHP", "080020");
  adapter->SetSetting("AT$ATHP", "010010");
  CDataCommSession session(state, DataCommVariant::Mlppp);
  DataCommSettings settings;
  settings.openThreshold[0] = 77;  // not an ML-PPP key: kept
  std::int32_t on = 1;
  ASSERT_TRUE(session.ReadTaData(settings, on));
  EXPECT_EQ(settings.openThreshold[2], 80);
  EXPECT_EQ(settings.closeThreshold[2], 20);
  EXPECT_EQ(settings.openThreshold[0], 77);
  EXPECT_EQ(on, 0);
}

// With every checksum wrong, the request is made three times. Then one box appears, titled with
// the program caption rather than "Error".
TEST_F(SessionTest, WrongChecksumsFailThreeAttemptsThenTheReadErrorBox) {
  sim::Options options;
  options.wrongChecksum = true;
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings = Sample();
  std::int32_t on = 0;
  EXPECT_FALSE(session.ReadTaData(settings, on));
  EXPECT_EQ(adapter->RawBytes("COM1"), kReadOutBytes + kReadOutBytes + kReadOutBytes);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Reading TA DATA Error!!!"});
  EXPECT_EQ(notifier.Messages()[0].caption, "Quorvel Program");
  EXPECT_EQ(settings, Sample());  // nothing taken from an invalid read-out
}

// A setting line longer than 31 characters (a telephone number as long as the page's
// list editor allows) is checked by its checksum like any other and read.
TEST_F(SessionTest, LongSettingLineIsVerifiedByItsChecksum) {
  // The setting lines are 38 and 32 characters long.
  StartSim({});
  adapter->SetSetting("AT$SCTM", "180");
  adapter->SetSetting("AT%AB3", std::string(31, '5'));  // "AT%AB3=" + 31 digits = 38
  adapter->SetSetting("AT%AA0", std::string(25, '5'));  // 32
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  ASSERT_TRUE(session.ReadTaData(settings, on));
  EXPECT_EQ(settings.billingInterval[0], 180);
  EXPECT_NE(session.ReadOutText().find("AT%AB3=" + std::string(31, '5') + "\r\n"),
            std::string_view::npos);
  EXPECT_EQ(notifier.Count(), 0u);
  // One recorded command means the first read-out passed verification.
  EXPECT_EQ(adapter->Commands().size(), 1u);  // accepted at the first request
}

// A read-out that does not fit the 4000-byte buffer is cut by the link (never written
// past it) and is then refused: it is never half taken.
TEST_F(SessionTest, ReadOutOverTheBufferIsRefused) {
  // Forty settings of 90 digits make the read-out larger than the 4000-byte buffer.
  StartSim({});
  for (const char* prefix : {"AT%AA", "AT%AB", "AT%SA", "AT%SB"}) {
    for (int i = 0; i < 10; ++i)
      adapter->SetSetting(prefix + std::to_string(i), std::string(90, '1'));
  }
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  EXPECT_FALSE(session.ReadTaData(settings, on));
  EXPECT_EQ(session.ReadOutText().size(), 3999u);  // the 4000-byte buffer and its NUL
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Reading TA DATA Error!!!"});
  EXPECT_EQ(settings, DataCommSettings{});
  // Three requests are made, each answered with a cut read-out and each refused. The record stays
  // at its defaults.
  EXPECT_EQ(adapter->Commands().size(), 3u);  // each request answered, each refused
}

TEST_F(SessionTest, ReadWithoutAPortSendsNothing) {
  StartSim({});
  // Port 0 means no port is chosen. The read fails with the port message before any byte is sent.
  state.currentPort = 0;
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  EXPECT_FALSE(session.ReadTaData(settings, on));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"포트가 이미 열려 있거나 올바르지 않습니다."});
  // The pause gives any late bytes time to reach the simulator before the log is checked.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(adapter->RawBytes("COM1"), "");
}

// Counts the waits of the thread that installs it; each ends as a plain wait would.
class CountingWaits final : public platform::WaitHook {
 public:
  // The hook is installed on construction and removed on destruction. It only counts waits while
  // the object is alive.
  CountingWaits() { platform::SetWaitHook(this); }
  ~CountingWaits() override { platform::SetWaitHook(nullptr); }
  // Each call is counted. The event is polled every millisecond until it is consumed or the
  // deadline passes, which matches the result of a plain wait.
  bool Wait(platform::AutoResetEvent& event, Clock::time_point deadline) override {
    ++waits;
    while (!event.TryConsume()) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Nothing to do here, because Wait polls instead of sleeping on a signal.
  void Wake() override {}
  int waits = 0;
};

// A device that is not there: every request fails at once (none waits out its bound), the
// read error keeps its words and says why on a second line.
TEST_F(SessionTest, MissingDeviceFailsEachRequestAtOnceAndSaysWhy) {
  StartSim({});
  state.currentPort = 3;
  // COM3 points at a path that does not exist, so opening the port fails.
  folders.LinkPort("COM3", folders.PortsDir() / "gone");  // a link to nothing
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  CountingWaits counted;
  EXPECT_FALSE(session.ReadTaData(settings, on));
  // No wait was counted, so every request failed at the open instead of waiting out its time-out.
  EXPECT_EQ(counted.waits, 0);
  // The read error text stays on the first line. The second line gives the port, its path and the
  // reason.
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"Reading TA DATA Error!!!\nCOM3 (" +
                                     (folders.PortsDir() / "COM3").string() + "): no such device"});
  EXPECT_FALSE(session.Link().IsOpen());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(adapter->RawBytes("COM1"), "");
}

// With no reply at all, six requests are made, twice the three made on wrong checksums. The lower
// bound of 8400 ms is six times 1400 ms.
TEST_F(DataCommSlowTest, SilentAdapterCostsSixReadOutRequests) {
  sim::Options options;
  options.dropAfter = 0;
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  const auto start = Clock::now();
  EXPECT_FALSE(session.ReadTaData(settings, on));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 8400ms);
  EXPECT_LT(elapsed, 14000ms);
  std::string six;
  for (int i = 0; i < 6; ++i) six += kReadOutBytes;
  EXPECT_EQ(adapter->RawBytes("COM1"), six);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Reading TA DATA Error!!!"});
  EXPECT_FALSE(session.Link().IsOpen());
}

// ----- writing -----

TEST_F(SessionTest, AodiWriteSendsTheSixteenCommandsByteForByte) {
  // A write returns 1 on success. A single ATW means the adapter stored its settings exactly once.
  StartSim({});
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings = Sample();
  EXPECT_EQ(session.WriteTaData(settings, 1), 1);
  EXPECT_EQ(adapter->Commands(), kSampleAodiCommands);
  EXPECT_EQ(adapter->RawBytes("COM1"), Joined(kSampleAodiCommands, "\r"));
  EXPECT_EQ(adapter->StoreCount(), 1);
  EXPECT_EQ(adapter->Setting("AT$ATHP"), "050005");
  EXPECT_EQ(notifier.Count(), 0u);
  EXPECT_FALSE(session.Link().IsOpen());

  // What was written reads back the same.
  DataCommSettings readBack;
  std::int32_t on = 0;
  // Reading back after the write must give the same record, so the write encoding and the parse
  // agree.
  ASSERT_TRUE(session.ReadTaData(readBack, on));
  EXPECT_EQ(readBack, Sample());
}

TEST_F(SessionTest, MlpppWriteSendsTheEightCommandsByteForByte) {
  sim::Options options;
  options.aodiModel = false;
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Mlppp);
  DataCommSettings settings = Sample();
  EXPECT_EQ(session.WriteTaData(settings, 1), 1);
  EXPECT_EQ(adapter->RawBytes("COM1"), Joined(kSampleMlpppCommands, "\r"));
  EXPECT_EQ(adapter->StoreCount(), 1);
}

// With the box off (0), DISC is sent as 0 first, and the record's idleDisconnect is also set to 0.
TEST_F(SessionTest, IdleDisconnectBoxOffWritesZero) {
  StartSim({});
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  settings.idleDisconnect = 3;
  EXPECT_EQ(session.WriteTaData(settings, 0), 1);
  const std::vector<std::string> commands = adapter->Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(adapter->RawBytes("COM1").substr(0, 10), "AT$DISC=0\r");
  EXPECT_EQ(settings.idleDisconnect, 0);
}

// An ERROR reply to SCTM opens an "Error" box showing the raw reply. The remaining commands are
// still sent and the write returns 1.
TEST_F(SessionTest, ErrorReplyShowsTheErrorBoxAndTheSequenceGoesOn) {
  sim::Options options;
  options.errorCommands = {"AT$SCTM"};
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings = Sample();
  EXPECT_EQ(session.WriteTaData(settings, 1), 1);
  EXPECT_EQ(adapter->Commands(), kSampleAodiCommands);
  ASSERT_EQ(notifier.Count(), 1u);
  EXPECT_EQ(notifier.Messages()[0].caption, "Error");
  EXPECT_EQ(notifier.Messages()[0].text, "\r\nERROR\r\n");
}

// The adapter stays silent after ATW, so the write fails at that step after about a second. All
// sixteen commands were still sent.
TEST_F(DataCommSlowTest, NoAnswerToAtwGivesStepSeven) {
  sim::Options options;
  options.silentCommands = {"ATW"};
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings = Sample();
  const auto start = Clock::now();
  EXPECT_EQ(session.WriteTaData(settings, 1), 0);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 950ms);
  EXPECT_LT(elapsed, 3000ms);
  EXPECT_EQ(adapter->Commands(), kSampleAodiCommands);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"7.TA에 쓸수가 없습니다."});
  EXPECT_EQ(notifier.Messages()[0].caption, "Quorvel Program");
  EXPECT_FALSE(session.Link().IsOpen());
}

// With no adapter on any port, the first command, AT$Z=0 for a default record, goes unanswered.
// The write fails at that step after about one second.
TEST_F(DataCommSlowTest, MlpppWithoutAdapterGivesStepTwoAfterASecond) {
  sim::Options options;
  options.aodiModel = false;
  options.adapterPort = "";  // every port silent
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Mlppp);
  DataCommSettings settings;
  const auto start = Clock::now();
  EXPECT_EQ(session.WriteTaData(settings, 0), 0);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 950ms);
  EXPECT_LT(elapsed, 3000ms);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"2.TA에 쓸수가 없습니다."});
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(adapter->RawBytes("COM1"), "AT$Z=0\r");
  EXPECT_FALSE(session.Link().IsOpen());
}

// An "Error" box still open when the wait gives up releases the reader when the link
// closes. The reply it held back must not answer the first command of the next write.
// Pays two 1000 ms waits.
TEST_F(DataCommSlowTest, LateErrorAnswerDoesNotAnswerTheNextWrite) {
  sim::Options options;
  options.aodiModel = false;
  options.errorCommands = {"AT$Z"};
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Mlppp);
  DataCommSettings settings = Sample();
  {
    // This notifier keeps the Error box open while it is in scope, so the ERROR reply is held back
    // when the wait gives up.
    testsupport::BoxLeftOpenNotifier userAway;
    EXPECT_EQ(session.WriteTaData(settings, 1), 0);
    const auto messages = userAway.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[1].text, "2.TA에 쓸수가 없습니다.");
  }
  options.errorCommands.clear();
  options.silentCommands = {"AT$Z"};
  // AT$Z now gets no answer at all, so the second write can succeed only if the held-back ERROR
  // wrongly answers it.
  adapter->SetOptions(options);
  adapter->ClearLog();
  notifier.Clear();
  EXPECT_EQ(session.WriteTaData(settings, 1), 0);
  std::this_thread::sleep_for(100ms);
  // Only AT$Z=1 was sent, so the held-back reply did not move the sequence on.
  EXPECT_EQ(adapter->RawBytes("COM1"), "AT$Z=1\r");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"2.TA에 쓸수가 없습니다."});
}

// A silent ATHP stops the write at that command. The bounds show that reply is waited for about
// five seconds.
TEST_F(DataCommSlowTest, NoAnswerAtAStepStopsThereAndClosesTheLink) {
  sim::Options options;
  options.silentCommands = {"AT$ATHP"};
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings = Sample();
  const auto start = Clock::now();
  EXPECT_EQ(session.WriteTaData(settings, 1), 0);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 4900ms);
  EXPECT_LT(elapsed, 8000ms);
  EXPECT_FALSE(session.Link().IsOpen());
  std::this_thread::sleep_for(200ms);
  // These are the first nine commands, up to and including AT$ATHP. Nothing after it may be sent.
  const std::vector<std::string> upToAthp(kSampleAodiCommands.begin(),
                                          kSampleAodiCommands.begin() + 9);
  EXPECT_EQ(adapter->RawBytes("COM1"), Joined(upToAthp, "\r"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can not write to TA!."});
  EXPECT_EQ(notifier.Messages()[0].caption, "Quorvel Program");
}

// Failures before anything is sent, for the write and for the clock.
struct OpenFailureCase {
  const char* name;
  // Chooses SetTaClock instead of WriteTaData. The two report the same failure in different words.
  bool clock;
  int port;       // state.currentPort
  int speed;      // state.currentSpeed
  bool portHeld;  // another link holds COM1
  const char* message;
};

class OpenFailures : public SimTest, public testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailures, ShowTheirMessageAndSendNothing) {
  const OpenFailureCase& c = GetParam();
  StartSim({});
  // When portHeld is set, this second link opens COM1 first, so the session finds the port busy.
  CCommLink holder;
  if (c.portHeld) {
    holder.Configure(1, 115200);
    ASSERT_EQ(holder.Open(), 1);
  }
  state.currentPort = c.port;
  state.currentSpeed = c.speed;
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings = Sample();
  if (c.clock) {
    EXPECT_FALSE(session.SetTaClock(At(2024, 3, 5, 7, 8, 9)));
  } else {
    EXPECT_EQ(session.WriteTaData(settings, 1), 0);
  }
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
  EXPECT_EQ(notifier.Messages()[0].caption, "Quorvel Program");
  EXPECT_FALSE(session.Link().IsOpen());
  // The holder is closed before the log is read, and the pause lets any stray bytes arrive.
  holder.Close();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(adapter->RawBytes("COM1"), "");
}

// A speed of 12345 is refused at configuration time. The clock reports a missing port and a
// refused speed with the same message.
INSTANTIATE_TEST_SUITE_P(
    WriteAndClock, OpenFailures,
    testing::Values(
        OpenFailureCase{"WriteNoPort", false, 0, 115200, false, "포트가 정해져 있지 않습니다."},
        OpenFailureCase{"WritePortBusy", false, 1, 115200, true,
                        "포트가 이미 열려 있거나 올바르지 않습니다."},
        OpenFailureCase{"WriteSpeedRefused", false, 1, 12345, false, "1.TA에 쓸 수가 없습니다."},
        OpenFailureCase{"ClockNoPort", true, 0, 115200, false, "Can not write to TA!."},
        OpenFailureCase{"ClockPortBusy", true, 1, 115200, true,
                        "Port is aleady open, or incorrect!"},
        OpenFailureCase{"ClockSpeedRefused", true, 1, 12345, false, "Can not write to TA!."}),
    [](const testing::TestParamInfo<OpenFailureCase>& tested) { return tested.param.name; });

// ----- clock -----

TEST_F(SessionTest, ClockSendsDateAndTimeWithoutAtw) {
  // The date is sent as four year digits followed by two-digit month and day, and the time as two
  // digits each for hour, minute and second, with zero padding. No ATW follows, so the store count
  // stays 0.
  StartSim({});
  CDataCommSession session(state, DataCommVariant::Aodi);
  EXPECT_TRUE(session.SetTaClock(At(2024, 3, 5, 7, 8, 9)));
  EXPECT_EQ(adapter->RawBytes("COM1"), "AT$DATE=20240305\rAT$TIME=070809\r");
  EXPECT_EQ(adapter->StoreCount(), 0);
  EXPECT_EQ(notifier.Count(), 0u);
  EXPECT_FALSE(session.Link().IsOpen());
}

// The date gets no reply, so the time command is never sent.
TEST_F(DataCommSlowTest, ClockTimeoutStopsAfterTheDate) {
  sim::Options options;
  options.aodiModel = false;
  options.silentCommands = {"AT$DATE"};
  StartSim(options);
  CDataCommSession session(state, DataCommVariant::Mlppp);
  const auto start = Clock::now();
  EXPECT_FALSE(session.SetTaClock(At(2024, 3, 5, 7, 8, 9)));
  const auto elapsed = Clock::now() - start;
  // The date's reply is waited for 5000 ms, no less, and no second wait follows.
  EXPECT_GE(elapsed, 5000ms);
  EXPECT_LT(elapsed, 9000ms);  // a second wait would take 10 s
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can not write to TA!."});
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(adapter->RawBytes("COM1"), "AT$DATE=20240305\r");
  EXPECT_FALSE(session.Link().IsOpen());
}

}  // namespace
