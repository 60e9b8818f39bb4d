// SPDX-License-Identifier: MIT
// The firmware transfer over a pseudo-terminal to the simulated adapter: images of every
// boundary size in both variants, the exact wire bytes, and the transfer's mends (stale
// acknowledgement, read error, acknowledgement without a full stop).
#include <gtest/gtest.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "monitor/core/firmware_transfer.h"
#include "monitor/core/monitor_link.h"
#include "tests/monitor/console_recorder.h"
#include "tests/support/adapter_on_com1.h"

namespace {

using namespace std::chrono_literals;

std::string RandomImage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(random() & 0xFF);
  return image;
}

const char* VariantWord(FirmwareVariant variant) {
  return variant == FirmwareVariant::Download ? "Download" : "C_Download";
}

class TransferTest : public testsupport::AdapterOnCom1Test {
 protected:
  void OpenConsole(sim::Options options = {}) {
    StartAdapter(std::move(options));
    ASSERT_EQ(monitor.Open(), CMonitorLink::OpenOutcome::Opened);
  }
  // The console command that makes the adapter announce, typed as a user would.
  void Announce(FirmwareVariant variant) {
    monitor.WriteTyped(variant == FirmwareVariant::Download ? "download\r" : "c_download\r");
    ASSERT_TRUE(console.WaitForRequest(3s)) << console.Text();
  }
  std::filesystem::path WriteImage(const std::string& bytes) {
    const auto path = folders.Root() / "image.bin";
    testsupport::WriteText(path, bytes);
    return path;
  }
  TransferReport Transfer(FirmwareVariant variant, const std::filesystem::path& path,
                          const TransferProgress& progress = {},
                          std::chrono::milliseconds wait = kBlockAckWait,
                          const TransferStopRequested& stop = {}) {
    const auto image = FirmwareImage::Open(path);
    EXPECT_TRUE(image.has_value());
    return RunFirmwareTransfer(monitor.Link(), monitor.AckEvent(), variant, *image, progress, wait,
                               stop);
  }
  sim::FirmwareReceipt Receipt() {
    EXPECT_TRUE(adapter->WaitForFirmware(5s));
    const auto receipts = adapter->Firmware();
    return receipts.empty() ? sim::FirmwareReceipt{} : receipts.back();
  }

  ConsoleRecorder console;
  CMonitorLink monitor{state, &console};
};

struct SizeCase {
  FirmwareVariant variant;
  std::size_t size;
};

class TransferSizeTest : public TransferTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TransferSizeTest, ImageArrivesIntact) {
  const auto [variant, size] = GetParam();
  OpenConsole();
  Announce(variant);
  const std::string image = RandomImage(size, static_cast<unsigned>(size));
  std::vector<std::uint64_t> remains;
  const TransferReport report =
      Transfer(variant, WriteImage(image), [&](std::uint64_t remaining, std::uint64_t total) {
        EXPECT_EQ(total, size);
        remains.push_back(remaining);
      });
  EXPECT_EQ(report.outcome, TransferOutcome::Done);
  EXPECT_EQ(report.bytesAcknowledged, size);
  EXPECT_EQ(report.blocksAcknowledged, size / 4000 + 1);
  ASSERT_FALSE(remains.empty());
  EXPECT_EQ(remains.back(), 0u);
  EXPECT_EQ(monitor.Link().ReceiveModeValue(), kModeConsole);

  const sim::FirmwareReceipt receipt = Receipt();
  EXPECT_EQ(receipt.variant, VariantWord(variant));
  EXPECT_TRUE(receipt.complete) << receipt.error;
  EXPECT_EQ(receipt.image == image, true);
  EXPECT_EQ(receipt.blocks, size / 4000 + 1);
  EXPECT_EQ(receipt.endMarker, variant == FirmwareVariant::Download);
  EXPECT_EQ(receipt.overrunBytes, 0u);
  // Back in terminal mode: the adapter's closing words reach the console.
  EXPECT_TRUE(console.WaitForText("Firmware received, " + std::to_string(size) + " bytes", 3s));
}

const SizeCase kSizes[] = {
    {FirmwareVariant::Download, 1},     {FirmwareVariant::Download, 4000},
    {FirmwareVariant::Download, 4001},  {FirmwareVariant::Download, 1 << 20},
    {FirmwareVariant::CDownload, 1},    {FirmwareVariant::CDownload, 4000},
    {FirmwareVariant::CDownload, 4001}, {FirmwareVariant::CDownload, 1 << 20},
};

INSTANTIATE_TEST_SUITE_P(Monitor, TransferSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& testInfo) {
                           return std::string(VariantWord(testInfo.param.variant)).substr(0, 1) ==
                                          "C"
                                      ? "CDownload" + std::to_string(testInfo.param.size)
                                      : "Download" + std::to_string(testInfo.param.size);
                         });

struct WireCase {
  const char* name;
  FirmwareVariant variant;
  std::string image;
  std::string wire;  // what reaches the adapter after the announcing command
};

class WireTest : public TransferTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireTest, BytesOnTheLine) {
  const WireCase& c = GetParam();
  OpenConsole();
  Announce(c.variant);
  const std::string command =
      c.variant == FirmwareVariant::Download ? "download\r" : "c_download\r";
  EXPECT_EQ(Transfer(c.variant, WriteImage(c.image)).outcome, TransferOutcome::Done);
  Receipt();
  EXPECT_EQ(Sent(), command + c.wire);
}

const WireCase kWires[] = {
    {"DownloadAbc", FirmwareVariant::Download, "abc",
     std::string("\x03\x00"
                 "abc\x26\x00\x00",
                 8)},
    {"CDownloadAbc", FirmwareVariant::CDownload, "abc",
     std::string("\x03\x00"
                 "abc\x62\x91",
                 7)},
};

// An empty file is never handed to the adapter: no image comes out of it, and the reason
// is told apart from a file that is missing or no regular file.
TEST_F(TransferTest, EmptyOrSpecialFileGivesNoImage) {
  struct Row {
    std::filesystem::path path;
    ImageProblem problem;
    const char* why;
  };
  const std::filesystem::path empty = WriteImage("");
  const std::filesystem::path oversized = folders.Root() / "oversized.bin";
  std::filesystem::copy_file(empty, oversized);
  std::filesystem::resize_file(oversized, kFirmwareImageLimit + 1);
  const Row rows[] = {
      {empty, ImageProblem::Empty, "is empty"},
      {"/dev/zero", ImageProblem::NotRegular, "is not a regular file"},
      {folders.Root(), ImageProblem::NotRegular, "is not a regular file"},
      {folders.Root() / "missing.bin", ImageProblem::Missing, "No such file or directory"},
      {empty / "inside.bin", ImageProblem::Missing, "Not a directory"},
      {oversized, ImageProblem::TooLarge, "is larger than 16 MB"},
  };
  for (const Row& row : rows) {
    ImageProblem problem = ImageProblem::None;
    std::string why;
    EXPECT_FALSE(FirmwareImage::Open(row.path, &problem, &why).has_value()) << row.path;
    EXPECT_EQ(problem, row.problem) << row.path;
    EXPECT_EQ(why, row.why) << row.path;
  }
}

INSTANTIATE_TEST_SUITE_P(Monitor, WireTest, ::testing::ValuesIn(kWires),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A signal left on the event (an acknowledgement that came after an earlier transfer had
// given up) must not let the first block pass: with a loader that takes 300 ms per
// block, a block sent before the acknowledgement would be lost.
TEST_F(TransferTest, StaleAcknowledgementDoesNotCarryABlock) {
  sim::Options options;
  options.ackDelay = 300ms;
  OpenConsole(options);
  Announce(FirmwareVariant::Download);
  monitor.AckEvent().Set();
  const std::string image = RandomImage(8001, 7);
  EXPECT_EQ(Transfer(FirmwareVariant::Download, WriteImage(image)).outcome, TransferOutcome::Done);
  const sim::FirmwareReceipt receipt = Receipt();
  EXPECT_EQ(receipt.overrunBytes, 0u);
  EXPECT_TRUE(receipt.complete);
  EXPECT_TRUE(receipt.image == image);
}

// A file that gets shorter under the transfer: it ends as a missing acknowledgement
// would, with no further block and no end marker.
TEST_F(TransferTest, ReadErrorEndsTransferWithoutEndMarker) {
  OpenConsole();
  Announce(FirmwareVariant::Download);
  const auto path = WriteImage(RandomImage(10000, 3));
  const TransferReport report =
      Transfer(FirmwareVariant::Download, path,
               [&](std::uint64_t, std::uint64_t) { std::filesystem::resize_file(path, 5000); });
  EXPECT_EQ(report.outcome, TransferOutcome::ReadError);
  EXPECT_EQ(report.blocksAcknowledged, 1u);
  EXPECT_EQ(monitor.Link().ReceiveModeValue(), kModeConsole);
  std::this_thread::sleep_for(200ms);
  const auto receipts = adapter->Firmware();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].blocks, 1u);
  EXPECT_FALSE(receipts[0].complete);
  EXPECT_EQ(Sent().size(), std::string("download\r").size() + 2 + 4000 + 1);
}

// The adapter hangs up (cable pulled) after the first block: the next block's wait runs
// out at its bound with nothing more to read, and the waiting thread sleeps through it.
TEST_F(TransferTest, HangUpMidTransferFailsWithinTheWaitWithoutSpinningSlow) {
  OpenConsole();
  Announce(FirmwareVariant::Download);
  const auto path = WriteImage(RandomImage(12000, 11));
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  const auto cpuBefore = std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
  const auto start = std::chrono::steady_clock::now();
  const TransferReport report = Transfer(FirmwareVariant::Download, path,
                                         [&](std::uint64_t, std::uint64_t) { adapter->HangUp(); });
  const auto elapsed = std::chrono::steady_clock::now() - start;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  const auto cpuUsed =
      std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec) - cpuBefore;

  EXPECT_EQ(report.outcome, TransferOutcome::NoAcknowledgement);
  EXPECT_EQ(report.blocksAcknowledged, 1u);
  EXPECT_GE(elapsed, kBlockAckWait);
  EXPECT_LT(elapsed, kBlockAckWait + 1500ms);
  EXPECT_LT(cpuUsed, 200ms);
  EXPECT_EQ(monitor.Link().ReceiveModeValue(), kModeConsole);
  std::printf(
      "[ figures  ] hang-up mid-transfer: failed after %lld ms, waiting thread used %lld ms of "
      "CPU\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(cpuUsed).count()));
}

// An adapter that answers each block without a full stop: the first wait runs out, no
// second block and no end marker go, and the console is a terminal again. (The wait is
// cut short here; the window's test pays the real 5 s.)
TEST_F(TransferTest, AcknowledgementWithoutFullStopTimesOut) {
  sim::Options options;
  options.firmwareAck = sim::Options::FirmwareAck::Wrong;
  options.loaderTimeout = 600ms;
  OpenConsole(options);
  Announce(FirmwareVariant::Download);
  const TransferReport report =
      Transfer(FirmwareVariant::Download, WriteImage(RandomImage(9000, 5)), {}, 300ms);
  EXPECT_EQ(report.outcome, TransferOutcome::NoAcknowledgement);
  EXPECT_EQ(report.blocksAcknowledged, 0u);
  EXPECT_EQ(report.blocksTotal, 3u);
  EXPECT_EQ(report.adapterWords, "ACK\r\n");  // what it said instead of "."
  EXPECT_EQ(Sent().size(), std::string("download\r").size() + 2 + 4000 + 1);
  // The adapter's loader gives up too; its words reach the console again.
  EXPECT_TRUE(console.WaitForText("timeout error", 3s)) << console.Text();
  monitor.WriteTyped("ver\r");
  EXPECT_TRUE(console.WaitForText("loader", 3s)) << console.Text();
}

// A stop asked for during a block ends the transfer after that block's acknowledgement:
// only whole blocks reach the adapter, and no end marker follows.
TEST_F(TransferTest, StopEndsAfterTheBlockInFlight) {
  OpenConsole();
  Announce(FirmwareVariant::Download);
  const std::string image = RandomImage(5 * 4000 + 10, 17);
  std::size_t blocksSeen = 0;
  const TransferReport report = Transfer(
      FirmwareVariant::Download, WriteImage(image),
      [&](std::uint64_t, std::uint64_t) { ++blocksSeen; }, kBlockAckWait,
      [&] { return blocksSeen == 2; });
  EXPECT_EQ(report.outcome, TransferOutcome::Stopped);
  EXPECT_EQ(report.blocksAcknowledged, 2u);
  EXPECT_EQ(report.bytesAcknowledged, 8000u);
  EXPECT_EQ(report.blocksTotal, 6u);
  EXPECT_EQ(report.bytesTotal, image.size());
  EXPECT_EQ(monitor.Link().ReceiveModeValue(), kModeConsole);
  std::string wire = "download\r";
  for (int block = 0; block < 2; ++block) {
    const std::string data = image.substr(static_cast<std::size_t>(block) * 4000, 4000);
    wire += BlockLength(4000);
    wire += data;
    wire += BlockCheck(FirmwareVariant::Download,
                       {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
  }
  std::this_thread::sleep_for(300ms);  // nothing more may come
  EXPECT_EQ(Sent() == wire, true) << Sent().size() << " bytes sent, " << wire.size() << " expected";
}

// After the last block but one the stop still holds: the last block does not go.
TEST_F(TransferTest, StopAfterTheLastButOneBlockKeepsTheLastBack) {
  OpenConsole();
  Announce(FirmwareVariant::Download);
  std::size_t blocksSeen = 0;
  const TransferReport report = Transfer(
      FirmwareVariant::Download, WriteImage(RandomImage(2 * 4000 + 10, 29)),
      [&](std::uint64_t, std::uint64_t) { ++blocksSeen; }, kBlockAckWait,
      [&] { return blocksSeen == 2; });
  EXPECT_EQ(report.outcome, TransferOutcome::Stopped);
  EXPECT_EQ(report.blocksAcknowledged, 2u);
  EXPECT_EQ(report.blocksTotal, 3u);
  std::this_thread::sleep_for(300ms);  // nothing more may come
  EXPECT_EQ(Sent().size(), std::string("download\r").size() + 2 * (2 + 4000 + 1));
}

// Asked for after the last block, a stop changes nothing: the transfer is whole, end
// marker included.
TEST_F(TransferTest, StopAfterTheLastBlockLeavesTheTransferWhole) {
  OpenConsole();
  Announce(FirmwareVariant::Download);
  const TransferReport report =
      Transfer(FirmwareVariant::Download, WriteImage(RandomImage(100, 23)), {}, kBlockAckWait,
               [] { return true; });
  EXPECT_EQ(report.outcome, TransferOutcome::Done);
  const sim::FirmwareReceipt receipt = Receipt();
  EXPECT_TRUE(receipt.complete) << receipt.error;
  EXPECT_TRUE(receipt.endMarker);
}

TEST_F(TransferTest, ConsoleEchoesTypedCharactersAndPrompts) {
  OpenConsole();
  monitor.WriteTyped("helq\bp\r");
  EXPECT_TRUE(console.WaitForText("helq\b \bp\r\n", 3s)) << console.Text();
  EXPECT_TRUE(console.WaitForText("c_download", 3s));
  EXPECT_TRUE(console.WaitForText("ISDN TA> ", 3s));
}

TEST_F(TransferTest, OpeningWithoutPortFails) {
  state.currentPort = 0;
  EXPECT_EQ(monitor.Open(), CMonitorLink::OpenOutcome::Failed);
}

}  // namespace
