// SPDX-License-Identifier: MIT
// quorvel-cli flash and console, run as programs against the simulated adapter: images of
// every boundary size in both variants, the exit codes of each failure, and the console
// in a real terminal (a pseudo-terminal) that is restored when it ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using quorvel_test::AdapterEnvironment;
using quorvel_test::ProgramResult;

// Puts the built program's path in front of the arguments as argv[0].
ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_CLI);
  return quorvel_test::RunProgram(args);
}

// All flash tests use one adapter on COM1, so detection finds it on the first port it tries.
sim::Options AdapterOnCom1() {
  sim::Options options;
  options.adapterPort = "COM1";
  return options;
}

// The seed is size + 11, so each size gets its own image that is the same on every run. For
// example, size 4000 is always seeded with 4011. The bytes span 0x00 to 0xFF, zeros included.
std::string RandomImage(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size) + 11);
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(random() & 0xFF);
  return image;
}

class FlashTest : public ::testing::Test {
 protected:
  // Every call overwrites the same image.bin in the fixture's temporary folder and returns its
  // path for the command line.
  std::string Image(const std::string& bytes) {
    const auto path = images.Path() / "image.bin";
    testsupport::WriteText(path, bytes);
    return path.string();
  }
  testsupport::TempDir images;
};

// "download" makes the adapter announce the variant with an end marker; "c_download" makes it
// announce the variant without one.
struct FlashCase {
  const char* command;  // the console command that makes the adapter announce
  std::size_t size;
};

class FlashSizeTest : public FlashTest, public ::testing::WithParamInterface<FlashCase> {};

// Expected blocks are size / 4000 + 1, computed by integer division. Size 1 gives 1 block, 4000
// gives 2, 4001 gives 2, and 1048576 gives 263.
TEST_P(FlashSizeTest, ImageArrivesIntactAndExitIsZero) {
  const auto [command, size] = GetParam();
  AdapterEnvironment env(AdapterOnCom1());
  ASSERT_TRUE(env.Started());
  const std::string image = RandomImage(size);
  const ProgramResult result = RunCli({"flash", Image(image), "--send", command, "--wait", "5"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("flashed " + std::to_string(size) + " bytes in " +
                            std::to_string(size / 4000 + 1) + " blocks"),
            std::string::npos)
      << result.out;
  // The simulator finishes its receipt on its own, so the test waits up to 5 s before reading the
  // last one.
  ASSERT_TRUE(env.Adapter().WaitForFirmware(5s));
  const sim::FirmwareReceipt receipt = env.Adapter().Firmware().back();
  EXPECT_TRUE(receipt.complete) << receipt.error;
  EXPECT_TRUE(receipt.image == image);
  // Only the "download" announcement leads to an end marker after the last block.
  EXPECT_EQ(receipt.endMarker, std::string(command) == "download");
  EXPECT_EQ(receipt.variant, std::string(command) == "download" ? "Download" : "C_Download");
}

// Sizes bracket the 4000-byte block size, plus one large image, each in both variants.
const FlashCase kFlashCases[] = {
    {"download", 1},   {"download", 4000},   {"download", 4001},   {"download", 1 << 20},
    {"c_download", 1}, {"c_download", 4000}, {"c_download", 4001}, {"c_download", 1 << 20},
};

// The variant and the size form the case name, for example "CDownload4001".
INSTANTIATE_TEST_SUITE_P(Cli, FlashSizeTest, ::testing::ValuesIn(kFlashCases),
                         [](const auto& testInfo) {
                           return std::string(testInfo.param.command) == "download"
                                      ? "Download" + std::to_string(testInfo.param.size)
                                      : "CDownload" + std::to_string(testInfo.param.size);
                         });

// A missing file exits 2 with the program's not-found message, and the adapter log stays empty.
TEST_F(FlashTest, UnreadableFileIsRefusedBeforeAnythingIsSent) {
  AdapterEnvironment env(AdapterOnCom1());
  ASSERT_TRUE(env.Started());
  const ProgramResult result = RunCli({"flash", (images.Path() / "missing.bin").string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("파일을 찾을수가 없습니다!"), std::string::npos) << result.err;
  EXPECT_TRUE(env.Adapter().Log().empty());
}

TEST_F(FlashTest, BadOptionsAreUsageErrors) {
  AdapterEnvironment env(AdapterOnCom1());
  ASSERT_TRUE(env.Started());
  const std::string image = Image("abc");
  // Each of these exits 2: no file, a wait of zero, a wait that is not a number, "--send" with no
  // text, a second file, and an unknown option.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"flash"},
                                               {"flash", image, "--wait", "0"},
                                               {"flash", image, "--wait", "x"},
                                               {"flash", image, "--send"},
                                               {"flash", image, image},
                                               {"flash", image, "--fast"}}) {
    EXPECT_EQ(RunCli(args).exitCode, 2) << testing::PrintToString(args);
  }
  EXPECT_TRUE(env.Adapter().Log().empty());
}

TEST_F(FlashTest, NoAnnouncementWithinTheWaitIsExitOne) {
  AdapterEnvironment env(AdapterOnCom1());
  ASSERT_TRUE(env.Started());
  // "ver" only makes the adapter print its banner, so no announcement line comes within the 1 s
  // wait.
  const ProgramResult result = RunCli({"flash", Image("abc"), "--send", "ver", "--wait", "1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no line beginning \"Download\" or \"C_Download\" came within 1 s"),
            std::string::npos)
      << result.err;
  // The adapter's echo goes to stderr: stdout stays for the result.
  EXPECT_NE(result.err.find("Quorvel simulated TA loader"), std::string::npos) << result.err;
  EXPECT_TRUE(env.Adapter().Firmware().empty());
}

// The real 5 s wait for an acknowledgement that has no full stop.
TEST_F(FlashTest, SlowAcknowledgementWithoutFullStopIsExitOne) {
  // With the wrong acknowledgement, the sender stops after the first block of a 9000-byte image
  // that needs three, and never sends the end marker.
  sim::Options options = AdapterOnCom1();
  options.firmwareAck = sim::Options::FirmwareAck::Wrong;
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());
  const ProgramResult result = RunCli({"flash", Image(RandomImage(9000)), "--send", "download"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Downloading Error!!!"), std::string::npos) << result.err;
  const auto receipts = env.Adapter().Firmware();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].blocks, 1u);
  EXPECT_FALSE(receipts[0].endMarker);
}

// The console in a terminal: raw while it runs (keys go out as typed, no line editing),
// Ctrl+] ends it, and the terminal's settings are back afterwards.
TEST(CliConsole, RawTerminalRestoredAfterCtrlBracket) {
  AdapterEnvironment env(AdapterOnCom1());
  ASSERT_TRUE(env.Started());
  // Creates a pseudo-terminal pair. The test keeps the slave open to read its settings before and
  // after the console runs.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slavePath = ::ptsname(master);
  const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);

  // The child starts a new session and opens the slave without O_NOCTTY, so the slave becomes its
  // controlling terminal; it then becomes stdin, stdout and stderr. Exit 127 marks an exec that
  // failed.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int tty = ::open(slavePath.c_str(), O_RDWR);
    ::dup2(tty, 0);
    ::dup2(tty, 1);
    ::dup2(tty, 2);
    ::execl(QUORVEL_CLI, QUORVEL_CLI, "console", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string seen;
  // Everything read is appended to "seen" across calls, so text that arrived earlier still counts.
  // Each call polls the master in 100 ms steps for up to 10 s.
  auto readUntil = [&](const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd fd{master, POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) continue;
      char buffer[1024];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen.find(text) != std::string::npos;
  };
  ASSERT_TRUE(readUntil("Ctrl+] ends it")) << seen;
  // Raw: the typed characters reach the adapter at once, without a line end.
  ASSERT_EQ(::write(master, "ve", 2), 2);
  EXPECT_TRUE(readUntil("ve")) << seen;
  ASSERT_EQ(::write(master, "r\r", 2), 2);
  EXPECT_TRUE(readUntil("Quorvel simulated TA loader 1")) << seen;
  // Byte 0x1D is Ctrl+], the console's end key.
  ASSERT_EQ(::write(master, "\x1D", 1), 1);
  int status = -1;
  // Waits up to 100 polls of 50 ms each, 5 s in all. A child still running is then killed, so the
  // test cannot hang.
  for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(50ms);
  }
  if (!WIFEXITED(status)) ::kill(pid, SIGKILL);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  // The console must put back the line, input and output flags it changed for raw mode.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  // After the detection's probe, the typed keys and nothing else (not the end key).
  EXPECT_TRUE(env.Adapter().RawBytes("COM1").ends_with("\nver\r"))
      << env.Adapter().RawBytes("COM1");
  ::close(slave);
  ::close(master);
}

}  // namespace
