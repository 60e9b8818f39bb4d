// SPDX-License-Identifier: MIT
// Serial device: the one place that knows how a COM port is reached on this platform.
//
//   PortName(n)        "COM1".."COM4" for n <= 4 (n reduced to 8 bits), "TELNET" above.
//   ResolvePortPath()  the ports directory entry, else /dev/ttyS{n-1} for COMn;
//                      on Windows the device \\.\COMn itself (no ports directory).
//   SerialPort         open exclusively, raw 8N1 at a speed, write all, read what is
//                      queued, purge, drop DTR, wait for input (interruptible), close.
//                      After a failed open, LastOpenFailure() says why.
//   MissingPortsDirectory()  a ports directory the user named that is not there; no
//                      COMn then falls back to /dev/ttyS*, so a typo probes nothing.
//
// serial_port.cpp is the POSIX implementation, serial_port_win32.cpp the Windows one.
// All calls but CancelWait() belong to the thread that owns the port; CancelWait() may
// be called from any thread and makes a pending or later WaitForInput() return Cancelled.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#ifndef _WIN32
#include <termios.h>
#endif

namespace platform {

// "COMn" for n = 0..4, "TELNET" for 5..255; n is taken modulo 256 first.
std::string PortName(unsigned portNumber);
// 1..4 for "COM1".."COM4"; nothing for any other name (TELNET included).
std::optional<unsigned> ComPortNumber(const std::string& portName);

// $QUORVEL_PORTS_DIR, else $XDG_CONFIG_HOME/quorvel/ports, else ~/.config/quorvel/ports.
std::filesystem::path PortsDirectory();
// $QUORVEL_PORTS_DIR when it is set but names no directory. The default directory may be
// missing: then the usual fallback to /dev/ttyS* holds.
std::optional<std::filesystem::path> MissingPortsDirectory();

// Path of the device behind a port name: the ports-directory entry when it exists
// (a symbolic link or a device node), else /dev/ttyS{n-1} for COM1..COM4, else nothing.
std::optional<std::filesystem::path> ResolvePortPath(const std::string& portName);

// termios speed constant for a bit rate, or nothing when the rate is not a standard one.
std::optional<unsigned> SpeedConstant(std::uint32_t bitsPerSecond);
// The bit rate of a termios speed constant; the reverse of SpeedConstant().
std::optional<std::uint32_t> BitsPerSecond(unsigned speedConstant);

enum class OpenResult {
  Failed = -1,          // missing, busy (held by another opener) or forbidden
  SettingsRefused = 0,  // opened, but not a terminal or the speed was refused; closed again
  Opened = 1,
};

// Why the last Open did not give an open port; a small fixed set beside OpenResult.
enum class OpenProblem {
  None,              // opened
  NoSuchDevice,      // nothing at the path (ENOENT, ENXIO, ENODEV, a dangling link)
  NotASerialDevice,  // there, but not a terminal: a regular file, /dev/null, a folder
  PermissionDenied,  // EACCES or EPERM: usually the dialout group is missing
  InUse,             // held by another opener (its flock, or TIOCEXCL: EBUSY)
  SettingsRefused,   // a terminal that refused 8N1 at the speed asked for
  OwnTerminal,       // the process's controlling terminal or one of its standard streams
  Other,             // any other error; `error` holds errno
};

struct OpenFailure {
  OpenProblem problem = OpenProblem::None;
  int error = 0;                  // errno of the failing call, 0 when none applies
  std::optional<long> holderPid;  // InUse: the process whose lock /proc/locks shows
};

// True when `path` (links followed) is the controlling terminal or the device behind
// standard input, output or error: making it raw would take the user's own terminal.
bool IsOwnTerminal(const std::filesystem::path& path);

// The process holding a flock (or POSIX/OFD lock) on the file at `path`, from /proc/locks.
std::optional<long> LockHolder(const std::filesystem::path& path);

// Every path SerialPort::Open is asked to open goes here first (tests watch that a
// missing ports directory sends nothing to real ports). Null: nobody listens.
using OpenListener = void (*)(const std::filesystem::path& path);
void SetOpenListener(OpenListener listener);

// Signals that end the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT), where still left to
// their default action, first put every open port back (settings, exclusive mode).
// Handlers installed later (the console's) take precedence. No-op on Windows.
void ReleasePortsOnFatalSignals();

enum class WaitResult {
  Readable,   // bytes are queued
  Cancelled,  // CancelWait() was called
  HungUp,     // the peer is gone (POLLHUP/POLLERR, EIO); further reads return nothing
  TimedOut,
};

class SerialPort {
 public:
  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens `path` exclusively and sets raw 8N1 at `bitsPerSecond`, no flow control,
  // DTR and RTS inactive, then purges both queues. Also re-arms the cancel signal.
  OpenResult Open(const std::filesystem::path& path, std::uint32_t bitsPerSecond);
  bool IsOpen() const;
  // Why the last Open failed; problem None after a successful one.
  const OpenFailure& LastOpenFailure() const { return lastFailure_; }

  // Writes all bytes unless `timeout` passes first; returns the count written. The
  // bytes are queued for the line, not necessarily sent, when it returns.
  std::size_t Write(const void* data, std::size_t length,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
  // Why the last Write stopped short: errno of the failing call, EIO when the line hung
  // up, ETIMEDOUT when the time-out passed, EBADF when closed; 0 after a full write.
  int LastWriteError() const { return lastWriteError_; }
  // Bytes waiting in the input queue.
  std::size_t QueuedCount() const;
  // Reads at most `capacity` bytes that are already queued; never blocks. 0 = none.
  std::size_t ReadQueued(void* buffer, std::size_t capacity);
  void Purge();
  void DropDtr();

  // Blocks until input is queued, the port hangs up, CancelWait() is called or the
  // timeout passes (no timeout: wait indefinitely).
  WaitResult WaitForInput(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  void CancelWait();

  // Puts back the line settings found at Open, clears the exclusive mode, closes.
  // Safe to call when closed.
  void Close();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;       // the device, opened for overlapped input and output
  void* cancelEvent_ = nullptr;  // manual-reset event that CancelWait() sets
  void* readEvent_ = nullptr;    // completion of a read (owner's thread)
  void* writeEvent_ = nullptr;   // completion of a write (the link writes from another thread)
  unsigned char waitByte_ = 0;   // the byte whose arrival ended WaitForInput(), not yet read
  bool hasWaitByte_ = false;
#else
  int fd_ = -1;
  int cancelFd_ = -1;             // eventfd that CancelWait() signals
  int exitSlot_ = -1;             // where the port waits to be put back should a signal end us
  std::optional<termios> found_;  // the device's settings before Open changed them
#endif
  OpenFailure lastFailure_;
  int lastWriteError_ = 0;
};

}  // namespace platform
