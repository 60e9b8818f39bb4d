// SPDX-License-Identifier: MIT
// Windows implementation of the serial device: overlapped I/O on \\.\COMn.
//
// The wait is an overlapped read of one byte with no driver time-outs, cut short by
// CancelIoEx when the cancel event or our own time-out comes first; the byte is kept and
// handed out first by the next read. Neither WaitCommEvent (under Wine it ends at once
// with ERROR_OPERATION_ABORTED on a pseudo-terminal) nor the "return at once" time-outs
// (MAXDWORD, 0, 0: overlapped reads with them never complete under Wine) behave alike on
// Windows and Wine; this does. Reads after the wait take only what is queued.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/serial_port.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// What a read of already queued bytes may take at most; they are there, so it never does.
constexpr DWORD kQueuedReadLimitMs = 1000;

constexpr std::array<std::uint32_t, 22> kSpeeds{
    110,   300,    600,    1200,   2400,   4800,   9600,   14400,  19200,   38400,   56000,
    57600, 115200, 128000, 230400, 256000, 460800, 500000, 921600, 1000000, 2000000, 3000000,
};

HANDLE Native(void* handle) { return static_cast<HANDLE>(handle); }

DWORD MillisecondsUntil(std::optional<Clock::time_point> deadline) {
  if (!deadline) return INFINITE;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<DWORD>(std::clamp<long long>(left, 0, INFINITE - 1));
}

// Runs one overlapped transfer to its end: waits until it completes or `timeoutMs` passes,
// then cancels it. The OVERLAPPED must not be left pending, so this always waits for the
// final result. Returns the bytes moved.
template <typename Start>
DWORD Transfer(HANDLE device, HANDLE event, DWORD timeoutMs, Start start) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  ResetEvent(event);
  if (!start(&overlapped) && GetLastError() != ERROR_IO_PENDING) return 0;
  if (WaitForSingleObject(event, timeoutMs) != WAIT_OBJECT_0) CancelIoEx(device, &overlapped);
  DWORD moved = 0;
  // A cancelled transfer may still have moved part of the bytes; the count says how many.
  GetOverlappedResult(device, &overlapped, &moved, TRUE);
  return moved;
}

// Raw 8N1, no flow control of either kind, DTR and RTS inactive.
bool ApplyLineSettings(HANDLE device, std::uint32_t bitsPerSecond) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(device, &dcb)) return false;
  dcb.BaudRate = bitsPerSecond;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  if (!SetCommState(device, &dcb)) return false;

  // As with termios, believe what reads back rather than the call's result.
  DCB applied{};
  applied.DCBlength = sizeof applied;
  if (!GetCommState(device, &applied)) return false;
  return applied.BaudRate == bitsPerSecond && applied.ByteSize == 8 && applied.Parity == NOPARITY &&
         applied.StopBits == ONESTOPBIT;
}

// Bytes in the input queue; nothing when the device no longer answers (removed, gone).
std::optional<DWORD> InputQueued(HANDLE device) {
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(device, &errors, &status)) return std::nullopt;
  return status.cbInQue;
}

std::atomic<OpenListener> openListener{nullptr};

// Why CreateFileA refused, as the reasons the POSIX side gives. A port that another
// program holds answers ERROR_ACCESS_DENIED on Windows (the device is opened without
// sharing), so that is "in use", not a permission matter. `error` keeps the errno
// convention of OpenFailure: the nearest errno, EIO when none fits.
OpenFailure FailureOfWin32Error(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST: return {OpenProblem::NoSuchDevice, ENOENT, std::nullopt};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return {OpenProblem::InUse, EBUSY, std::nullopt};
    default: return {OpenProblem::Other, EIO, std::nullopt};
  }
}

}  // namespace

// Windows names its ports itself: there is no ports directory to point elsewhere.
std::filesystem::path PortsDirectory() { return {}; }
std::optional<std::filesystem::path> MissingPortsDirectory() { return std::nullopt; }

// Windows does not say which process holds a device.
std::optional<long> LockHolder(const std::filesystem::path&) { return std::nullopt; }

// A COM port is never the console there, and closing a handle releases the device.
bool IsOwnTerminal(const std::filesystem::path&) { return false; }
void ReleasePortsOnFatalSignals() {}

void SetOpenListener(OpenListener listener) { openListener.store(listener); }

std::optional<std::filesystem::path> ResolvePortPath(const std::string& portName) {
  if (!ComPortNumber(portName)) return std::nullopt;
  return "\\\\.\\" + portName;
}

// Windows takes the bit rate itself; the "constant" is the rate.
std::optional<unsigned> SpeedConstant(std::uint32_t bitsPerSecond) {
  if (std::find(kSpeeds.begin(), kSpeeds.end(), bitsPerSecond) == kSpeeds.end())
    return std::nullopt;
  return bitsPerSecond;
}

std::optional<std::uint32_t> BitsPerSecond(unsigned speedConstant) {
  return SpeedConstant(speedConstant);
}

SerialPort::SerialPort()
    : cancelEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      readEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      writeEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

SerialPort::~SerialPort() {
  Close();
  for (void* event : {cancelEvent_, readEvent_, writeEvent_}) {
    if (event != nullptr) CloseHandle(Native(event));
  }
}

bool SerialPort::IsOpen() const { return handle_ != nullptr; }

OpenResult SerialPort::Open(const std::filesystem::path& path, std::uint32_t bitsPerSecond) {
  Close();
  lastFailure_ = {};
  if (!cancelEvent_ || !readEvent_ || !writeEvent_) {
    lastFailure_ = {OpenProblem::Other, ENOMEM, std::nullopt};
    return OpenResult::Failed;
  }
  ResetEvent(Native(cancelEvent_));  // re-arm: forget a cancel left from the last session

  if (const OpenListener listener = openListener.load()) listener(path);
  // Share mode 0: Windows refuses every other opener while we hold the port.
  HANDLE device = CreateFileA(path.string().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    lastFailure_ = FailureOfWin32Error(GetLastError());
    return OpenResult::Failed;
  }
  // A file or a pipe opens too; only a communications device takes line settings.
  if (GetFileType(device) != FILE_TYPE_CHAR) {
    CloseHandle(device);
    lastFailure_ = {OpenProblem::NotASerialDevice, ENOTTY, std::nullopt};
    return OpenResult::SettingsRefused;
  }
  handle_ = device;

  // No driver time-outs at all: a read ends when its bytes are there, and every wait is
  // bounded here and cancelled.
  COMMTIMEOUTS timeouts{};
  if (!SpeedConstant(bitsPerSecond) || !ApplyLineSettings(device, bitsPerSecond) ||
      !SetCommTimeouts(device, &timeouts)) {
    Close();
    lastFailure_ = {OpenProblem::SettingsRefused, 0, std::nullopt};
    return OpenResult::SettingsRefused;
  }
  // The lines are already inactive by the settings above; some drivers (and a
  // pseudo-terminal under Wine) refuse the explicit calls, which is harmless.
  EscapeCommFunction(device, CLRDTR);
  EscapeCommFunction(device, CLRRTS);
  Purge();
  return OpenResult::Opened;
}

std::size_t SerialPort::Write(const void* data, std::size_t length,
                              std::chrono::milliseconds timeout) {
  lastWriteError_ = 0;
  if (handle_ == nullptr) {
    lastWriteError_ = length > 0 ? EBADF : 0;
    return 0;
  }
  const auto deadline = Clock::now() + timeout;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t written = 0;
  while (written < length) {
    const DWORD chunk = static_cast<DWORD>(
        std::min<std::size_t>(length - written, std::numeric_limits<DWORD>::max()));
    const DWORD moved =
        Transfer(Native(handle_), Native(writeEvent_), MillisecondsUntil(deadline),
                 [&](OVERLAPPED* overlapped) {
                   return WriteFile(Native(handle_), bytes + written, chunk, nullptr, overlapped);
                 });
    written += moved;
    if (written < length && (moved == 0 || Clock::now() >= deadline)) {
      lastWriteError_ = Clock::now() >= deadline ? ETIMEDOUT : EIO;
      break;
    }
  }
  return written;
}

std::size_t SerialPort::QueuedCount() const {
  if (handle_ == nullptr) return 0;
  return InputQueued(Native(handle_)).value_or(0) + (hasWaitByte_ ? 1 : 0);
}

std::size_t SerialPort::ReadQueued(void* buffer, std::size_t capacity) {
  if (handle_ == nullptr || capacity == 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t taken = 0;
  if (hasWaitByte_) {
    bytes[taken++] = waitByte_;
    hasWaitByte_ = false;
  }
  const DWORD wanted = static_cast<DWORD>(
      std::min<std::size_t>({InputQueued(Native(handle_)).value_or(0), capacity - taken,
                             std::numeric_limits<DWORD>::max()}));
  if (wanted == 0) return taken;
  // The bytes are queued, so the read ends at once; the limit is only a backstop.
  return taken +
         Transfer(Native(handle_), Native(readEvent_), kQueuedReadLimitMs,
                  [&](OVERLAPPED* overlapped) {
                    return ReadFile(Native(handle_), bytes + taken, wanted, nullptr, overlapped);
                  });
}

void SerialPort::Purge() {
  if (handle_ == nullptr) return;
  hasWaitByte_ = false;
  PurgeComm(Native(handle_), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
}

void SerialPort::DropDtr() {
  if (handle_ != nullptr) EscapeCommFunction(Native(handle_), CLRDTR);  // may be refused: harmless
}

WaitResult SerialPort::WaitForInput(std::optional<std::chrono::milliseconds> timeout) {
  std::optional<Clock::time_point> deadline;
  if (timeout) deadline = Clock::now() + *timeout;

  if (WaitForSingleObject(Native(cancelEvent_), 0) == WAIT_OBJECT_0) return WaitResult::Cancelled;
  if (handle_ == nullptr) {
    return WaitForSingleObject(Native(cancelEvent_), MillisecondsUntil(deadline)) == WAIT_OBJECT_0
               ? WaitResult::Cancelled
               : WaitResult::TimedOut;
  }
  if (hasWaitByte_) return WaitResult::Readable;
  const HANDLE device = Native(handle_);
  const std::optional<DWORD> queued = InputQueued(device);
  if (!queued) return WaitResult::HungUp;
  if (*queued > 0) return WaitResult::Readable;

  OVERLAPPED overlapped{};
  overlapped.hEvent = Native(readEvent_);
  ResetEvent(overlapped.hEvent);
  DWORD woke = WAIT_OBJECT_0 + 1;
  if (!ReadFile(device, &waitByte_, 1, nullptr, &overlapped)) {
    if (GetLastError() != ERROR_IO_PENDING) return WaitResult::HungUp;
    const HANDLE handles[2] = {Native(cancelEvent_), overlapped.hEvent};
    woke = WaitForMultipleObjects(2, handles, FALSE, MillisecondsUntil(deadline));
    // Cancelled or timed out: the read must end before `overlapped` goes away.
    if (woke != WAIT_OBJECT_0 + 1) CancelIoEx(device, &overlapped);
  }
  DWORD moved = 0;
  const bool completed = GetOverlappedResult(device, &overlapped, &moved, TRUE);
  // A byte that came with the cancel or the time-out is kept all the same.
  if (moved == 1) {
    hasWaitByte_ = true;
    return WaitResult::Readable;
  }
  if (woke == WAIT_OBJECT_0) return WaitResult::Cancelled;
  if (woke == WAIT_TIMEOUT) return WaitResult::TimedOut;
  // A read with no time-outs that ends without its byte: the device is gone.
  (void)completed;
  return WaitResult::HungUp;
}

void SerialPort::CancelWait() {
  if (cancelEvent_ != nullptr) SetEvent(Native(cancelEvent_));
}

void SerialPort::Close() {
  if (handle_ == nullptr) return;
  CloseHandle(Native(std::exchange(handle_, nullptr)));
}

}  // namespace platform
