// SPDX-License-Identifier: MIT
#include "platform/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/eintr.h"
#include "platform/serial_port.h"

namespace platform {

namespace {

// close() is never repeated on Linux, EINTR or not: the descriptor is gone either way.
void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(std::exchange(fd, -1));
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  int master = RetryOnEintr([] { return ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC); });
  if (master < 0) return;
  char name[128];
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name, sizeof name) != 0) {
    CloseIfOpen(master);
    return;
  }
  int slave = RetryOnEintr([&] { return ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC); });
  if (slave < 0) {
    CloseIfOpen(master);
    return;
  }
  // Raw on the slave: the line discipline would otherwise echo what the program sends
  // back to it and turn CR into LF on the way in. The settings belong to the terminal,
  // not the descriptor, so they hold for the program's own open as well.
  termios tio{};
  if (::tcgetattr(slave, &tio) == 0) {
    ::cfmakeraw(&tio);
    RetryOnEintr([&] { return ::tcsetattr(slave, TCSANOW, &tio); });
  }
  // The master never blocks the adapter's single service thread.
  int flags = ::fcntl(master, F_GETFL);
  if (flags >= 0) ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
  master_ = master;
  keepSlave_ = slave;
  slavePath_ = name;
  closeWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (closeWatch_ >= 0 && ::inotify_add_watch(closeWatch_, name, IN_CLOSE_WRITE) < 0) {
    CloseIfOpen(closeWatch_);
  }
}

void PseudoTerminal::FarEndClosed() {
  alignas(inotify_event) char events[4096];
  while (closeWatch_ >= 0 && ::read(closeWatch_, events, sizeof events) > 0) {
  }
  if (keepSlave_ < 0) return;
  // The close is told before the kernel drops the closer's lock: give it a moment.
  for (int tries = 0; LockHolder(slavePath_); ++tries) {
    if (tries == 5) return;  // another opener still holds the port: its mode stays
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::ioctl(keepSlave_, TIOCNXCL);
}

PseudoTerminal::~PseudoTerminal() { HangUp(); }

std::optional<std::uint32_t> PseudoTerminal::SlaveSpeed() const {
  if (master_ < 0) return std::nullopt;
  termios tio{};
  if (::tcgetattr(master_, &tio) != 0) return std::nullopt;
  return BitsPerSecond(static_cast<unsigned>(::cfgetospeed(&tio)));
}

std::size_t PseudoTerminal::UnreadBySlave() const {
  if (keepSlave_ < 0) return 0;
  // Written bytes pass through the terminal's buffer work before they count as input;
  // polling the slave lets that work finish first.
  pollfd p{keepSlave_, POLLIN, 0};
  RetryOnEintr([&] { return ::poll(&p, 1, 0); });
  int count = 0;
  if (::ioctl(keepSlave_, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<std::size_t>(count);
}

void PseudoTerminal::HangUp() {
  CloseIfOpen(closeWatch_);
  CloseIfOpen(keepSlave_);
  CloseIfOpen(master_);
}

}  // namespace platform
