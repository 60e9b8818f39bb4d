// SPDX-License-Identifier: MIT
// The serial side of CCommLink against real pseudo-terminals: naming, open results,
// exact writes, chunked reading, close and hang-up.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>

#include "far_end.h"
#include "tests/support/test_support.h"
#include "link/comm_link.h"
#include "platform/serial_port.h"

namespace {

using namespace linktest;

// Each test gets a fresh pseudo-terminal whose slave is entered as COM1 in an isolated ports
// folder, so the link finds the device through that folder entry. The fields are destroyed in
// reverse order, so the link and its reader go before the owner they report to and before the
// line.
class CommLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(line.IsOpen());
    ports.LinkPort("COM1", line.SlavePath());
  }
  // Opens COM1 at 115200 in `mode`.
  void OpenLink(std::int32_t mode) {
    link.SetOwner(&owner);
    link.SetReceiveMode(mode);
    link.Configure(1, 115200);
    // A failed ASSERT here returns only from OpenLink, so the calling test goes on after it.
    ASSERT_EQ(link.Open(), 1);
  }

  testsupport::IsolatedFolders ports;
  FarEnd line;
  RecordingOwner owner;
  CCommLink link;
};

// Only the low byte of the configured number picks the device: 1 and 4 name their ports, 5 and 255
// fall to TELNET, 256 wraps to COM0, and 261 & 0xFF = 5 gives TELNET again.
TEST(CommLinkNaming, ConfiguredNumberPicksTheDevice) {
  testsupport::IsolatedFolders ports;
  std::map<std::string, FarEnd> lines;
  for (const char* name : {"COM0", "COM1", "COM4", "TELNET"}) {
    ASSERT_TRUE(lines[name].IsOpen());
    ports.LinkPort(name, lines[name].SlavePath());
  }
  const struct {
    std::uint32_t configured;
    const char* device;
  } cases[] = {{1, "COM1"},   {4, "COM4"},   {5, "TELNET"},  {255, "TELNET"},
               {256, "COM0"}, {257, "COM1"}, {261, "TELNET"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configured);
    CCommLink link;
    link.Configure(c.configured, 115200);
    EXPECT_EQ(link.PortNumber(), c.configured & 0xFF);
    ASSERT_EQ(link.Open(), 1);
    link.Write("x", 1);
    // The close frees the device before the next case opens a link of its own, since a held port
    // refuses a second open.
    link.Close();
    for (auto& [name, line] : lines) {
      // Every registered line is read, so the byte must reach the chosen device and no other
      // within 50 ms.
      EXPECT_EQ(line.Receive(50ms), name == c.device ? "x" : "") << name;
    }
  }
}

// Open gives -1 when the port is held, its entry is dangling or it has no entry, 0 when the device
// is there but refused, and 1 when it opens. Close returns 1 in every one of these cases.
TEST(CommLinkOpen, ResultsForMissingBusyAndRefusedPorts) {
  testsupport::IsolatedFolders ports;
  FarEnd line;
  ASSERT_TRUE(line.IsOpen());
  ports.LinkPort("COM1", line.SlavePath());
  ports.LinkPort("COM2", ports.PortsDir() / "nothing-there");
  std::ofstream(ports.PortsDir() / "plain-file") << "not a terminal";
  ports.LinkPort("COM3", ports.PortsDir() / "plain-file");

  // While holder keeps COM1 open, a second link on COM1 is refused.
  CCommLink holder;
  holder.Configure(1, 115200);
  ASSERT_EQ(holder.Open(), 1);

  const struct {
    std::uint32_t port;
    std::uint32_t speed;
    int expected;
  } cases[] = {
      {1, 115200, -1},  // held by `holder`
      {2, 115200, -1},  // entry points nowhere
      {5, 115200, -1},  // TELNET: no entry and no fallback
      {3, 115200, 0},   // not a terminal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    CCommLink link;
    link.Configure(c.port, c.speed);
    EXPECT_EQ(link.Open(), c.expected);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.Close(), 1);
  }

  holder.Close();
  CCommLink refused;
  // A speed the line refuses fails the open with 0, and the device must be released again.
  refused.Configure(1, 12345);  // not a speed a line can run at
  EXPECT_EQ(refused.Open(), 0);
  EXPECT_FALSE(refused.IsOpen());
  refused.Configure(1, 115200);
  EXPECT_EQ(refused.Open(), 1) << "a refused open must leave the port free";
}

TEST_F(CommLinkTest, WriteSendsExactlyTheGivenBytes) {
  OpenLink(0);
  const char command[] = "\rAT$OUTCUR\r\nTRAILING";
  // The count, not the NUL, bounds the write: the first 12 bytes are the whole command, and
  // "TRAILING" must never go out.
  EXPECT_EQ(link.Write(command, 12), 1);
  EXPECT_EQ(line.Receive(), std::string("\rAT$OUTCUR\r\n"));
}

TEST_F(CommLinkTest, ClosedLinkReadsAndWritesNothing) {
  link.Configure(1, 115200);
  char buffer[16] = {};
  // A link that was configured but never opened queues nothing, and its failed write leaves EBADF
  // as the last error.
  EXPECT_EQ(link.ReadQueued(buffer, sizeof buffer), 0u);
  EXPECT_FALSE(link.Write("AT\r", 3));
  EXPECT_EQ(link.LastWriteError(), EBADF);
  EXPECT_EQ(line.Receive(50ms), "");
}

TEST_F(CommLinkTest, BurstLongerThanAChunkArrivesInOrderWithoutLoss) {
  OpenLink(kModeConsole);
  std::string burst;
  for (int i = 0; burst.size() < 10000; ++i)
    burst += "line " + std::to_string(i) + " of the burst\r\n";
  ASSERT_TRUE(line.Send(burst));
  std::string joined;
  ASSERT_TRUE(WaitUntil([&] {
    joined.clear();
    // substr(2) strips the "T:" prefix of each hand-over. The burst has no download line, so no
    // "D" or "C" call can appear among the calls.
    for (const auto& call : owner.ConsoleCalls()) joined += call.substr(2);
    return joined.size() >= burst.size();
  }));
  EXPECT_EQ(joined, burst);
  const auto calls = owner.ConsoleCalls();
  // Each hand-over carries at most kReaderChunkSize - 1 bytes, so about 10000 bytes need at least
  // five of them.
  EXPECT_GE(calls.size(), 5u) << "10000 bytes cannot pass in fewer chunks of 2047";
  for (const auto& call : calls) EXPECT_LE(call.size() - 2, kReaderChunkSize - 1);
}

// Console text that trickles in is gathered: after each hand-over the reader leaves the
// queue alone for kConsoleGather, so there is at most one hand-over per that time.
TEST_F(CommLinkTest, TricklingConsoleTextIsGathered) {
  OpenLink(kModeConsole);
  const auto start = Clock::now();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(line.Send("x"));
    std::this_thread::sleep_for(1ms);
  }
  std::vector<std::string> calls;
  ASSERT_TRUE(WaitUntil([&] {
    calls = owner.ConsoleCalls();
    std::size_t bytes = 0;
    // The two bytes of the "T:" prefix are not counted.
    for (const auto& call : calls) bytes += call.size() - 2;
    return bytes >= 20;
  }));
  const auto span = Clock::now() - start;
  // For example, a span of five gather periods allows at most six hand-overs.
  EXPECT_LE(calls.size(), static_cast<std::size_t>(1 + span / kConsoleGather));
}

TEST_F(CommLinkTest, CloseDuringWaitEndsTheReaderAndFreesThePort) {
  const std::size_t descriptorsBefore = OpenDescriptorCount();
  // Three rounds make a descriptor leaked on each close add up.
  for (int round = 0; round < 3; ++round) {
    OpenLink(kModePhoneReadOut);
    std::this_thread::sleep_for(20ms);  // the reader is now blocked in its wait
    const auto start = Clock::now();
    EXPECT_EQ(link.Close(), 1);
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_FALSE(link.IsOpen());
  }
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
  // Text sent after the close reaches nobody, and the port can be opened again.
  line.Send("late OK\r\n");
  // Another serial port opens the same slave, which shows that the closed link holds nothing
  // exclusively.
  platform::SerialPort other;
  EXPECT_EQ(other.Open(line.SlavePath(), 115200), platform::OpenResult::Opened);
}

TEST_F(CommLinkTest, OpenAndCloseWhileTheAdapterKeepsTalking) {
  const std::size_t descriptorsBefore = OpenDescriptorCount();
  // TrySend never waits, so the thread notices the stop request even when the pty is full.
  std::jthread chatter([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      line.TrySend("AT$ATHP=1\r\r\nOK\r\nnoise without an end word ");
      std::this_thread::sleep_for(1ms);
    }
  });
  for (int round = 0; round < 30; ++round) {
    // The link alternates between two modes and closes after 0 to 4 ms, so the close lands at
    // different points of the reader's work.
    OpenLink(round % 2 == 0 ? kModePhoneWrite : kModeConsole);
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
    EXPECT_EQ(link.Close(), 1);
  }
  chatter.request_stop();
  chatter.join();
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
  // Either the console got text or a phone-page reply completed, so the chatter really reached a
  // reader.
  EXPECT_GT(owner.ConsoleCallCount() + (owner.Of(OwnerKind::PhonePage).done.TryConsume() ? 1 : 0),
            0u);
}

TEST_F(CommLinkTest, CloseOnALinkThatNeverOpened) {
  CCommLink never;
  EXPECT_EQ(never.Close(), 1);
  EXPECT_EQ(never.CloseDevice(), 1);
  EXPECT_FALSE(never.IsOpen());
}

// The owner outlives scoped, so any hand-over after the destructor would show up as a second call.
TEST_F(CommLinkTest, DestroyingAnOpenLinkJoinsItsReader) {
  {
    CCommLink scoped;
    scoped.SetOwner(&owner);
    scoped.SetReceiveMode(kModeConsole);
    scoped.Configure(1, 115200);
    ASSERT_EQ(scoped.Open(), 1);
    line.Send("abc");
    ASSERT_TRUE(WaitUntil([&] { return owner.ConsoleCallCount() == 1; }));
  }
  line.Send("def");
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(owner.ConsoleCallCount(), 1u);
}

TEST_F(CommLinkTest, HangUpMidReplyEndsTheReaderWithoutSpinning) {
  const std::size_t descriptorsBefore = OpenDescriptorCount();
  OpenLink(kModePhoneReadOut);
  ASSERT_TRUE(line.Send("AT$OUTCUR\r\nAT$ATHP=1\r\n"));
  // The test waits until part of the reply is collected, so the hang-up lands before any OK.
  ASSERT_TRUE(WaitUntil([&] { return !link.PendingReply().empty(); }));
  line.HangUp();

  const auto cpuBefore = ProcessCpuTime();
  std::this_thread::sleep_for(500ms);
  const auto cpuUsed = ProcessCpuTime() - cpuBefore;
  EXPECT_LT(cpuUsed, 150ms) << "the reader must end on a hang-up, not poll in a loop";

  EXPECT_EQ(link.PendingReply(), "AT$OUTCUR\r\nAT$ATHP=1\r\n") << "never completed";
  EXPECT_EQ(owner.Of(OwnerKind::PhonePage).readOut[0], '#') << "nothing delivered";
  const auto start = Clock::now();
  EXPECT_EQ(link.Close(), 1);
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore - 2) << "all but the far end's pair";
}

TEST_F(CommLinkTest, OpenOnAnOpenLinkReplacesTheSession) {
  OpenLink(kModeConsole);
  // A second Open on an open link must leave exactly one reader, so "once" is handed over once.
  ASSERT_EQ(link.Open(), 1);
  line.Send("once");
  ASSERT_TRUE(WaitUntil([&] { return owner.ConsoleCallCount() >= 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(owner.ConsoleCalls(), std::vector<std::string>{"T:once"}) << "one reader only";
}

}  // namespace
