// SPDX-License-Identifier: MIT
#include "link/comm_link.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>

namespace {

// Room for the terminating NUL the handlers rely on.
constexpr std::size_t kReadCapacity = kReaderChunkSize - 1;
constexpr auto kWriteTimeout = std::chrono::milliseconds(1000);

// NUL is never part of the adapter's text (its commands and replies are ASCII, its texts
// in a code page without a 0 byte); on a raw line it is what noise or a break reads as.
// It is dropped and every other byte kept in order, in every receive mode: cutting the
// chunk at the NUL instead would lose the text after it, and in a read-out that loss can
// fall on a line boundary where no checksum notices the missing settings. So no handler,
// reply, receive buffer or console ever holds a NUL, and a reader that stops at the first
// NUL sees the same text as one that goes by the length.
std::string_view WithoutNul(char* bytes, std::size_t length) {
  char* end = std::remove(bytes, bytes + length, '\0');
  *end = '\0';  // the buffer keeps room for it
  return {bytes, static_cast<std::size_t>(end - bytes)};
}

}  // namespace

CCommLink::CCommLink() = default;

CCommLink::~CCommLink() { Close(); }

void CCommLink::SetOwner(CLinkOwner* ownerObject) { owner.store(ownerObject); }

void CCommLink::Configure(std::uint32_t portValue, std::uint32_t lineSpeed) {
  portNumber = static_cast<std::uint8_t>(portValue & 0xFFu);
  speed = lineSpeed;
  namedDevice.clear();
}

int CCommLink::OpenAt(std::int32_t portValue, std::int32_t lineSpeed, std::string_view named) {
  Configure(static_cast<std::uint32_t>(portValue), static_cast<std::uint32_t>(lineSpeed));
  namedDevice = named;
  return Open();
}

int CCommLink::Open() {
  // A second Open would leave a reader behind on the old device.
  if (device) CloseDevice();
  hungUp.store(false);
  monitorLineLength = 0;

  const auto path = namedDevice.empty() ? platform::ResolvePortPath(platform::PortName(portNumber))
                                        : std::optional<std::filesystem::path>(namedDevice);
  devicePath = path ? path->string() : std::string();
  if (!path) {
    openFailure = {platform::OpenProblem::NoSuchDevice, ENOENT, std::nullopt};
    return -1;
  }
  const platform::OpenResult result = port.Open(*path, speed);
  openFailure = port.LastOpenFailure();
  switch (result) {
    case platform::OpenResult::Failed: return -1;
    case platform::OpenResult::SettingsRefused: return 0;
    case platform::OpenResult::Opened: break;
  }
  device = true;
  reader = std::jthread([this](std::stop_token stop) { ReaderThread(stop); });
  return 1;
}

bool CCommLink::Write(const void* bytes, std::size_t length) {
  if (!device) {
    writeError = EBADF;
    return false;
  }
  const bool whole = port.Write(bytes, length, kWriteTimeout) == length;
  writeError = whole ? 0 : port.LastWriteError();
  return whole;
}

std::size_t CCommLink::ReadQueued(void* buffer, std::size_t capacity) {
  return device ? port.ReadQueued(buffer, capacity) : 0;
}

int CCommLink::CloseDevice() {
  // The stop token also ends an "Error" box the reader may be showing, so the join
  // below can never wait on the user.
  reader.request_stop();
  port.CancelWait();
  port.DropDtr();
  // No purge here: a write returns once its bytes are queued, not sent, and flushing the
  // output would eat a command written just before the close (the reset is written and
  // closed at once). Input need not be flushed either: the descriptor is closed and the
  // next Open purges.
  // Joined before the device goes: the reader must never read a closed (or reused)
  // descriptor nor deliver into an owner after the exchange has ended.
  if (reader.joinable()) reader.join();
  port.Close();
  device = false;
  return 1;
}

int CCommLink::Close() {
  if (device) CloseDevice();
  return 1;
}

void CCommLink::ReaderThread(std::stop_token stop) {
  std::array<char, kReaderChunkSize> buffer{};
  while (!stop.stop_requested()) {
    switch (port.WaitForInput()) {
      case platform::WaitResult::Readable: break;
      case platform::WaitResult::TimedOut: continue;
      case platform::WaitResult::Cancelled:  // the close; it stays cancelled until Open
        return;
      case platform::WaitResult::HungUp:  // nothing more will come: end, never spin
        hungUp.store(true);
        return;
    }
    // Drain the queue before waiting again so a burst is handed on in few chunks.
    while (!stop.stop_requested()) {
      buffer.fill('\0');
      const std::size_t n = port.ReadQueued(buffer.data(), kReadCapacity);
      if (n == 0) break;
      HandOn(buffer.data(), n, stop);
      // A short read emptied the queue: the next wait says when more has come, without
      // a read that finds nothing.
      if (n < kReadCapacity) break;
    }
    if (receiveMode.load() == kModeConsole) GatherConsoleText(stop);
  }
}

// A line delivers streaming text in small batches (a USB adapter's packet every few ms at
// these rates), and a wake-up of this thread and then of the window per batch costs more
// than the text itself. The first batch goes on at once, so an echo is never late; what
// follows within kConsoleGather waits in the driver's queue and is taken in one read.
// The close ends the pause at once.
void CCommLink::GatherConsoleText(std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any stopped;
  std::unique_lock lock(mutex);
  stopped.wait_for(lock, stop, kConsoleGather, [] { return false; });
}

void CCommLink::HandOn(char* bytes, std::size_t length, std::stop_token stop) {
  if (CLinkOwner* target = owner.load()) {
    if (ConsoleSink* sink = target->Console()) {
      sink->Received(std::string_view(bytes, length), receiveMode.load() == kModeConsole);
    }
  }
  const std::string_view text = WithoutNul(bytes, length);
  if (!text.empty()) Dispatch(text, stop);
  handledBytes.fetch_add(length);
}

std::string CCommLink::PendingReply() const {
  std::lock_guard lock(pendingMutex);
  return pendingReply;
}

std::string CCommLink::UnacknowledgedWords() const {
  std::lock_guard lock(pendingMutex);
  return unacknowledgedWords;
}

void CCommLink::ClearPendingReply() {
  std::lock_guard lock(pendingMutex);
  pendingReply.clear();
  unacknowledgedWords.clear();
  probeScanner.Clear();
}
