// SPDX-License-Identifier: MIT
// The link's own commands against the simulated adapter: exact bytes, replies, waits.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/port_settings.h"
#include "far_end.h"
#include "link/comm_link.h"
#include "platform/serial_port.h"
#include "sim/sim_adapter.h"
#include "tests/support/test_support.h"

namespace {

using namespace linktest;

// The simulated adapter serves its ports from the isolated folder. It is created per test so that
// each test can start it with its own options.
class LinkCommandsTest : public testsupport::IsolatedTest {
 protected:
  void Start(sim::Options options) {
    adapter = std::make_unique<sim::SimAdapter>(std::move(options), folders.PortsDir());
    ASSERT_TRUE(adapter->Start());
    // ReadOut and SendReset open the port themselves from this state, so COM1 at 115200 is set
    // here.
    state.currentPort = 1;
    state.currentSpeed = 115200;
    link.SetOwner(&owner);
  }
  // The link is closed before the adapter stops, so that the adapter never goes away under an open
  // port.
  void TearDown() override {
    link.Close();
    if (adapter) adapter->Stop();
  }
  void OpenLink() {
    link.Configure(1, 115200);
    ASSERT_EQ(link.Open(), 1);
  }

  std::unique_ptr<sim::SimAdapter> adapter;
  ProgramState state;
  RecordingOwner owner;
  CCommLink link;
};

TEST_F(LinkCommandsTest, ReadOutBringsTheWholeReadOut) {
  Start({});
  // With the AODI kind as the data-communication owner, mode 7 fills the DataCommAodi buffer.
  owner.dataCommKind = OwnerKind::DataCommAodi;
  ASSERT_EQ(link.ReadOut(state, kModeDataCommReadOut), 1);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(adapter->RawBytes("COM1"), "\rAT$OUTCUR\r\n");
  const std::string text = owner.Of(OwnerKind::DataCommAodi).readOut.data();
  EXPECT_NE(text.find("AT$OUTCUR"), std::string::npos) << "the echo";
  EXPECT_NE(text.find("OK"), std::string::npos);
  // More than 100 bytes means a whole read-out arrived, not just the echo and OK.
  EXPECT_GT(text.size(), 100u);
}

TEST_F(LinkCommandsTest, ReadOutSplitIntoPiecesStillCompletes) {
  sim::Options options;
  // The reply arrives in 7 pieces 1 ms apart, so completion must span several reads.
  options.splitReplies = 7;
  options.splitGap = 1ms;
  Start(options);
  ASSERT_EQ(link.ReadOut(state, kModePhoneReadOut), 1);
  const std::string text = owner.Of(OwnerKind::PhonePage).readOut.data();
  EXPECT_EQ(text.substr(text.size() - 4), "OK\r\n");
}

TEST_F(LinkCommandsTest, SlowReadOutWithoutAdapterTimesOutAndClosesThePort) {
  sim::Options options;
  options.adapterPort = "";  // every port silent
  Start(options);
  const std::size_t descriptorsBefore = OpenDescriptorCount();
  const auto start = Clock::now();
  EXPECT_EQ(link.ReadOut(state, kModePhoneReadOut), 0);
  const auto took = Clock::now() - start;
  // With no adapter answering, ReadOut gives 0 only after its time-out, between 1.4 s and 3 s. The
  // command is still written, and the port is closed without leaking a descriptor.
  EXPECT_GE(took, 1400ms);
  EXPECT_LT(took, 3000ms);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
  EXPECT_EQ(adapter->RawBytes("COM1"), "\rAT$OUTCUR\r\n");
  platform::SerialPort other;
  EXPECT_EQ(other.Open(adapter->SlavePath("COM1"), 115200), platform::OpenResult::Opened)
      << "closed and not left exclusive";
}

TEST_F(LinkCommandsTest, SendResetWritesTheResetAndCloses) {
  Start({});
  // SendReset opens the port, writes the reset and closes it again, leaving the receive mode at
  // kModeDot.
  link.SendReset(state);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.ReceiveModeValue(), kModeDot);
  // The adapter counts the reset on its own side, so the test polls instead of checking at once.
  ASSERT_TRUE(WaitUntil([&] { return adapter->ResetCount() == 1; }));
  EXPECT_EQ(adapter->RawBytes("COM1"), "AT$RESET\r");
}

TEST_F(LinkCommandsTest, SendResetOnAMissingPortSendsNothing) {
  Start({});
  // With the TELNET entry removed, the open fails and SendReset writes nothing.
  state.currentPort = 9;  // TELNET: no adapter there
  std::filesystem::remove(folders.PortsDir() / "TELNET");
  link.SendReset(state);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(adapter->ResetCount(), 0);
}

TEST_F(LinkCommandsTest, QueryAodiFollowsTheModel) {
  for (bool aodiModel : {true, false}) {
    SCOPED_TRACE(aodiModel);
    sim::Options options;
    options.aodiModel = aodiModel;
    Start(options);
    // The flag starts opposite to the model, so a query that leaves it untouched fails the check.
    state.aodiCapable = aodiModel ? 0 : 1;
    OpenLink();
    link.QueryAodi(state.aodiCapable);
    EXPECT_EQ(state.aodiCapable, aodiModel ? 1 : 0);
    EXPECT_EQ(adapter->RawBytes("COM1"), "AT$AODI\r\n");
    link.Close();
    // The adapter is stopped at the end of each round, so the next Start begins a fresh adapter.
    adapter->Stop();
  }
}

TEST_F(LinkCommandsTest, SlowQueryAodiWithoutAnswerKeepsTheFlag) {
  sim::Options options;
  // No answer to AT$AODI makes QueryAodi wait out its time-out and keep the flag as it was.
  options.noAodiAnswer = true;
  Start(options);
  state.aodiCapable = 1;  // 0 would not tell "kept" from "set to 0"
  OpenLink();
  const auto start = Clock::now();
  link.QueryAodi(state.aodiCapable);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 1400ms);
  EXPECT_LT(took, 3000ms);
  EXPECT_EQ(state.aodiCapable, 1);
}

TEST_F(LinkCommandsTest, ProbeFindsTheAdapterAndThePrompt) {
  for (bool promptOnly : {false, true}) {
    SCOPED_TRACE(promptOnly);
    sim::Options options;
    options.promptOnly = promptOnly;
    Start(options);
    link.SetReceiveMode(kModeProbe);
    // Clearing what the last round left pending keeps an old answer from counting for this probe.
    link.ClearPendingReply();
    OpenLink();
    EXPECT_TRUE(link.Probe(1500ms));
    EXPECT_EQ(adapter->RawBytes("COM1"), "\rAT*MRNIX\r\n");
    link.Close();
    adapter->Stop();
  }
}

TEST_F(LinkCommandsTest, ProbeAtASpeedTheAdapterDoesNotAnswerTimesOut) {
  Start({});
  link.Configure(1, 230400);
  ASSERT_EQ(link.Open(), 1);
  // At 230400 the adapter gives no answer, so the probe fails after its 300 ms wait.
  EXPECT_FALSE(link.Probe(300ms));
}

TEST_F(LinkCommandsTest, HangUpMidReplyLeavesTheReadOutUnfinished) {
  sim::Options options;
  options.splitReplies = 64;
  // 64 pieces 30 ms apart keep the reply arriving for about two seconds, so the hang-up falls in
  // the middle. The command is written directly so the test chooses when the line drops.
  options.splitGap = 30ms;
  Start(options);
  OpenLink();
  link.SetReceiveMode(kModePhoneReadOut);
  const std::string command = "\rAT$OUTCUR\r\n";
  link.Write(command.data(), command.size());
  ASSERT_TRUE(WaitUntil([&] { return !link.PendingReply().empty(); }));
  adapter->HangUp();

  const auto cpuBefore = ProcessCpuTime();
  std::this_thread::sleep_for(400ms);
  EXPECT_LT(ProcessCpuTime() - cpuBefore, 150ms) << "no spinning reader";
  EXPECT_EQ(owner.Of(OwnerKind::PhonePage).readOut[0], '#') << "never completed";
  const auto start = Clock::now();
  link.Close();
  EXPECT_LT(Clock::now() - start, 500ms);
}

}  // namespace
