// SPDX-License-Identifier: MIT
#include "cli/cli_console.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "monitor/core/monitor_messages.h"
#include "platform/eintr.h"

// The monitor link is given this console, so it calls back into Received, AdapterText and
// DownloadRequested, possibly from another thread; the mutex guards what those calls share.
// lastText starts at construction, so silence is measured from here until the first text arrives.
CliConsole::CliConsole(const ProgramState& state, int fd, TerminalMode mode, bool utf8,
                       SessionLog* sessionLog)
    : outputFd(fd),
      log(sessionLog),
      shown(mode, utf8),
      lastText(std::chrono::steady_clock::now()),
      monitor(state, this) {}

// Closes the link first, so it stops calling back into this console before the other members are
// destroyed.
CliConsole::~CliConsole() { monitor.Close(); }

// Only Opened gives true; each failure shows its own box through the current notifier first.
bool CliConsole::Open() {
  switch (monitor.Open()) {
    case CMonitorLink::OpenOutcome::Opened: return true;
    case CMonitorLink::OpenOutcome::LineRefused:
      platform::CurrentNotifier().Show(kLineSettingsRefused);
      return false;
    case CMonitorLink::OpenOutcome::Failed:
      platform::CurrentNotifier().Show(kPortNotOpened);
      return false;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

// A failed write is told once by the console; the session goes on without the log.
void CliConsole::Log(std::string_view bytes) {
  if (log != nullptr) log->Received(bytes);
}

// Remembers whether the latest bytes came from the console. If they did, they are logged raw here
// and AdapterText skips its own logging, so the same bytes are not logged twice.
void CliConsole::Received(std::string_view bytes, bool console) {
  std::lock_guard lock(mutex);
  logRaw = console;
  if (console) Log(bytes);
}

// Output is given up by setting outputFd to -2, the value OutputLost checks. Any other negative
// descriptor means no output at all, which is not a loss.
void CliConsole::AdapterText(std::string_view bytes) {
  std::lock_guard lock(mutex);
  if (!logRaw) Log(bytes);
  // A reader that went away ends the output, not the program (SIGPIPE is ignored).
  if (outputFd >= 0 && !WriteAll(outputFd, shown.Feed(bytes))) outputFd = -2;
  lastText = std::chrono::steady_clock::now();
}

// Only the link's word starts a transfer: text shown after an acknowledgement never does.
void CliConsole::DownloadRequested(Announcement which) {
  // AdapterText locks the same mutex itself, so it runs before the lock is taken here.
  AdapterText("\n");
  std::lock_guard lock(mutex);
  // Only the latest announcement is kept; notify_all wakes a WaitForAnnouncement caller.
  pending =
      which == Announcement::CDownload ? FirmwareVariant::CDownload : FirmwareVariant::Download;
  announced.notify_all();
}

// The exchange clears it, so each announcement is taken only once.
std::optional<FirmwareVariant> CliConsole::TakeAnnouncement() {
  std::lock_guard lock(mutex);
  return std::exchange(pending, std::nullopt);
}

std::optional<FirmwareVariant> CliConsole::WaitForAnnouncement(
    std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex);
  // The predicate also catches an announcement made before the wait began. At the deadline with
  // nothing pending, nullopt comes back.
  announced.wait_until(lock, deadline, [&] { return pending.has_value(); });
  return std::exchange(pending, std::nullopt);
}

bool CliConsole::OutputLost() {
  std::lock_guard lock(mutex);
  return outputFd == -2;
}

// 0 when there is no log.
int CliConsole::LogError() { return log != nullptr ? log->Error() : 0; }

std::chrono::steady_clock::time_point CliConsole::LastText() {
  std::lock_guard lock(mutex);
  return lastText;
}

// saved is set only for a terminal whose attributes could be read; otherwise MakeRaw and Restore
// do nothing.
RawTerminal::RawTerminal(int terminalFd) : fd(terminalFd) {
  termios tio{};
  if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) return;
  saved = tio;
  MakeRaw();
}

void RawTerminal::Restore() {
  if (saved) ::tcsetattr(fd, TCSADRAIN, &*saved);
}

void RawTerminal::MakeRaw() {
  if (!saved) return;
  termios tio = *saved;
  ::cfmakeraw(&tio);
  tio.c_oflag |= OPOST;  // our own messages still end their lines properly
  // TCSADRAIN, not TCSAFLUSH: keys typed ahead are sent, not thrown away.
  ::tcsetattr(fd, TCSADRAIN, &tio);
}

RawTerminal::~RawTerminal() { Restore(); }

// Example: total 1000 and remaining 250 give sent 750, 30 of 40 marks and 75%. The leading \r
// redraws the same line. A total of 0 shows a full bar at 100%.
void DrawProgressBar(std::uint64_t remaining, std::uint64_t total) {
  constexpr int kBarWidth = 40;
  const std::uint64_t sent = total - remaining;
  const int filled = total == 0 ? kBarWidth : static_cast<int>(sent * kBarWidth / total);
  const int percent = total == 0 ? 100 : static_cast<int>(sent * 100 / total);
  std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "] " +
                     std::to_string(percent) + "%  " + std::to_string(sent) + "/" +
                     std::to_string(total) + " bytes";
  if (remaining == 0) line += '\n';
  WriteAll(STDERR_FILENO, line);
}

// The failing block is the one after the last acknowledged, so 3 acknowledged gives block 4. A
// hang-up is reported ahead of a read error, and anything else counts as a timeout.
TransferFailure DescribeFailure(const TransferReport& report, bool hungUp) {
  const std::size_t failedBlock = report.blocksAcknowledged + 1;
  if (hungUp) return {failedBlock, "the line hung up"};
  if (report.outcome == TransferOutcome::ReadError)
    return {failedBlock, "the image file could not be read"};
  return {failedBlock, "no acknowledgement within 5 s"};
}

std::string FailureText(const TransferReport& report, const TransferFailure& failure) {
  return "the transfer stopped at block " + std::to_string(failure.failedBlock) + ": " +
         failure.reason + " (" + std::to_string(report.blocksAcknowledged) + " blocks, " +
         std::to_string(report.bytesAcknowledged) + " bytes acknowledged)";
}
