// SPDX-License-Identifier: MIT
// The serial device over real pseudo-terminals and real files.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pseudo_terminal.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using platform::OpenResult;
using platform::PseudoTerminal;
using platform::SerialPort;
using platform::WaitResult;
using Clock = std::chrono::steady_clock;

// Returns the processor time used so far by the calling thread only. The hang-up test subtracts
// two readings taken inside its reader thread, which tells a reader blocked in poll() apart from
// one that spins.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Everything the master side has received within `timeout`.
std::string ReadFromMaster(const PseudoTerminal& pty, std::size_t expected,
                           std::chrono::milliseconds timeout = 2000ms) {
  // Bytes gather across reads until at least `expected` have arrived or the deadline passes. One
  // read can bring more than asked for, and a timeout returns fewer, so callers compare the whole
  // string.
  std::string received;
  const auto deadline = Clock::now() + timeout;
  char buffer[4096];
  while (received.size() < expected && Clock::now() < deadline) {
    ssize_t n = read(pty.MasterFd(), buffer, sizeof buffer);
    if (n > 0) {
      received.append(buffer, static_cast<std::size_t>(n));
    } else {
      // Any read that brings no bytes, whether it returns 0 or fails with nothing waiting, pauses
      // 5 ms before the next try instead of retrying at once.
      std::this_thread::sleep_for(5ms);
    }
  }
  return received;
}

// A short or failed write is a fatal failure. As with any gtest ASSERT inside a helper, it returns
// from this helper only, and the calling test goes on.
void WriteToMaster(const PseudoTerminal& pty, const std::string& text) {
  ASSERT_EQ(write(pty.MasterFd(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// ---- names and paths --------------------------------------------------------------------

TEST(PortNameTest, NumbersMapToDeviceNames) {
  // The cases expect names to repeat every 256. For example, 256 gives COM0 and 257 gives COM1,
  // just as 0 and 1 do. 5 through 255 and 261 all give TELNET, and 0xFFFFFFFF, whose low byte is
  // 255, does too.
  const struct {
    unsigned number;
    const char* name;
  } cases[] = {
      {1, "COM1"},
      {2, "COM2"},
      {3, "COM3"},
      {4, "COM4"},
      {0, "COM0"},
      {5, "TELNET"},
      {6, "TELNET"},
      {255, "TELNET"},
      {256, "COM0"},
      {257, "COM1"},
      {260, "COM4"},
      {261, "TELNET"},
      {0xFFFFFFFFu, "TELNET"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::PortName(c.number), c.name) << c.number;
}

TEST(PortsDirectoryTest, EnvironmentDecidesTheFolder) {
  // HOME is set for the whole test so that the last fallback yields a known path. The nested
  // blocks layer the other two variables on top of it.
  testsupport::ScopedEnv home("HOME", "/home/someone");
  {
    testsupport::ScopedEnv ports("QUORVEL_PORTS_DIR", "/srv/ports");
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    // QUORVEL_PORTS_DIR is used as it stands and wins over XDG_CONFIG_HOME.
    EXPECT_EQ(platform::PortsDirectory(), "/srv/ports");
  }
  // With std::nullopt the variable is absent for the rest of the test. The lookup then falls to
  // XDG_CONFIG_HOME plus quorvel/ports, and after that to HOME plus .config/quorvel/ports.
  testsupport::ScopedEnv ports("QUORVEL_PORTS_DIR", std::nullopt);
  {
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(platform::PortsDirectory(), "/cfg/quorvel/ports");
  }
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(platform::PortsDirectory(), "/home/someone/.config/quorvel/ports");
}

// The IsolatedTest base supplies `folders`, whose ports directory the LinkPort calls fill.
class PortPathTest : public testsupport::IsolatedTest {};

// With no entry in the ports directory, COMn maps to /dev/ttyS(n-1) for n from 1 to 4, so COM4
// gives ttyS3. COM0, TELNET and COM5 resolve to nothing.
TEST_F(PortPathTest, PortWithoutEntryFallsBackToTtyS) {
  EXPECT_EQ(platform::ResolvePortPath("COM1"), std::filesystem::path("/dev/ttyS0"));
  EXPECT_EQ(platform::ResolvePortPath("COM4"), std::filesystem::path("/dev/ttyS3"));
  EXPECT_EQ(platform::ResolvePortPath("COM0"), std::nullopt);
  EXPECT_EQ(platform::ResolvePortPath("TELNET"), std::nullopt);
  EXPECT_EQ(platform::ResolvePortPath("COM5"), std::nullopt);
  // A name with a path component, such as one climbing out of the ports directory, is not
  // resolved.
  EXPECT_EQ(platform::ResolvePortPath("../COM1"), std::nullopt);
}

// Once an entry exists, the result is the entry in the ports directory itself, not its link
// target. Names with no fallback, COM0 and TELNET, become usable this way.
TEST_F(PortPathTest, PortsDirectoryEntryWins) {
  folders.LinkPort("COM1", "/dev/ttyUSB7");
  folders.LinkPort("TELNET", "/dev/ttyACM0");
  folders.LinkPort("COM0", "/dev/ttyACM1");
  EXPECT_EQ(platform::ResolvePortPath("COM1"), folders.PortsDir() / "COM1");
  EXPECT_EQ(platform::ResolvePortPath("TELNET"), folders.PortsDir() / "TELNET");
  EXPECT_EQ(platform::ResolvePortPath("COM0"), folders.PortsDir() / "COM0");
  // COM2 has no entry, so it still takes the ttyS fallback.
  EXPECT_EQ(platform::ResolvePortPath("COM2"), std::filesystem::path("/dev/ttyS1"));
}

// Only rates with a termios B constant map, so near misses such as 115201 give nullopt. The second
// loop checks that BitsPerSecond inverts SpeedConstant from 300 to 4000000. B0, the hang-up speed,
// has no rate.
TEST(SpeedConstantTest, StandardRatesOnly) {
  EXPECT_EQ(platform::SpeedConstant(57600), B57600);
  EXPECT_EQ(platform::SpeedConstant(115200), B115200);
  EXPECT_EQ(platform::SpeedConstant(230400), B230400);
  EXPECT_EQ(platform::SpeedConstant(9600), B9600);
  for (std::uint32_t odd : {0u, 1u, 12345u, 115201u, 4000001u}) {
    EXPECT_EQ(platform::SpeedConstant(odd), std::nullopt) << odd;
  }
  for (std::uint32_t rate : {300u, 57600u, 115200u, 230400u, 4000000u}) {
    EXPECT_EQ(platform::BitsPerSecond(*platform::SpeedConstant(rate)), rate) << rate;
  }
  EXPECT_EQ(platform::BitsPerSecond(B0), std::nullopt);
}

// ---- opening ----------------------------------------------------------------------------

class SerialPortTest : public testsupport::IsolatedTest {
 protected:
  // Every test in this fixture needs the pseudo-terminal. A failed ASSERT in SetUp skips the test
  // body.
  void SetUp() override { ASSERT_TRUE(pty.IsOpen()); }

  // pty is declared before port, so it is destroyed after it. Whatever the port does when it is
  // destroyed therefore happens while the pseudo-terminal still exists.
  PseudoTerminal pty;
  SerialPort port;
};

// Settings are read back through the master, which shares the line's termios with the slave. The
// checks describe raw 8N1 at each speed: eight data bits, no parity, one stop bit, no flow
// control, no CR translation, no canonical mode or echo, no output processing, and CLOCAL and
// CREAD set. Closing before the next speed also exercises Close each time.
TEST_F(SerialPortTest, OpensRaw8N1AtEachMenuSpeed) {
  for (std::uint32_t speed : {57600u, 115200u, 230400u}) {
    ASSERT_EQ(port.Open(pty.SlavePath(), speed), OpenResult::Opened) << speed;
    EXPECT_EQ(pty.SlaveSpeed(), speed);
    termios settings{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &settings), 0);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
  }
}

// A second SerialPort is refused while the first holds the device and succeeds after the first
// closes, so whatever the first holds is released by Close.
TEST_F(SerialPortTest, SecondOpenFailsUntilTheFirstCloses) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  SerialPort second;
  EXPECT_EQ(second.Open(pty.SlavePath(), 115200), OpenResult::Failed);
  EXPECT_FALSE(second.IsOpen());
  port.Close();
  EXPECT_EQ(second.Open(pty.SlavePath(), 115200), OpenResult::Opened);
}

// Root passes TIOCEXCL; the lock must still keep a second opener out. An opener that
// holds only the lock stands in for "the other one is root", whoever runs the test.
TEST_F(SerialPortTest, LockHeldElsewhereRefusesOpen) {
  int other = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // This descriptor is opened outside SerialPort and takes only the flock, so only the lock can be
  // what refuses the port's open.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Failed);
  // Closing the only descriptor that holds the lock releases it, and the same port object can then
  // open.
  close(other);
  EXPECT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
}

TEST_F(SerialPortTest, ExclusiveModeIsClearedOnClose) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  // While the port is open, a non-root probe is refused with EBUSY by exclusive mode. Root gets
  // through instead, so it reads the flag with TIOCGEXCL.
  int probe = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) {
    EXPECT_EQ(errno, EBUSY);  // not root: the exclusive mode itself refused us
  } else {
    int exclusive = 0;
    ASSERT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    close(probe);
  }
  port.Close();
  // After Close the probe must open, and TIOCGEXCL must report 0. `exclusive` starts at 1, so an
  // ioctl that left it unwritten would fail the check.
  probe = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(probe, 0) << "exclusive mode outlived the close";
  int exclusive = 1;
  ASSERT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  close(probe);
}

// A path that does not exist and a ports entry whose target is gone both give Failed, not
// SettingsRefused.
TEST_F(SerialPortTest, MissingDeviceFails) {
  EXPECT_EQ(port.Open(folders.Root() / "no-such-device", 115200), OpenResult::Failed);
  folders.LinkPort("COM3", folders.Root() / "gone");  // a dangling entry
  auto path = platform::ResolvePortPath("COM3");
  ASSERT_TRUE(path);
  EXPECT_EQ(port.Open(*path, 115200), OpenResult::Failed);
  EXPECT_FALSE(port.IsOpen());
}

// Root is never refused by permissions: as root the open is tried by a child that has
// become an ordinary user.
TEST_F(SerialPortTest, ForbiddenDeviceFails) {
  // Mode 0 clears every permission bit on the slave device. The test's last line puts 0620 back.
  ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Failed);
  } else {
    // The child reports only through its exit status. _exit leaves without running gtest teardown
    // or other exit handlers in the copy of the test process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      // Supplementary groups are dropped first, and the gid before the uid, because after setuid
      // the process may no longer change its groups or gid.
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
      int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0 || errno != EACCES) _exit(3);  // the permission really is what refuses
      SerialPort forbidden;
      _exit(forbidden.Open(pty.SlavePath(), 115200) == OpenResult::Failed ? 0 : 1);
    }
    // The child's exit codes 1 to 3 are decoded in the failure message below.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: could not drop root, 3: not EACCES";
  }
  chmod(pty.SlavePath().c_str(), 0620);
}

// A regular file and /dev/null open fine but are not terminals. Applying line settings fails, so
// Open reports SettingsRefused rather than Failed and leaves the port closed.
TEST_F(SerialPortTest, NotATerminalIsRefusedAsLineSettings) {
  std::filesystem::path file = folders.Root() / "plain-file";
  std::ofstream(file) << "not a device";
  for (const std::filesystem::path& path : {file, std::filesystem::path("/dev/null")}) {
    EXPECT_EQ(port.Open(path, 115200), OpenResult::SettingsRefused) << path;
    EXPECT_FALSE(port.IsOpen());
  }
  // Closed again: nothing holds the file.
  int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  // An exclusive non-blocking flock succeeds only if no descriptor left over from the refused
  // opens still holds a lock on the file.
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

// Speeds with no termios constant are refused at the settings step. The final open by another
// SerialPort shows that those refusals left no lock or exclusive mode behind.
TEST_F(SerialPortTest, UnsupportedSpeedIsRefusedAndReleasesThePort) {
  for (std::uint32_t speed : {0u, 12345u, 115201u}) {
    EXPECT_EQ(port.Open(pty.SlavePath(), speed), OpenResult::SettingsRefused) << speed;
    EXPECT_FALSE(port.IsOpen());
  }
  SerialPort other;
  EXPECT_EQ(other.Open(pty.SlavePath(), 115200), OpenResult::Opened);
}

// A serial terminal leaves the device as it found it, whichever way the open ended. On a
// pseudo-terminal the speed is only a number its far end reads with our bytes, and stays.
TEST_F(SerialPortTest, LineSettingsArePutBackOnClose) {
  // The line is put into a cooked state at 9600: canonical mode, echo, signals, CR translation,
  // XON and output processing. It is then read back, so the comparison uses what the driver
  // actually kept.
  termios cooked{};
  ASSERT_EQ(tcgetattr(pty.MasterFd(), &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO | ISIG;
  cooked.c_iflag |= ICRNL | IXON;
  cooked.c_oflag |= OPOST | ONLCR;
  cfsetspeed(&cooked, B9600);
  ASSERT_EQ(tcsetattr(pty.MasterFd(), TCSANOW, &cooked), 0);
  ASSERT_EQ(tcgetattr(pty.MasterFd(), &cooked), 0);
  // 12345 is included so that a refused open must restore the settings too. The Open result is
  // ignored for that reason.
  for (std::uint32_t speed : {115200u, 230400u, 12345u}) {
    port.Open(pty.SlavePath(), speed);
    port.Close();
    termios after{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &after), 0);
    EXPECT_EQ(after.c_lflag, cooked.c_lflag) << speed;
    EXPECT_EQ(after.c_iflag, cooked.c_iflag) << speed;
    EXPECT_EQ(after.c_oflag, cooked.c_oflag) << speed;
    // The speed bits are masked out because the pseudo-terminal keeps the last speed set, as the
    // test's comment says.
    EXPECT_EQ(after.c_cflag & ~static_cast<tcflag_t>(CBAUD | CIBAUD),
              cooked.c_cflag & ~static_cast<tcflag_t>(CBAUD | CIBAUD))
        << speed;
  }
}

// Run in a child whose controlling terminal is a fresh pseudo-terminal: every way of
// naming that terminal is refused before its settings are touched. With `detached`, the
// standard streams lead elsewhere and only the controlling terminal is left.
struct OwnTerminalCase {
  const char* name;
  // When true, the child points descriptors 0 to 2 at /dev/null. The terminal can then be named
  // only through /dev/tty and its own device path.
  bool detached;
};

class OwnTerminalTest : public ::testing::TestWithParam<OwnTerminalCase> {};

TEST_P(OwnTerminalTest, IsRefusedUntouched) {
  int master = -1;
  // forkpty makes the child a session leader whose controlling terminal and standard streams are
  // the new slave. The parent keeps the master.
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The slave's name is taken before any redirection, while stdin still refers to the terminal.
    const std::string slave = ttyname(STDIN_FILENO);
    if (GetParam().detached) {
      const int null = open("/dev/null", O_RDWR);
      for (int fd : {0, 1, 2}) dup2(null, fd);
    }
    termios before{};
    // /dev/tty opens the controlling terminal wherever the standard streams point, so the
    // before-and-after snapshot works in both cases.
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    tcgetattr(tty, &before);
    // Each kind of failure sets its own bit, so one exit status reports every problem at once. For
    // example, 3 means not recognised and also opened.
    int failures = 0;
    std::vector<std::string> paths{slave, "/dev/tty"};
    // /dev/stdin and /proc/self/fd/1 lead to the terminal only while the standard streams still
    // do, so they are added only in the attached case.
    if (!GetParam().detached) paths.insert(paths.end(), {"/dev/stdin", "/proc/self/fd/1"});
    for (const std::string& path : paths) {
      SerialPort own;
      if (!platform::IsOwnTerminal(path)) failures |= 1;
      if (own.Open(path, 230400) != OpenResult::Failed) failures |= 2;
      if (own.LastOpenFailure().problem != platform::OpenProblem::OwnTerminal) failures |= 4;
    }
    termios after{};
    tcgetattr(tty, &after);
    // Unchanged local flags and output speed show that no refused open applied raw settings to the
    // program's own terminal.
    if (after.c_lflag != before.c_lflag || cfgetospeed(&after) != cfgetospeed(&before))
      failures |= 8;
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The master is closed only after waitpid, so the child's terminal stays alive for as long as
  // the child runs.
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 not recognised, 2 opened, 4 other reason, 8 touched";
}

// The name lambda turns each case into a readable test name, StandardStreams or ControllingOnly.
INSTANTIATE_TEST_SUITE_P(SerialPort, OwnTerminalTest,
                         ::testing::Values(OwnTerminalCase{"StandardStreams", false},
                                           OwnTerminalCase{"ControllingOnly", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A pseudo-terminal that is not the controlling terminal, a non-terminal device and a missing path
// are all reported as not own.
TEST_F(SerialPortTest, AnotherTerminalIsNotOwn) {
  EXPECT_FALSE(platform::IsOwnTerminal(pty.SlavePath()));
  EXPECT_FALSE(platform::IsOwnTerminal("/dev/null"));
  EXPECT_FALSE(platform::IsOwnTerminal(folders.Root() / "missing"));
}

// ---- data -------------------------------------------------------------------------------

TEST_F(SerialPortTest, WritesExactlyTheBytesGiven) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  // The explicit length of 13 keeps the embedded NUL and the trailing 'x'. Without it,
  // construction from the literal would stop at the NUL.
  const std::string command("\rAT*MRNIX\r\n\0x", 13);  // a NUL passes untouched
  EXPECT_EQ(port.Write(command.data(), command.size()), command.size());
  EXPECT_EQ(ReadFromMaster(pty, command.size()), command);
  // The 30 ms pause gives any extra bytes time to arrive before the one-byte read that must find
  // nothing.
  std::this_thread::sleep_for(30ms);
  char extra;
  EXPECT_EQ(read(pty.MasterFd(), &extra, 1), -1) << "nothing more may follow";
}

TEST_F(SerialPortTest, ReadsWhatIsQueuedWithoutBlocking) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  char buffer[2048];
  EXPECT_EQ(port.QueuedCount(), 0u);
  EXPECT_EQ(port.ReadQueued(buffer, sizeof buffer), 0u);

  // 3000 bytes exceed one 2048-byte buffer, so draining takes at least two ReadQueued calls. The
  // repeating A to Z pattern makes a lost or reordered byte show up.
  std::string burst(3000, '\0');
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<char>('A' + i % 26);
  WriteToMaster(pty, burst);
  ASSERT_EQ(port.WaitForInput(2000ms), WaitResult::Readable);
  const auto deadline = Clock::now() + 2s;
  // WaitForInput returns on the first byte, so the count is polled until the whole burst is queued
  // or two seconds pass.
  while (port.QueuedCount() < burst.size() && Clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(port.QueuedCount(), burst.size());

  std::string received;
  // The loop ends when ReadQueued returns 0, which it does on an empty queue instead of blocking.
  while (std::size_t n = port.ReadQueued(buffer, sizeof buffer)) {
    EXPECT_LE(n, sizeof buffer);
    received.append(buffer, n);
  }
  EXPECT_EQ(received, burst);
}

TEST_F(SerialPortTest, PurgeDiscardsQueuedInput) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  WriteToMaster(pty, "stale reply");
  ASSERT_EQ(port.WaitForInput(2000ms), WaitResult::Readable);
  // Purge runs once input is known to be waiting. The TimedOut that follows shows the bytes were
  // discarded, not merely left uncounted.
  port.Purge();
  EXPECT_EQ(port.QueuedCount(), 0u);
  EXPECT_EQ(port.WaitForInput(50ms), WaitResult::TimedOut);
}

TEST_F(SerialPortTest, OpenDiscardsInputThatArrivedBefore) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  port.Close();
  // Bytes written while the port is closed wait on the line. The 20 ms pause lets them reach the
  // slave before the reopen, which must discard them.
  WriteToMaster(pty, "left over");
  std::this_thread::sleep_for(20ms);
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  EXPECT_EQ(port.QueuedCount(), 0u);
}

TEST_F(SerialPortTest, DropDtrOnPseudoTerminalIsHarmless) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  // A pseudo-terminal has no modem lines. After DropDtr the port must still carry a write whole.
  port.DropDtr();
  EXPECT_EQ(port.Write("ATW\r", 4), 4u);
  EXPECT_EQ(ReadFromMaster(pty, 4), "ATW\r");
}

TEST_F(SerialPortTest, WriteGivesUpWhenThePeerStopsReading) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  // Nothing reads the master, so the write fills the line's buffers and then stalls. With a 200 ms
  // limit, Write returns a partial, nonzero count. The elapsed bounds allow 50 ms of slack below
  // and plenty above.
  const std::vector<char> block(1 << 20, 'x');  // far more than the line's buffers hold
  const auto start = Clock::now();
  std::size_t written = port.Write(block.data(), block.size(), 200ms);
  const auto elapsed = Clock::now() - start;
  EXPECT_LT(written, block.size());
  EXPECT_GT(written, 0u);
  EXPECT_GE(elapsed, 150ms);
  EXPECT_LT(elapsed, 3000ms);
}

// Every call on a never-opened port returns zero or does nothing, and Close may be called twice.
TEST_F(SerialPortTest, ClosedPortDoesNothing) {
  char buffer[8];
  EXPECT_EQ(port.Write("x", 1), 0u);
  EXPECT_EQ(port.ReadQueued(buffer, sizeof buffer), 0u);
  EXPECT_EQ(port.QueuedCount(), 0u);
  port.Purge();
  port.DropDtr();
  port.Close();
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

// ---- waiting ----------------------------------------------------------------------------

TEST_F(SerialPortTest, WaitEndsOnInputOrTimeout) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  auto start = Clock::now();
  EXPECT_EQ(port.WaitForInput(100ms), WaitResult::TimedOut);
  // 95 ms rather than 100 leaves a little slack for timer rounding.
  EXPECT_GE(Clock::now() - start, 95ms);

  // The waiter runs on its own thread. The write 50 ms later must wake it long before its 5 s
  // limit.
  auto waiter = std::async(std::launch::async, [&] { return port.WaitForInput(5000ms); });
  std::this_thread::sleep_for(50ms);
  WriteToMaster(pty, "OK");
  EXPECT_EQ(waiter.get(), WaitResult::Readable);
}

TEST_F(SerialPortTest, CancelWakesAWaitingReaderAtOnce) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  // The promise shows only that the thread has started. The 100 ms sleep after it gives the thread
  // time to block in WaitForInput before the cancel.
  std::promise<void> waiting;
  auto waiter = std::async(std::launch::async, [&] {
    waiting.set_value();
    return port.WaitForInput();  // no time-out: only the cancel can end it
  });
  waiting.get_future().wait();
  std::this_thread::sleep_for(100ms);
  const auto cancelledAt = Clock::now();
  port.CancelWait();
  ASSERT_EQ(waiter.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(waiter.get(), WaitResult::Cancelled);
  // Finishing within 500 ms shows the cancel woke the wait directly.
  EXPECT_LT(Clock::now() - cancelledAt, 500ms);
}

// A cancel stays in force across any number of waits, with or without a time-out. Only a fresh
// Open clears it, as the normal 30 ms time-out after reopening shows.
TEST_F(SerialPortTest, CancelHoldsUntilTheNextOpen) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  port.CancelWait();
  EXPECT_EQ(port.WaitForInput(), WaitResult::Cancelled);
  EXPECT_EQ(port.WaitForInput(1000ms), WaitResult::Cancelled);
  port.Close();
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  EXPECT_EQ(port.WaitForInput(30ms), WaitResult::TimedOut);
}

// The handler does nothing. It exists so that SIGUSR1 interrupts the blocking call instead of
// ending the process.
void IgnoreSignal(int) {}

TEST_F(SerialPortTest, SignalDoesNotCutAWaitShort) {
  struct sigaction action {};
  action.sa_handler = IgnoreSignal;  // no SA_RESTART: poll() sees EINTR
  struct sigaction previous {};
  // The previous disposition is saved so the last line of the test can restore it.
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  std::promise<pthread_t> started;
  auto waiter = std::async(std::launch::async, [&] {
    started.set_value(pthread_self());
    return port.WaitForInput(400ms);
  });
  // pthread_kill needs the waiting thread's id, which the promise carries out of the async task.
  pthread_t thread = started.get_future().get();
  const auto start = Clock::now();
  // Five signals 30 ms apart fall inside the 400 ms wait. An EINTR that ended the wait early would
  // give a result other than TimedOut, or a shorter time than 350 ms.
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(30ms);
    pthread_kill(thread, SIGUSR1);
  }
  EXPECT_EQ(waiter.get(), WaitResult::TimedOut);
  EXPECT_GE(Clock::now() - start, 350ms);
  sigaction(SIGUSR1, &previous, nullptr);
}

// A reader that waits, drains and waits again, as a link's reader does, must stop at a
// hang-up instead of spinning on a descriptor that is readable forever.
TEST_F(SerialPortTest, HangUpEndsTheReaderWithoutSpinning) {
  ASSERT_EQ(port.Open(pty.SlavePath(), 115200), OpenResult::Opened);
  // Outcome holds the last wait result, the number of readable rounds and the reader thread's
  // processor time.
  struct Outcome {
    WaitResult last;
    int rounds;
    std::chrono::nanoseconds cpu;
  };
  auto reader = std::async(std::launch::async, [&] {
    const auto cpuStart = ThreadCpuTime();
    const auto giveUp = Clock::now() + 1500ms;  // a spinning reader burns this much
    char buffer[2048];
    int rounds = 0;
    WaitResult result;
    // ++rounds is never zero here, so it only counts. The loop stops on any result other than
    // Readable, or once 1.5 s have passed.
    while ((result = port.WaitForInput(1500ms)) == WaitResult::Readable && ++rounds &&
           Clock::now() < giveUp) {
      while (port.ReadQueued(buffer, sizeof buffer) > 0) {
      }
    }
    return Outcome{result, rounds, ThreadCpuTime() - cpuStart};
  });
  // The reader sees one burst of text, then 300 ms of quiet, then the hang-up.
  std::this_thread::sleep_for(100ms);
  WriteToMaster(pty, "some text first");
  std::this_thread::sleep_for(300ms);
  pty.HangUp();

  ASSERT_EQ(reader.wait_for(3s), std::future_status::ready);
  Outcome outcome = reader.get();
  EXPECT_EQ(outcome.last, WaitResult::HungUp);
  // At most three readable rounds allows the text to arrive over more than one wakeup. It also
  // requires the hang-up to come back as HungUp, not as an endless stream of readable rounds.
  EXPECT_LE(outcome.rounds, 3);
  // The reader lived ~400 ms; blocked in poll() it used next to no processor time.
  EXPECT_LT(outcome.cpu, 50ms);

  // Later waits report the hang-up at once and reads find nothing.
  char buffer[16];
  // The hang-up persists: a later wait reports it at once, not after its 1000 ms time-out.
  EXPECT_EQ(port.WaitForInput(1000ms), WaitResult::HungUp);
  EXPECT_EQ(port.ReadQueued(buffer, sizeof buffer), 0u);
  port.Close();
}

}  // namespace
