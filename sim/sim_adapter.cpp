// SPDX-License-Identifier: MIT
#include "sim/sim_adapter.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/eintr.h"
#include "platform/pseudo_terminal.h"
#include "sim/adapter_commands.h"
#include "sim/adapter_console.h"
#include "sim/paced_line.h"
#include "sim/reply_schedule.h"

namespace sim {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::array<const char*, 5> kPortNames = {"COM1", "COM2", "COM3", "COM4", "TELNET"};

// A line longer than any command is noise; it is cut so that a stream without line
// ends cannot grow without bound.
constexpr std::size_t kMaxLine = 4096;

fs::path MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvel-sim-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void Signal(int fd) {
  const std::uint64_t one = 1;
  platform::RetryOnEintr([&] { return ::write(fd, &one, sizeof one); });
}

void Drain(int fd) {
  std::uint64_t count;
  platform::RetryOnEintr([&] { return ::read(fd, &count, sizeof count); });
}

}  // namespace

// Readable once an opener of the slave has closed it (inotify, IN_CLOSE_WRITE).
class CloseWatch {
 public:
  explicit CloseWatch(const fs::path& slave) : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd >= 0 && ::inotify_add_watch(fd, slave.c_str(), IN_CLOSE_WRITE) < 0) {
      ::close(std::exchange(fd, -1));
    }
  }
  ~CloseWatch() {
    if (fd >= 0) ::close(fd);
  }
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;
  int Fd() const { return fd; }
  void Drain() {
    alignas(inotify_event) char events[4096];
    while (fd >= 0 && ::read(fd, events, sizeof events) > 0) {
    }
  }

 private:
  int fd;
};

struct PortState {
  std::string name;
  std::unique_ptr<platform::PseudoTerminal> pty;
  std::unique_ptr<CloseWatch> closeWatch;  // on the slave, for the mode a killed opener left
  fs::path link;                           // the ports-directory entry we made
  fs::path slavePath;
  bool isAdapter = false;
  std::string raw;                          // everything received since the start or ClearLog()
  std::string line;                         // the command being collected
  std::size_t echoed = 0;                   // characters of a console line echoed so far
  std::optional<std::size_t> lastLogEntry;  // where a CR's following LF is added
  bool lastEndedWithCr = false;
  ReplySchedule schedule;
  PacedLine toAdapter;  // with Options::paced: bytes still on the wire, each way
  PacedLine fromAdapter{false};
  std::optional<Clock::time_point> pacedBlockedSince;
  std::uint64_t sent = 0;
};

struct SimAdapter::Impl {
  mutable std::mutex mutex;
  std::condition_variable changed;
  Options options;
  fs::path portsDir;
  bool madeDir = false;
  std::vector<PortState> ports;  // built by Start() before the thread runs
  AdapterCommands commands;
  std::vector<Received> log;
  std::vector<std::string> commandLog;
  int replies = 0;  // since Start() or SetOptions(): what dropAfter/hangUpAfter count
  FirmwareReceiver receiver;
  std::vector<FirmwareReceipt> receipts;
  Clock::time_point ackDue{};  // until then the adapter is busy with the last block
  Clock::time_point lastFirmwareByte{};

  std::thread thread;
  int wakeFd = -1;
  bool running = false;
  bool stopRequested = false;
  bool hangUpRequested = false;
  std::optional<Clock::time_point> arrival;  // of the paced bytes being collected

  // --- service thread (mutex held) ---
  void Serve(std::unique_lock<std::mutex>& lock);
  void ReadFrom(PortState& port);
  void Collect(PortState& port, std::string_view chunk);
  Clock::time_point Now() const { return arrival.value_or(Clock::now()); }
  void BindPacing();
  void DeliverPaced(PortState& port, Clock::time_point now);
  bool SendPaced(PortState& port, Clock::time_point now);
  bool AtAdapterSpeed(PortState& port);
  void Send(PortState& port, std::string_view bytes, Clock::duration after = {});
  void ConsoleCharacter(PortState& port, char c);
  void ConsoleLine(PortState& port, const std::string& line);
  void StartDownload(PortState& port, const std::string& variant);
  std::size_t ReceiveFirmware(PortState& port, std::string_view bytes);
  void EndDownload(PortState& port);
  // When the loader gives up on a silent program; nothing while no block has passed yet
  // (the user may still be choosing the file).
  std::optional<Clock::time_point> LoaderDeadline() const;
  void OnCommand(PortState& port, const std::string& line, std::optional<std::uint32_t> speed);
  void QueueReply(PortState& port, const std::string& reply);
  void HangUpPort(PortState& port);
  PortState* AdapterPort();

  void CloseAll();
};

PortState* SimAdapter::Impl::AdapterPort() {
  for (auto& port : ports) {
    if (port.isAdapter) return &port;
  }
  return nullptr;
}

void SimAdapter::Impl::HangUpPort(PortState& port) {
  port.schedule.Clear();
  port.toAdapter.Clear();
  port.fromAdapter.Clear();
  if (port.pty) port.pty->HangUp();
  port.closeWatch.reset();
  // The slave's name may be handed to another terminal now; nobody should open it by us.
  // The entry stays, pointing nowhere: without it the program would fall back to the
  // machine's own /dev/ttyS<n> and send its commands to a real serial port.
  std::error_code ec;
  if (!port.link.empty()) {
    fs::remove(port.link, ec);
    fs::create_symlink(port.link.string() + ".unplugged", port.link, ec);
  }
}

void SimAdapter::Impl::QueueReply(PortState& port, const std::string& reply) {
  const Clock::time_point earliest = Now() + options.replyDelay + options.think;
  const bool hangUpSet = options.hangUpAfter >= 0;
  if (hangUpSet && replies >= options.hangUpAfter) {
    if (options.hangUpMidReply) {
      port.schedule.Add(reply.substr(0, reply.size() / 2), earliest, options.splitReplies,
                        options.splitGap);
    }
    port.schedule.AddHangUp(earliest);
    return;
  }
  port.schedule.Add(reply, earliest, options.splitReplies, options.splitGap);
  ++replies;
  if (hangUpSet && replies >= options.hangUpAfter && !options.hangUpMidReply) {
    port.schedule.AddHangUp(earliest);
  }
}

void SimAdapter::Impl::OnCommand(PortState& port, const std::string& line,
                                 std::optional<std::uint32_t> speed) {
  if (!speed || options.speeds.count(*speed) == 0) return;  // garbage at the wrong speed
  if (port.schedule.HangUpQueued()) return;
  if (options.dropAfter >= 0 && replies >= options.dropAfter) return;
  const std::string key = CommandKey(line);
  auto listed = [&](const std::set<std::string>& keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return CommandKey(k) == key; });
  };
  if (listed(options.silentCommands)) return;
  std::optional<std::string> reply =
      listed(options.errorCommands) ? std::string(kReplyError) : commands.Handle(line, options);
  if (reply) QueueReply(port, *reply);
}

// Cuts the stream into lines at CR or LF. The log keeps each line with its line end
// (a CR's following LF included); empty lines are no commands.
void SimAdapter::Impl::Collect(PortState& port, std::string_view chunk) {
  port.raw.append(chunk);
  while (!chunk.empty()) {
    if (port.isAdapter && receiver.Active()) {
      chunk.remove_prefix(ReceiveFirmware(port, chunk));
      continue;
    }
    const char c = chunk.front();
    chunk.remove_prefix(1);
    if (c != '\r' && c != '\n') {
      if (port.isAdapter && IsConsoleLine(port.line) && (c == '\b' || c == '\x7f')) {
        if (!port.line.empty()) port.line.pop_back();
        port.echoed = std::min(port.echoed, port.line.size());
        if (AtAdapterSpeed(port)) Send(port, "\b \b");
        continue;
      }
      if (port.line.size() < kMaxLine) port.line += c;
      if (port.isAdapter) ConsoleCharacter(port, c);
      continue;
    }
    if (port.line.empty()) {
      if (c == '\n' && port.lastEndedWithCr && port.lastLogEntry) {
        log[*port.lastLogEntry].bytes += c;
      }
      port.lastEndedWithCr = false;
      continue;
    }
    const std::optional<std::uint32_t> speed = port.pty->SlaveSpeed();
    port.lastLogEntry = log.size();
    port.lastEndedWithCr = c == '\r';
    log.push_back({port.name, speed, port.line + c, Now()});
    const std::string line = std::move(port.line);
    port.line.clear();
    port.echoed = 0;
    if (port.isAdapter) {
      commandLog.push_back(line);
      if (IsConsoleLine(line)) {
        ConsoleLine(port, line);
      } else {
        OnCommand(port, line, speed);
      }
    }
  }
}

bool SimAdapter::Impl::AtAdapterSpeed(PortState& port) {
  const std::optional<std::uint32_t> speed = port.pty->SlaveSpeed();
  return speed && options.speeds.count(*speed) != 0;
}

void SimAdapter::Impl::Send(PortState& port, std::string_view bytes, Clock::duration after) {
  port.schedule.Add(std::string(bytes), Now() + after, 0, std::chrono::milliseconds(0));
}

// A console line is echoed once it can no longer be an AT command (those are not echoed).
void SimAdapter::Impl::ConsoleCharacter(PortState& port, char) {
  if (!IsConsoleLine(port.line) || !AtAdapterSpeed(port)) return;
  Send(port, std::string_view(port.line).substr(port.echoed));
  port.echoed = port.line.size();
}

void SimAdapter::Impl::ConsoleLine(PortState& port, const std::string& line) {
  if (!AtAdapterSpeed(port) || port.schedule.HangUpQueued()) return;
  const ConsoleAnswer answer = RunConsoleCommand(line, options.announceSuffix);
  Send(port, "\r\n" + answer.text);
  if (!answer.announce.empty()) StartDownload(port, answer.announce);
}

void SimAdapter::Impl::StartDownload(PortState&, const std::string& variant) {
  receiver.Start(variant);
  receipts.push_back(receiver.Receipt());
  ackDue = {};
  changed.notify_all();
}

std::optional<Clock::time_point> SimAdapter::Impl::LoaderDeadline() const {
  if (!receiver.Active() || receiver.Receipt().blocks == 0) return std::nullopt;
  return std::max(lastFirmwareByte, ackDue) + options.loaderTimeout;
}

std::size_t SimAdapter::Impl::ReceiveFirmware(PortState& port, std::string_view bytes) {
  const Clock::time_point now = Clock::now();
  lastFirmwareByte = now;
  if (now < ackDue) {
    // Still busy with the last block: a real loader loses what comes meanwhile.
    receiver.Receipt().overrunBytes += bytes.size();
    receipts.back() = receiver.Receipt();
    return bytes.size();
  }
  std::size_t consumed = 0;
  const FirmwareReceiver::Event event = receiver.Feed(bytes, consumed);
  switch (event) {
    case FirmwareReceiver::Event::None: break;
    case FirmwareReceiver::Event::BlockPassed:
      switch (options.firmwareAck) {
        case Options::FirmwareAck::Dot:
          Send(port, "." + options.ackTail, options.ackDelay + options.think);
          break;
        case Options::FirmwareAck::Wrong:
          Send(port, "ACK\r\n", options.ackDelay + options.think);
          break;
        case Options::FirmwareAck::None: break;
      }
      ackDue = now + options.ackDelay;
      if (receiver.Receipt().complete) EndDownload(port);
      break;
    case FirmwareReceiver::Event::Complete: EndDownload(port); break;
    case FirmwareReceiver::Event::Failed:
      Send(port, "\r\n" + receiver.Receipt().error + " error" + std::string(kConsolePrompt));
      EndDownload(port);
      break;
  }
  receipts.back() = receiver.Receipt();
  changed.notify_all();
  return consumed;
}

// The image goes to the file the options name; the console then reports and prompts,
// a moment after the last acknowledgement so that the program is back in terminal mode.
void SimAdapter::Impl::EndDownload(PortState& port) {
  const FirmwareReceipt& receipt = receiver.Receipt();
  if (!receipt.complete) return;
  if (!options.imageFile.empty()) {
    std::ofstream out(options.imageFile, std::ios::binary | std::ios::trunc);
    out.write(receipt.image.data(), static_cast<std::streamsize>(receipt.image.size()));
  }
  Send(port,
       "\r\nFirmware received, " + std::to_string(receipt.image.size()) + " bytes" +
           std::string(kConsolePrompt),
       options.ackDelay + std::chrono::milliseconds(200));
}

void SimAdapter::Impl::ReadFrom(PortState& port) {
  char buffer[4096];
  for (;;) {
    const int fd = port.pty->MasterFd();
    ssize_t n = platform::RetryOnEintr([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n > 0) {
      const std::string_view chunk(buffer, static_cast<std::size_t>(n));
      if (options.paced) {
        port.toAdapter.Put(chunk, Clock::now(), port.pty->SlaveSpeed().value_or(0));
      } else {
        Collect(port, chunk);
      }
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // The line is broken (it cannot be while we hold the slave open): stop serving it
    // rather than spin on an endless error.
    HangUpPort(port);
    return;
  }
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one poll over every port and timer
void SimAdapter::Impl::Serve(std::unique_lock<std::mutex>& lock) {
  std::vector<pollfd> fds;
  std::vector<PortState*> polled;
  while (!stopRequested) {
    const Clock::time_point now = Clock::now();
    if (hangUpRequested) {
      if (PortState* adapter = AdapterPort()) HangUpPort(*adapter);
      hangUpRequested = false;
      changed.notify_all();
    }
    std::optional<Clock::time_point> wake = LoaderDeadline();
    if (wake && *wake <= now) {
      receiver.Abandon("timeout");
      receipts.back() = receiver.Receipt();
      if (PortState* adapter = AdapterPort()) {
        Send(*adapter, "\r\ntimeout error" + std::string(kConsolePrompt));
      }
      changed.notify_all();
      continue;
    }
    fds.assign(1, pollfd{wakeFd, POLLIN, 0});
    polled.clear();
    for (auto& port : ports) {
      if (!port.pty || !port.pty->IsOpen()) continue;
      DeliverPaced(port, now);
      if (!port.pty || !port.pty->IsOpen()) continue;
      const platform::PseudoTerminal& pty = *port.pty;
      const PacedLine& outbound = port.fromAdapter;
      if (port.schedule.Flush(pty.MasterFd(), now,
                              [&] { return pty.UnreadBySlave() + outbound.Pending(); })) {
        HangUpPort(port);
        continue;
      }
      const bool pacedBlocked = SendPaced(port, now);
      short events = POLLIN;
      if (port.schedule.WaitingForRoom() || pacedBlocked) events |= POLLOUT;
      auto earliest = [&wake](std::optional<Clock::time_point> next) {
        if (next) wake = wake ? std::min(*wake, *next) : *next;
      };
      earliest(port.schedule.NextWake());
      earliest(port.toAdapter.NextWake(now));
      if (!pacedBlocked) earliest(port.fromAdapter.NextWake(now));
      fds.push_back({port.pty->MasterFd(), events, 0});
      polled.push_back(&port);
      fds.push_back({port.closeWatch ? port.closeWatch->Fd() : -1, POLLIN, 0});
      polled.push_back(&port);
    }
    // To the microsecond: the paced line's schedule is finer than a millisecond.
    timespec timeout{};
    if (wake) {
      const auto left = std::clamp<long long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - Clock::now()).count(), 0,
          60'000'000'000LL);
      timeout = {static_cast<time_t>(left / 1'000'000'000),
                 static_cast<long>(left % 1'000'000'000)};
    }
    lock.unlock();
    int ready = ::ppoll(fds.data(), fds.size(), wake ? &timeout : nullptr, nullptr);
    lock.lock();
    if (ready <= 0) continue;  // time-out or EINTR: the loop head does what is due
    if (fds[0].revents & POLLIN) Drain(wakeFd);
    // Each port has two entries: its master, then its watch on the far end's closing.
    for (std::size_t i = 1; i < fds.size(); ++i) {
      PortState& port = *polled[i - 1];
      if (!port.pty || !port.pty->IsOpen()) continue;
      if (i % 2 == 0) {
        if (fds[i].revents & POLLIN) {
          port.closeWatch->Drain();
          port.pty->FarEndClosed();
        }
        continue;
      }
      if (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) ReadFrom(port);
    }
  }
}

// The bytes the program wrote that have arrived by now, a line at a time, each stamped
// with the arrival of its last byte.
void SimAdapter::Impl::DeliverPaced(PortState& port, Clock::time_point now) {
  for (std::string_view due = port.toAdapter.Due(now); !due.empty();
       due = port.toAdapter.Due(now)) {
    const std::string bytes(due);
    arrival = port.toAdapter.ArrivalOf(bytes.size());
    port.toAdapter.Consume(bytes.size());
    Collect(port, bytes);
    arrival.reset();
    if (!port.pty || !port.pty->IsOpen()) return;
  }
}

// Writes what has crossed the wire by now. True while the program does not read and the
// pseudo-terminal is full; after kGiveUp of that the rest is dropped, as unpaced.
bool SimAdapter::Impl::SendPaced(PortState& port, Clock::time_point now) {
  constexpr auto kGiveUp = std::chrono::seconds(2);
  const int fd = port.pty->MasterFd();
  for (std::string_view due = port.fromAdapter.Due(now); !due.empty();
       due = port.fromAdapter.Due(now)) {
    const ssize_t n = platform::RetryOnEintr([&] { return ::write(fd, due.data(), due.size()); });
    if (n > 0) {
      port.fromAdapter.Consume(static_cast<std::size_t>(n));
      port.sent += static_cast<std::uint64_t>(n);
      port.pacedBlockedSince.reset();
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!port.pacedBlockedSince) port.pacedBlockedSince = now;
      if (now - *port.pacedBlockedSince < kGiveUp) return true;
    }
    port.fromAdapter.Clear();
    port.pacedBlockedSince.reset();
  }
  return false;
}

void SimAdapter::Impl::BindPacing() {
  for (auto& port : ports) {
    if (!options.paced) {
      port.schedule.PaceThrough(nullptr, {});
      continue;
    }
    const platform::PseudoTerminal* pty = port.pty.get();
    port.schedule.PaceThrough(&port.fromAdapter,
                              [pty] { return pty->IsOpen() ? pty->SlaveSpeed().value_or(0) : 0; });
  }
}

void SimAdapter::Impl::CloseAll() {
  std::error_code ec;
  for (auto& port : ports) {
    if (port.pty) port.pty->HangUp();
    if (!port.link.empty()) fs::remove(port.link, ec);
  }
  ports.clear();
}

SimAdapter::SimAdapter(Options options, fs::path portsDir) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (portsDir.empty()) {
    impl_->portsDir = MakeTempDir();
    impl_->madeDir = !impl_->portsDir.empty();
  } else {
    std::error_code ec;
    impl_->madeDir = fs::create_directories(portsDir, ec);
    impl_->portsDir = std::move(portsDir);
  }
}

SimAdapter::~SimAdapter() {
  Stop();
  if (impl_->madeDir) {
    std::error_code ec;
    fs::remove_all(impl_->portsDir, ec);
  }
}

bool SimAdapter::Start() {
  std::unique_lock lock(impl_->mutex);
  if (impl_->running) return true;
  if (impl_->portsDir.empty()) return false;
  for (const char* name : kPortNames) {
    PortState port;
    port.name = name;
    port.isAdapter = impl_->options.adapterPort == name;
    port.pty = std::make_unique<platform::PseudoTerminal>();
    if (!port.pty->IsOpen()) {
      impl_->CloseAll();
      return false;
    }
    port.slavePath = port.pty->SlavePath();
    port.closeWatch = std::make_unique<CloseWatch>(port.slavePath);
    const fs::path link = impl_->portsDir / name;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(link, ec))) fs::remove(link, ec);
    fs::create_symlink(port.slavePath, link, ec);
    if (ec) {
      impl_->CloseAll();
      return false;
    }
    port.link = link;
    impl_->ports.push_back(std::move(port));
  }
  impl_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (impl_->wakeFd < 0) {
    impl_->CloseAll();
    return false;
  }
  impl_->BindPacing();
  impl_->replies = 0;
  impl_->stopRequested = false;
  impl_->running = true;
  impl_->thread = std::thread([impl = impl_.get()] {
    // The paced line wakes at each byte's due time; the kernel's default slack of 50 us
    // per wake-up would add up to more than a short exchange's wire time.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::unique_lock serviceLock(impl->mutex);
    impl->Serve(serviceLock);
  });
  return true;
}

void SimAdapter::Stop() {
  {
    std::unique_lock lock(impl_->mutex);
    if (!impl_->running) return;
    impl_->stopRequested = true;
    Signal(impl_->wakeFd);
  }
  impl_->thread.join();
  std::unique_lock lock(impl_->mutex);
  impl_->running = false;
  impl_->hangUpRequested = false;
  impl_->changed.notify_all();
  ::close(impl_->wakeFd);
  impl_->wakeFd = -1;
  impl_->CloseAll();
}

const fs::path& SimAdapter::PortsDir() const { return impl_->portsDir; }

fs::path SimAdapter::SlavePath(const std::string& port) const {
  std::unique_lock lock(impl_->mutex);
  for (const auto& p : impl_->ports) {
    if (p.name == port) return p.slavePath;
  }
  return {};
}

void SimAdapter::SetOptions(const Options& options) {
  std::unique_lock lock(impl_->mutex);
  const std::string adapterPort = impl_->options.adapterPort;
  impl_->options = options;
  impl_->options.adapterPort = adapterPort;
  impl_->replies = 0;
  impl_->BindPacing();
}

Options SimAdapter::CurrentOptions() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->options;
}

std::vector<Received> SimAdapter::Log() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->log;
}

std::vector<std::string> SimAdapter::Commands() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->commandLog;
}

std::string SimAdapter::RawBytes(const std::string& port) const {
  std::unique_lock lock(impl_->mutex);
  for (const auto& p : impl_->ports) {
    if (p.name == port) return p.raw;
  }
  return {};
}

void SimAdapter::ClearLog() {
  std::unique_lock lock(impl_->mutex);
  impl_->log.clear();
  impl_->commandLog.clear();
  for (auto& port : impl_->ports) {
    port.raw.clear();
    port.lastLogEntry.reset();
    port.lastEndedWithCr = false;
  }
}

std::uint64_t SimAdapter::SentBytes(const std::string& port) const {
  std::unique_lock lock(impl_->mutex);
  for (const auto& p : impl_->ports) {
    if (p.name == port) return p.sent;
  }
  return 0;
}

std::map<std::string, std::string> SimAdapter::Settings() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->commands.Settings().All();
}

void SimAdapter::SetSetting(const std::string& key, const std::string& value) {
  std::unique_lock lock(impl_->mutex);
  impl_->commands.Settings().Put(key, value);
}

std::optional<std::string> SimAdapter::Setting(const std::string& key) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->commands.Settings().Get(key);
}

std::string SimAdapter::ClockDate() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->commands.ClockDate();
}

std::string SimAdapter::ClockTime() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->commands.ClockTime();
}

int SimAdapter::StoreCount() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->commands.StoreCount();
}

int SimAdapter::ResetCount() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->commands.ResetCount();
}

void SimAdapter::Announce(const std::string& variant) {
  std::unique_lock lock(impl_->mutex);
  PortState* adapter = impl_->AdapterPort();
  if (adapter == nullptr || !adapter->pty || !adapter->pty->IsOpen()) return;
  impl_->Send(*adapter, AnnouncementLine(variant, impl_->options.announceSuffix));
  impl_->StartDownload(*adapter, variant);
  Signal(impl_->wakeFd);
}

void SimAdapter::Emit(const std::string& bytes) {
  std::unique_lock lock(impl_->mutex);
  PortState* adapter = impl_->AdapterPort();
  if (adapter == nullptr || !adapter->pty || !adapter->pty->IsOpen()) return;
  impl_->Send(*adapter, bytes);
  Signal(impl_->wakeFd);
}

std::vector<FirmwareReceipt> SimAdapter::Firmware() const {
  std::unique_lock lock(impl_->mutex);
  return impl_->receipts;
}

bool SimAdapter::WaitForFirmware(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(
      lock, timeout, [&] { return !impl_->receipts.empty() && !impl_->receiver.Active(); });
}

void SimAdapter::HangUp() {
  std::unique_lock lock(impl_->mutex);
  if (!impl_->running) {
    if (PortState* adapter = impl_->AdapterPort()) impl_->HangUpPort(*adapter);
    return;
  }
  // The service thread may be inside poll() on this descriptor: it closes it itself.
  impl_->hangUpRequested = true;
  Signal(impl_->wakeFd);
  impl_->changed.wait(lock, [&] { return !impl_->hangUpRequested || !impl_->running; });
}

}  // namespace sim
