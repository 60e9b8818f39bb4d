// SPDX-License-Identifier: MIT
// POSIX termios implementation of the serial device.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <atomic>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/eintr.h"
#include "platform/user_folders.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// poll() until `deadline` (none: forever); after a signal it goes on with the time left.
int PollUntil(pollfd* fds, nfds_t count, std::optional<Clock::time_point> deadline) {
  return RetryOnEintr([&] {
    int timeoutMs = -1;
    if (deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 1'000'000'000));
    }
    return poll(fds, count, timeoutMs);
  });
}

struct SpeedEntry {
  std::uint32_t bitsPerSecond;
  speed_t constant;
};

constexpr std::array kSpeeds{
    SpeedEntry{50, B50},           SpeedEntry{75, B75},           SpeedEntry{110, B110},
    SpeedEntry{134, B134},         SpeedEntry{150, B150},         SpeedEntry{200, B200},
    SpeedEntry{300, B300},         SpeedEntry{600, B600},         SpeedEntry{1200, B1200},
    SpeedEntry{1800, B1800},       SpeedEntry{2400, B2400},       SpeedEntry{4800, B4800},
    SpeedEntry{9600, B9600},       SpeedEntry{19200, B19200},     SpeedEntry{38400, B38400},
    SpeedEntry{57600, B57600},     SpeedEntry{115200, B115200},   SpeedEntry{230400, B230400},
    SpeedEntry{460800, B460800},   SpeedEntry{500000, B500000},   SpeedEntry{576000, B576000},
    SpeedEntry{921600, B921600},   SpeedEntry{1000000, B1000000}, SpeedEntry{1152000, B1152000},
    SpeedEntry{1500000, B1500000}, SpeedEntry{2000000, B2000000}, SpeedEntry{2500000, B2500000},
    SpeedEntry{3000000, B3000000}, SpeedEntry{3500000, B3500000}, SpeedEntry{4000000, B4000000},
};

// Raw 8N1, receiver on, modem lines ignored, no flow control of either kind.
bool ApplyLineSettings(int fd, speed_t speed) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) return false;
  if (RetryOnEintr([&] { return tcsetattr(fd, TCSANOW, &settings); }) != 0) return false;

  // tcsetattr() succeeds when any part of the change was taken; read back what holds.
  termios applied{};
  if (tcgetattr(fd, &applied) != 0) return false;
  return cfgetospeed(&applied) == speed && cfgetispeed(&applied) == speed &&
         (applied.c_cflag & CSIZE) == CS8 && (applied.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0;
}

// Set by tests only, to see each open.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<OpenListener> openListener{nullptr};

// Ports open in this process with the settings to put back, for a fatal signal's handler,
// which may use nothing but these slots and async-signal-safe calls. A slot's fd is
// published only after its settings are written.
struct ExitSlot {
  std::atomic<int> fd{-1};
  termios found{};
};
constexpr int kFreeSlot = -1;
constexpr int kClaimedSlot = -2;
// A signal handler can reach nothing but namespace-scope state.
ExitSlot exitSlots[16];  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

int ClaimExitSlot(int fd, const termios& found) {
  for (int i = 0; i < static_cast<int>(std::size(exitSlots)); ++i) {
    int expected = kFreeSlot;
    if (exitSlots[i].fd.compare_exchange_strong(expected, kClaimedSlot)) {
      exitSlots[i].found = found;
      exitSlots[i].fd.store(fd);
      return i;
    }
  }
  return -1;  // more ports than slots: those few are put back by Close() only
}

// TCSADRAIN: bytes still leaving a UART go at the speed they were written at.
void PutBack(int fd, const termios& found) {
  ::tcsetattr(fd, TCSADRAIN, &found);
  // On a pseudo-terminal the exclusive mode outlives the descriptor; left set, nobody
  // but root could open the port again.
  ::ioctl(fd, TIOCNXCL);
}

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void ReleaseAndDie(int signal) {
  for (ExitSlot& slot : exitSlots) {
    const int fd = slot.fd.load();
    if (fd >= 0) PutBack(fd, slot.found);
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signal, &plain, nullptr);
  ::raise(signal);
}

// Only a terminal counts: a stream on /dev/null or a file is nobody's screen.
bool SameTerminal(dev_t device, int fd) {
  struct stat info {};
  return ::isatty(fd) && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device;
}

bool IsPseudoTerminal(int fd) {
  constexpr unsigned kFirstPtsMajor = 136;  // UNIX98 pseudo-terminal slaves: 136..143
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) &&
         major(info.st_rdev) >= kFirstPtsMajor && major(info.st_rdev) < kFirstPtsMajor + 8;
}

bool IsOwnTerminalDevice(dev_t device) {
  if (device == makedev(5, 0)) return true;  // /dev/tty: whatever our terminal is
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (SameTerminal(device, fd)) return true;
  }
  // /dev/tty's own node names no device; TIOCGDEV tells which terminal is behind it.
  const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (tty < 0) return false;  // no controlling terminal
  unsigned int controlling = 0;
  const bool known = ::ioctl(tty, TIOCGDEV, &controlling) == 0;
  ::close(tty);
  return known && static_cast<dev_t>(controlling) == device;
}

OpenProblem ProblemOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case ELOOP: return OpenProblem::NoSuchDevice;
    case EACCES:
    case EPERM:
    case EROFS: return OpenProblem::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK: return OpenProblem::InUse;
    case EISDIR:
    case ENOTTY: return OpenProblem::NotASerialDevice;
    default: return OpenProblem::Other;
  }
}

// /proc/locks names a file by "MAJOR:MINOR:INODE", the numbers of the device in hex.
bool SameFile(std::string_view field, const struct stat& file) {
  unsigned devMajor = 0;
  unsigned devMinor = 0;
  unsigned long inode = 0;
  const char* p = field.data();
  const char* end = p + field.size();
  auto r = std::from_chars(p, end, devMajor, 16);
  if (r.ec != std::errc() || r.ptr == end || *r.ptr != ':') return false;
  r = std::from_chars(r.ptr + 1, end, devMinor, 16);
  if (r.ec != std::errc() || r.ptr == end || *r.ptr != ':') return false;
  r = std::from_chars(r.ptr + 1, end, inode);
  if (r.ec != std::errc() || r.ptr != end) return false;
  return devMajor == major(file.st_dev) && devMinor == minor(file.st_dev) && inode == file.st_ino;
}

}  // namespace

std::optional<long> LockHolder(const std::filesystem::path& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return std::nullopt;
  std::ifstream locks("/proc/locks");
  std::string line;
  // "1: FLOCK  ADVISORY  WRITE 1234 00:19:5 0 EOF"; a line with "->" is a waiter.
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) continue;
    std::istringstream fields(line);
    std::string id, kind, mode, access, where;
    long pid = 0;
    if (!(fields >> id >> kind >> mode >> access >> pid >> where)) continue;
    if (pid > 0 && SameFile(where, file)) return pid;
  }
  return std::nullopt;
}

bool IsOwnTerminal(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
         IsOwnTerminalDevice(info.st_rdev);
}

void ReleasePortsOnFatalSignals() {
  for (int signal : kFatalSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction release {};
    release.sa_handler = ReleaseAndDie;
    sigemptyset(&release.sa_mask);
    for (int other : kFatalSignals) sigaddset(&release.sa_mask, other);
    ::sigaction(signal, &release, nullptr);
  }
}

void SetOpenListener(OpenListener listener) { openListener.store(listener); }

std::optional<std::filesystem::path> MissingPortsDirectory() {
  const char* named = NonEmptyEnv("QUORVEL_PORTS_DIR");
  if (named == nullptr) return std::nullopt;
  std::error_code error;
  const auto status = std::filesystem::status(named, error);
  // Only what is surely not a folder counts; an unreadable parent is not a typo.
  if (status.type() == std::filesystem::file_type::not_found ||
      (!error && status.type() != std::filesystem::file_type::directory)) {
    return std::filesystem::path(named);
  }
  return std::nullopt;
}

std::filesystem::path PortsDirectory() {
  if (const char* dir = NonEmptyEnv("QUORVEL_PORTS_DIR")) return dir;
  return ConfigFolder() / "quorvel" / "ports";
}

std::optional<std::filesystem::path> ResolvePortPath(const std::string& portName) {
  if (portName.empty() || portName.find('/') != std::string::npos) return std::nullopt;
  // A named ports directory that is not there is a mistake, not a wish for /dev/ttyS*.
  if (MissingPortsDirectory()) return std::nullopt;

  // An entry that is there wins even when its link dangles: the user chose that device,
  // and opening it then fails as a missing port does.
  std::filesystem::path entry = PortsDirectory() / portName;
  std::error_code error;
  const auto type = std::filesystem::symlink_status(entry, error).type();
  if (type != std::filesystem::file_type::not_found) {
    // A folder that cannot be read may hold an entry: never guess a real port then.
    if (error) return std::nullopt;
    return entry;
  }

  const auto number = ComPortNumber(portName);
  if (!number) return std::nullopt;
  return "/dev/ttyS" + std::to_string(*number - 1);
}

std::optional<unsigned> SpeedConstant(std::uint32_t bitsPerSecond) {
  auto found = std::find_if(kSpeeds.begin(), kSpeeds.end(),
                            [&](const SpeedEntry& e) { return e.bitsPerSecond == bitsPerSecond; });
  if (found == kSpeeds.end()) return std::nullopt;
  return static_cast<unsigned>(found->constant);
}

std::optional<std::uint32_t> BitsPerSecond(unsigned speedConstant) {
  auto found = std::find_if(kSpeeds.begin(), kSpeeds.end(),
                            [&](const SpeedEntry& e) { return e.constant == speedConstant; });
  if (found == kSpeeds.end()) return std::nullopt;
  return found->bitsPerSecond;
}

bool SerialPort::IsOpen() const { return fd_ >= 0; }

SerialPort::SerialPort() : cancelFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SerialPort::~SerialPort() {
  Close();
  if (cancelFd_ >= 0) ::close(cancelFd_);
}

OpenResult SerialPort::Open(const std::filesystem::path& path, std::uint32_t bitsPerSecond) {
  Close();
  lastFailure_ = {};
  const auto fail = [&](OpenProblem problem, int error, OpenResult result) {
    lastFailure_ = {problem, error, std::nullopt};
    return result;
  };
  if (cancelFd_ < 0) cancelFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (cancelFd_ < 0) return fail(OpenProblem::Other, errno, OpenResult::Failed);
  std::uint64_t pending = 0;  // re-arm: forget a cancel left from the last session
  while (RetryOnEintr([&] { return ::read(cancelFd_, &pending, sizeof pending); }) > 0) {
  }

  if (const OpenListener listener = openListener.load()) listener(path);
  int fd = RetryOnEintr(
      [&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) {
    const int error = errno;
    const OpenResult result = fail(ProblemOfErrno(error), error, OpenResult::Failed);
    // TIOCEXCL refuses a second opener with EBUSY; the holder's flock names it.
    if (lastFailure_.problem == OpenProblem::InUse) lastFailure_.holderPid = LockHolder(path);
    return result;
  }
  // Checked on what was opened, so no link or /proc path leads around it.
  if (struct stat info{};
      ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && IsOwnTerminalDevice(info.st_rdev)) {
    ::close(fd);
    return fail(OpenProblem::OwnTerminal, 0, OpenResult::Failed);
  }

  // TIOCEXCL keeps other users out but not root; the flock also stops a second opener
  // running as root. Between open() and flock() another opener may slip in: whichever
  // locks second gives up, so at most one of them ever holds the port.
  if (RetryOnEintr([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    const int error = errno;
    ::close(fd);
    const OpenResult result = fail(ProblemOfErrno(error), error, OpenResult::Failed);
    if (lastFailure_.problem == OpenProblem::InUse) lastFailure_.holderPid = LockHolder(path);
    return result;
  }
  if (!isatty(fd)) {
    const int error = errno;
    ::close(fd);
    return fail(OpenProblem::NotASerialDevice, error, OpenResult::SettingsRefused);
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(ProblemOfErrno(error), error, OpenResult::Failed);
  }
  fd_ = fd;
  if (termios found{}; ::tcgetattr(fd_, &found) == 0) {
    // A pseudo-terminal's speed is a number its far end reads when it reads our bytes,
    // which may be after the close; put back, it would make them arrive at the old one.
    if (const auto speed = SpeedConstant(bitsPerSecond); speed && IsPseudoTerminal(fd_)) {
      cfsetispeed(&found, static_cast<speed_t>(*speed));
      cfsetospeed(&found, static_cast<speed_t>(*speed));
    }
    found_ = found;
    exitSlot_ = ClaimExitSlot(fd_, found);
  }

  std::optional<unsigned> speed = SpeedConstant(bitsPerSecond);
  if (!speed || !ApplyLineSettings(fd_, static_cast<speed_t>(*speed))) {
    Close();
    return fail(OpenProblem::SettingsRefused, 0, OpenResult::SettingsRefused);
  }
  // The adapter has always been driven with DTR and RTS inactive; opening raised them.
  // A pseudo-terminal has no modem lines and refuses this, which is harmless.
  int modemLines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd_, TIOCMBIC, &modemLines);
  Purge();
  return OpenResult::Opened;
}

std::size_t SerialPort::Write(const void* data, std::size_t length,
                              std::chrono::milliseconds timeout) {
  lastWriteError_ = 0;
  if (fd_ < 0) {
    lastWriteError_ = length > 0 ? EBADF : 0;
    return 0;
  }
  const auto deadline = Clock::now() + timeout;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t written = 0;
  while (written < length) {
    ssize_t n = RetryOnEintr([&] { return ::write(fd_, bytes + written, length - written); });
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      lastWriteError_ = errno;
      break;
    }
    // The output queue is full: wait for room, but not past the write time-out.
    pollfd out{fd_, POLLOUT, 0};
    const int ready = PollUntil(&out, 1, deadline);
    if (ready <= 0) {
      lastWriteError_ = ready == 0 ? ETIMEDOUT : errno;
      break;
    }
    if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      lastWriteError_ = EIO;
      break;
    }
  }
  return written;
}

std::size_t SerialPort::QueuedCount() const {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, FIONREAD, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

std::size_t SerialPort::ReadQueued(void* buffer, std::size_t capacity) {
  if (fd_ < 0 || capacity == 0) return 0;
  // The descriptor is non-blocking, so this takes only what is already queued.
  ssize_t n = RetryOnEintr([&] { return ::read(fd_, buffer, capacity); });
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void SerialPort::Purge() {
  if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
}

void SerialPort::DropDtr() {
  if (fd_ < 0) return;
  int bits = TIOCM_DTR;
  ioctl(fd_, TIOCMBIC, &bits);  // a pseudo-terminal has no modem lines and refuses this
}

WaitResult SerialPort::WaitForInput(std::optional<std::chrono::milliseconds> timeout) {
  std::optional<Clock::time_point> deadline;
  if (timeout) deadline = Clock::now() + *timeout;

  pollfd fds[2] = {{cancelFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
  nfds_t count = fd_ >= 0 ? 2 : 1;
  for (;;) {
    int ready = PollUntil(fds, count, deadline);
    if (ready < 0) return WaitResult::HungUp;  // poll itself failed: nothing to wait on
    if (ready == 0) return WaitResult::TimedOut;
    if (fds[0].revents != 0) return WaitResult::Cancelled;
    if (count < 2) return WaitResult::TimedOut;
    const short events = fds[1].revents;
    if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) return WaitResult::HungUp;
    // A raw terminal is readable with nothing queued only at end of file.
    return QueuedCount() > 0 ? WaitResult::Readable : WaitResult::HungUp;
  }
}

void SerialPort::CancelWait() {
  if (cancelFd_ < 0) return;
  const std::uint64_t one = 1;
  // EAGAIN means the counter is already full, which is signalled enough.
  RetryOnEintr([&] { return ::write(cancelFd_, &one, sizeof one); });
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  // As a serial terminal does: the next user of the device finds it as we did. The slot
  // is freed after, so a signal meanwhile finds the port still to be put back.
  if (found_) {
    PutBack(fd_, *found_);
  } else {
    ioctl(fd_, TIOCNXCL);
  }
  found_.reset();
  if (exitSlot_ >= 0) exitSlots[std::exchange(exitSlot_, -1)].fd.store(kFreeSlot);
  ::close(std::exchange(fd_, -1));  // also drops the flock
}

}  // namespace platform
