// SPDX-License-Identifier: MIT
// quorvel-cli against broken set-ups: after the "not found" warning one line per port
// says why, and a ports directory that was named but is missing stops everything before
// a single port is opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "link/comm_link.h"
#include "link/detection.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"
#include "settings/port_settings.h"
#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using quorvel_test::ProgramResult;
using testsupport::IsolatedFolders;
using testsupport::ScopedEnv;

constexpr const char* kNotFound = "MODEM이 꺼있거나 찾을수가 없습니다.\n";
constexpr const char* kNowhere = "/dev/quorvel-test-no-such-tty";

ProgramResult RunCli(std::vector<std::string> args, std::vector<std::string> prefix = {}) {
  args.insert(args.begin(), QUORVEL_CLI);
  args.insert(args.begin(), prefix.begin(), prefix.end());
  return quorvel_test::RunProgram(args);
}

// What COM1 leads to in one broken set-up; COM2..COM4 lead nowhere, so no real port is
// ever tried and nothing waits.
struct Wiring {
  fs::path device;                  // COM1's link target
  std::vector<std::string> prefix;  // runs the command line as another user
  std::string expected;             // the line for COM1, after "COM1 (<entry> -> <device>): "
};

struct BrokenCase {
  const char* name;
  std::function<Wiring(const IsolatedFolders&, platform::PseudoTerminal&, int& lockFd)> make;
};

class BrokenSetUpTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSetUpTest, SaysWhyAfterTheWarning) {
  IsolatedFolders folders;
  platform::PseudoTerminal line;
  ASSERT_TRUE(line.IsOpen());
  int lockFd = -1;
  const Wiring wiring = GetParam().make(folders, line, lockFd);
  if (wiring.device.empty()) GTEST_SKIP() << wiring.expected;
  folders.LinkPort("COM1", wiring.device);
  for (const char* port : {"COM2", "COM3", "COM4"}) folders.LinkPort(port, kNowhere);

  const ProgramResult result = RunCli({"detect"}, wiring.prefix);
  if (lockFd >= 0) ::close(lockFd);

  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out, "");
  const fs::path ports = folders.PortsDir();
  std::string expected = kNotFound;
  expected += "  COM1 (" + (ports / "COM1").string() + " -> " + wiring.device.string() +
              "): " + wiring.expected + "\n";
  for (const char* port : {"COM2", "COM3", "COM4"}) {
    expected += "  " + std::string(port) + " (" + (ports / port).string() + " -> " + kNowhere +
                "): no such device\n";
  }
  EXPECT_EQ(result.err, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSetUpTest,
    ::testing::Values(
        BrokenCase{"MissingDevice",
                   [](const IsolatedFolders&, platform::PseudoTerminal&, int&) {
                     return Wiring{"/dev/ttyUSB-quorvel-unplugged", {}, "no such device"};
                   }},
        BrokenCase{"LinkToDevNull",
                   [](const IsolatedFolders&, platform::PseudoTerminal&, int&) {
                     return Wiring{"/dev/null", {}, "not a serial device"};
                   }},
        BrokenCase{"LinkToRegularFile",
                   [](const IsolatedFolders& folders, platform::PseudoTerminal&, int&) {
                     const fs::path file = folders.Root() / "notes.txt";
                     testsupport::WriteText(file, "not a modem\n");
                     return Wiring{file, {}, "not a serial device"};
                   }},
        BrokenCase{"LinkToFolder",
                   [](const IsolatedFolders& folders, platform::PseudoTerminal&, int&) {
                     return Wiring{folders.Root(), {}, "not a serial device"};
                   }},
        BrokenCase{"HeldByAnotherProgram",
                   [](const IsolatedFolders&, platform::PseudoTerminal& line, int& lockFd) {
                     // This test process plays the other program: its flock names it.
                     lockFd = ::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
                     if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
                       return Wiring{{}, {}, "could not hold the line"};
                     }
                     return Wiring{
                         line.SlavePath(),
                         {},
                         "in use by another program (process " + std::to_string(::getpid()) + ")"};
                   }},
        BrokenCase{"PermissionDenied",
                   [](const IsolatedFolders& folders, platform::PseudoTerminal& line, int&) {
                     const std::string text =
                         "permission denied (add yourself to the dialout group: "
                         "sudo usermod -aG dialout $USER, then log in again)";
                     if (::geteuid() != 0) {
                       ::chmod(line.SlavePath().c_str(), 0);
                       return Wiring{line.SlavePath(), {}, text};
                     }
                     // Root opens anything: run as nobody, who may read the folders but
                     // not the terminal (root's, mode 0620 or stricter).
                     if (::access("/usr/bin/setpriv", X_OK) != 0) {
                       return Wiring{{}, {}, "setpriv is needed to drop root"};
                     }
                     ::chmod(line.SlavePath().c_str(), 0600);
                     ::chmod(folders.Root().c_str(), 0777);
                     ::chmod(folders.PortsDir().c_str(), 0755);
                     return Wiring{
                         line.SlavePath(),
                         {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
                         text};
                   }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The paths handed to the serial layer's open, as the process saw them.
std::mutex openedMutex;
std::vector<std::string> opened;

void RecordOpen(const fs::path& path) {
  std::lock_guard lock(openedMutex);
  opened.push_back(path.string());
}

class OpenRecorder {
 public:
  OpenRecorder() {
    std::lock_guard lock(openedMutex);
    opened.clear();
    platform::SetOpenListener(RecordOpen);
  }
  ~OpenRecorder() { platform::SetOpenListener(nullptr); }
  std::vector<std::string> Paths() const {
    std::lock_guard lock(openedMutex);
    return opened;
  }
};

TEST(MissingPortsDirectoryTest, TheCommandLineSaysSoAndStops) {
  IsolatedFolders folders;
  const fs::path typo = folders.Root() / "prots";
  ScopedEnv ports("QUORVEL_PORTS_DIR", typo.string());

  const ProgramResult result = RunCli({"detect"});

  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "quorvel-cli: the ports directory " + typo.string() +
                            " (QUORVEL_PORTS_DIR) does not exist; no port was tried\n");
  // Nothing stored either: the remembered port is kept for when the folder is back.
  EXPECT_EQ(quorvel_test::StoredDword(quorvel_test::kProgramKey, kComNumValue), std::nullopt);
}

TEST(MissingPortsDirectoryTest, NothingIsOpenedAnywhere) {
  IsolatedFolders folders;
  ScopedEnv ports("QUORVEL_PORTS_DIR", (folders.Root() / "prots").string());
  OpenRecorder recorder;

  ProgramState state;
  EXPECT_EQ(StartAsProgram(state, NamedPort{}), kExitUsage);
  // The detection asked directly (as the port-finder library does) opens nothing either,
  // the remembered port included: no /dev/ttyS* fallback.
  state.currentPort = 2;
  state.currentSpeed = 57600;
  CCommLink link;
  DetectionReport report;
  EXPECT_EQ(DetectAdapter(link, state, &report), 0);
  EXPECT_EQ(recorder.Paths(), std::vector<std::string>{});
  EXPECT_EQ(report.size(), 9u);
  EXPECT_EQ(
      DescribeDetection(report),
      std::vector<std::string>{MissingPortsDirectoryText((folders.Root() / "prots").string())});
}

// The recorder sees the opens when there are some, so an empty record above means it.
TEST(MissingPortsDirectoryTest, AnExistingDirectoryIsTriedPortByPort) {
  IsolatedFolders folders;
  for (const char* port : {"COM1", "COM2", "COM3", "COM4"}) folders.LinkPort(port, kNowhere);
  OpenRecorder recorder;
  ProgramState state;

  CCommLink link;
  EXPECT_EQ(DetectAdapter(link, state), 0);

  const std::vector<std::string> paths = recorder.Paths();
  ASSERT_EQ(paths.size(), 8u);
  for (const std::string& path : paths) {
    EXPECT_TRUE(path.starts_with(folders.PortsDir().string())) << path;
    EXPECT_FALSE(path.starts_with("/dev/ttyS")) << path;
  }
}

}  // namespace
