// SPDX-License-Identifier: MIT
// quorvel-cli's datacomm and clock commands against the simulated adapter.
#include <gtest/gtest.h>

#include <thread>

#include "cli/cli.h"
#include "datacomm/core/data_comm_session.h"
#include "sim_fixture.h"

namespace {

using namespace datacommtest;

// Each test calls StartSim before Run: the command works on the fixture's shared state and talks
// to the simulated adapter, whose log (Commands, RawBytes, StoreCount) the assertions then read.
class DatacommCliTest : public SimTest {
 protected:
  // Runs one datacomm command with stdout captured and returns its exit status; the printed text
  // is handed back only when out is non-null, and json switches show from key=value lines to one
  // JSON object.
  int Run(const Args& args, std::string* out = nullptr, bool json = false) {
    CliOptions options;
    options.json = json;
    // GetCapturedStdout ends the capture it starts, so every Run leaves stdout as it found it even
    // when the caller does not want the text.
    testing::internal::CaptureStdout();
    const int status = RunDatacomm(state, args, options);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return status;
  }
};

// The log after a factory-default adapter takes openThreshold[0]=50, closeThreshold[0]=5 and
// idleDisconnect=3: AT$OUTCUR is the read, then the 16 AODI write steps. The changed fields show
// as AT$ATHP=050005 (open and close, three digits each) and AT$DISC=3, while the rest keep their
// read values, for example AT$MLTHP=050050.
const std::vector<std::string> kFactoryWriteAfterChange = {
    "AT$OUTCUR",      "AT$DISC=3",  "AT$Z=0",     "AT$MLSCTM=0", "AT$MLTHP=050050",
    "AT$MLOND=0",     "AT$MLCLD=0", "AT$MLTPF=0", "AT$SCTM=0",   "AT$ATHP=050005",
    "AT$BTHP=050050", "AT$AOND=0",  "AT$BOND=0",  "AT$ACLD=0",   "AT$BCLD=0",
    "AT$HFML=0",      "ATW"};

// The CLI and the session must put the same commands and the same bytes on COM1 for the same
// change, so one record can be written either way.
TEST_F(DatacommCliTest, SetSendsWhatTheCoreWriteSendsForTheChangedRecord) {
  StartSim({});
  const auto factory = adapter->Settings();
  std::string out;
  ASSERT_EQ(Run({"set", "openThreshold[0]=50", "closeThreshold[0]=5", "idleDisconnect=3"}, &out),
            kExitOk);
  const std::vector<std::string> fromCli = adapter->Commands();
  // Kept before ClearLog below, which empties the log the second run is compared against.
  const std::string rawFromCli = adapter->RawBytes("COM1");
  EXPECT_EQ(fromCli, kFactoryWriteAfterChange);
  // The leading newline makes the match a whole line; printed keys use the dotted index form,
  // where set takes the bracketed one.
  EXPECT_NE(out.find("\nopenThreshold.0=50\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\ncloseThreshold.0=5\n"), std::string::npos) << out;
  // Set only idleDisconnect, yet the box reads 1 because the value is now 3, not 0.
  EXPECT_NE(out.find("idleDisconnectOn=1\n"), std::string::npos) << out;

  // The same change made through the session, as the dialog's OK makes it.
  for (const auto& [key, value] : factory) adapter->SetSetting(key, value);
  // Clears the log so Commands and RawBytes below hold only the session's traffic.
  adapter->ClearLog();
  CDataCommSession session(state, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  ASSERT_TRUE(session.ReadTaData(settings, on));
  settings.openThreshold[0] = 50;
  settings.closeThreshold[0] = 5;
  settings.idleDisconnect = 3;
  // The CLI run printed idleDisconnectOn=1, so the box is set on here before the write to match
  // it.
  SetIdleDisconnectBox(settings, on, true);
  // WriteTaData returns 1 when every step of the sequence got its answer.
  ASSERT_EQ(session.WriteTaData(settings, on), 1);
  EXPECT_EQ(adapter->Commands(), fromCli);
  EXPECT_EQ(adapter->RawBytes("COM1"), rawFromCli);
}

// ML-PPP writes 8 commands after the read. The read goes out as "\rAT$OUTCUR\r\n", each write ends
// in a bare "\r", callBump=1 becomes AT$Z=1 and billingInterval[1]=120 becomes AT$MLSCTM=120.
TEST_F(DatacommCliTest, MlpppSetSendsTheEightCommands) {
  sim::Options options;
  options.aodiModel = false;
  StartSim(options);
  ASSERT_EQ(Run({"set", "billingInterval[1]=120", "callBump=1"}), kExitOk);
  EXPECT_EQ(adapter->RawBytes("COM1"),
            "\rAT$OUTCUR\r\nAT$Z=1\rAT$MLSCTM=120\rAT$MLTHP=050050\rAT$MLOND=0\rAT$MLCLD=0\r"
            "AT$MLTPF=0\rAT$DISC=0\rATW\r");
}

TEST_F(DatacommCliTest, ShowPrintsTheVariantsFields) {
  StartSim({});
  adapter->SetSetting("AT$ATHP", "060010");
  adapter->SetSetting("AT$DISC", "2");
  std::string out;
  ASSERT_EQ(Run({"show"}, &out), kExitOk);
  // AT$ATHP=060010 splits into openThreshold.0=60 and closeThreshold.0=10, and AT$DISC=2 gives
  // idleDisconnect=2 and idleDisconnectOn=1; slots the adapter did not change keep their defaults.
  EXPECT_EQ(out,
            "callBump=0\nsecondChannelOff=0\nidleDisconnect=2\ntrafficLinkControl=0\n"
            "billingInterval.0=0\nbillingInterval.1=0\nopenMonitorTime.0=0\n"
            "openMonitorTime.1=0\nopenMonitorTime.2=0\ncloseMonitorTime.0=0\n"
            "closeMonitorTime.1=0\ncloseMonitorTime.2=0\nopenThreshold.0=60\n"
            "openThreshold.1=50\nopenThreshold.2=50\ncloseThreshold.0=10\n"
            "closeThreshold.1=50\ncloseThreshold.2=50\nidleDisconnectOn=1\n");
  // show only reads: AT$OUTCUR and no write or store.
  EXPECT_EQ(adapter->Commands(), std::vector<std::string>{"AT$OUTCUR"});

  // Both the simulated model and state.aodiCapable are switched, so the CLI takes the ML-PPP
  // variant; its JSON has only the ML-PPP fields, with indexes [1] for billing and [2] for the
  // page.
  adapter->SetOptions([&] {
    sim::Options options = adapter->CurrentOptions();
    options.aodiModel = false;
    return options;
  }());
  state.aodiCapable = 0;
  ASSERT_EQ(Run({"show"}, &out, true), kExitOk);
  EXPECT_EQ(out,
            "{\"callBump\":0,\"idleDisconnect\":2,\"trafficLinkControl\":0,"
            "\"billingInterval[1]\":0,\"openMonitorTime[2]\":0,\"closeMonitorTime[2]\":0,"
            "\"openThreshold[2]\":50,\"closeThreshold[2]\":50,\"idleDisconnectOn\":1}\n");
}

// A read whose checksum fails prints nothing and exits 1; the error reaches the user only through
// the notifier.
TEST_F(DatacommCliTest, ShowReportsAReadFailure) {
  sim::Options options;
  options.wrongChecksum = true;
  StartSim(options);
  std::string out;
  EXPECT_EQ(Run({"show"}, &out), kExitFailed);
  EXPECT_EQ(out, "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Reading TA DATA Error!!!"});
}

TEST_F(DatacommCliTest, BadArgumentsAreRefusedBeforeAnythingIsSent) {
  StartSim({});
  // Each case is refused with kExitUsage: no or unknown command, a value out of range or not a
  // whole number, a missing name, value or index, index 3, a field given twice, a closing
  // threshold above its opening one, or a number past int range.
  const std::vector<Args> cases = {
      {},
      {"show", "extra"},
      {"list"},
      {"set"},
      {"set", "openThreshold[0]=101"},
      {"set", "closeThreshold[2]=-1"},
      {"set", "billingInterval[1]=32001"},
      {"set", "openMonitorTime[1]=61"},
      {"set", "idleDisconnect=4"},
      {"set", "callBump=2"},
      {"set", "callBump=x"},
      {"set", "callBump=1.0"},
      {"set", "callBump="},
      {"set", "callBump"},
      {"set", "=1"},
      {"set", "nosuch=1"},
      {"set", "openThreshold=1"},
      {"set", "openThreshold[3]=1"},
      {"set", "callBump=1", "callBump=0"},
      {"set", "openThreshold[1]=10", "closeThreshold[1]=20"},
      {"set", "idleDisconnectOn=2"},
      {"set", "billingInterval[0]=99999999999"},
  };
  for (const Args& args : cases) {
    std::string joined;
    for (const std::string& arg : args) joined += arg + " ";
    // Names the failing case, since the loop gives the same source line for all of them.
    SCOPED_TRACE(joined);
    EXPECT_EQ(CheckDatacommArgs(args), kExitUsage);
    // CheckDatacommArgs alone and a full Run must both refuse, so the check happens before any
    // port traffic.
    EXPECT_EQ(Run(args), kExitUsage);
  }
  // Gives any bytes a refused run might have sent time to reach the simulated port before the
  // check that none did.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(adapter->RawBytes("COM1"), "");
  // A usage error shows no box: nothing went through the notifier.
  EXPECT_EQ(notifier.Count(), 0u);
}

// On an ML-PPP adapter secondChannelOff and the page 0 threshold are refused, since the ML-PPP
// record is shown only with the page-2 slots.
TEST_F(DatacommCliTest, MlpppAdapterRefusesAodiOnlyFieldsBeforeAnythingIsSent) {
  sim::Options options;
  options.aodiModel = false;
  StartSim(options);
  EXPECT_EQ(Run({"set", "callBump=1", "secondChannelOff=1"}), kExitUsage);
  EXPECT_EQ(Run({"set", "openThreshold[0]=10"}), kExitUsage);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(adapter->RawBytes("COM1"), "");
}

// The adapter holds opening 50 and closing 30, and a closing 60 would pass the opening one. The
// check uses the value read, so only AT$OUTCUR goes out and nothing is stored.
TEST_F(DatacommCliTest, ThresholdBelowTheAdaptersOpeningOneIsRefusedBeforeTheWrite) {
  StartSim({});
  adapter->SetSetting("AT$ATHP", "050030");
  EXPECT_EQ(Run({"set", "closeThreshold[0]=60"}), kExitUsage);
  EXPECT_EQ(adapter->Commands(), std::vector<std::string>{"AT$OUTCUR"});
  EXPECT_EQ(adapter->StoreCount(), 0);
}

TEST_F(DatacommCliTest, IdleDisconnectBox) {
  StartSim({});
  adapter->SetSetting("AT$DISC", "2");
  ASSERT_EQ(Run({"set", "idleDisconnectOn=0"}), kExitOk);
  // at(1) is the first write step, AT$DISC in the AODI order, after the read at index 0; turning
  // the box off writes 0.
  EXPECT_EQ(adapter->Commands().at(1), "AT$DISC=0");
  adapter->ClearLog();
  // With DISC now 0, turning the box on picks 1, not the 2 read before.
  ASSERT_EQ(Run({"set", "idleDisconnectOn=1"}), kExitOk);  // on while 0: 10 minutes
  EXPECT_EQ(adapter->Commands().at(1), "AT$DISC=1");
}

// The clock sends only AT$DATE and AT$TIME, with no ATW, so nothing is stored. The lengths fix 8
// date digits (8+8=16) and 6 time digits (8+6=14).
TEST_F(DatacommCliTest, ClockSetsDateAndTime) {
  StartSim({});
  testing::internal::CaptureStdout();
  const int status = RunClock(state, {}, CliOptions{});
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, kExitOk);
  const std::vector<std::string> commands = adapter->Commands();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_TRUE(commands[0].starts_with("AT$DATE=")) << commands[0];
  EXPECT_EQ(commands[0].size(), 16u);
  EXPECT_TRUE(commands[1].starts_with("AT$TIME=")) << commands[1];
  EXPECT_EQ(commands[1].size(), 14u);
  EXPECT_EQ(adapter->StoreCount(), 0);
  EXPECT_TRUE(out.starts_with("clock=")) << out;

  // No port to set the clock on: a failure, never reported as done.
  state.currentPort = 0;
  // Port 0 means no port: exit 1, nothing printed, one message.
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunClock(state, {}, CliOptions{}), kExitFailed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can not write to TA!."});
}

// Pays the first ML-PPP command's 1000 ms wait: a write that gets no answer is exit 1.
TEST_F(DatacommCliTest, SlowSetWithoutAnAnswerFails) {
  // With AT$Z unanswered, the first ML-PPP step times out, so the message is that step's
  // timeoutMessage and stdout stays empty.
  sim::Options options;
  options.aodiModel = false;
  options.silentCommands = {"AT$Z"};
  StartSim(options);
  std::string out;
  EXPECT_EQ(Run({"set", "callBump=1"}, &out), kExitFailed);
  EXPECT_EQ(out, "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"2.TA에 쓸수가 없습니다."});
}

}  // namespace
