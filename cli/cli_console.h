// SPDX-License-Identifier: MIT
// CliConsole: the adapter's console for the command line (console, flash). The console's
// link (CMonitorLink) writes the adapter's text to a file descriptor as it comes, and
// tells of the line that asks for a firmware image. What reaches the terminal passes
// AdapterToTerminal first (console only; flash echoes raw); a log file gets every byte as it came:
// in the console's mode the chunks as read (NUL included), during a transfer the text the console
// shows. RawTerminal puts the user's terminal in raw mode, can give it back for a while (a prompt,
// a stop) and restores it when it goes out of scope.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>

#include "cli/terminal_text.h"
#include "monitor/core/firmware_block.h"
#include "monitor/core/firmware_transfer.h"
#include "monitor/core/monitor_link.h"
#include "monitor/core/session_log.h"

class CliConsole final : public ConsoleSink {
 public:
  // `outputFd` -1: the text is shown nowhere. `log` null: no log.
  CliConsole(const ProgramState& state, int outputFd, TerminalMode mode = TerminalMode::Raw,
             bool utf8 = false, SessionLog* log = nullptr);
  ~CliConsole() override;

  // Opens the console's link on the current port; false after the window's message.
  bool Open();
  CMonitorLink& Monitor() { return monitor; }

  // The variant of an announcement that has come since the last call, if any.
  std::optional<FirmwareVariant> TakeAnnouncement();
  std::optional<FirmwareVariant> WaitForAnnouncement(
      std::chrono::steady_clock::time_point deadline);
  // When the adapter last wrote something.
  std::chrono::steady_clock::time_point LastText();
  // The output could not take the adapter's text (a closed pipe, a full disk): nothing is
  // shown from then on.
  bool OutputLost();
  // The errno of the first failed log write, 0 while the log is whole; the log stops there.
  int LogError();

  void AdapterText(std::string_view bytes) override;
  void DownloadRequested(Announcement which) override;
  void Received(std::string_view bytes, bool console) override;

 private:
  void Log(std::string_view bytes);

  int outputFd;  // guarded by mutex
  SessionLog* log;
  bool logRaw = false;  // the chunk being handed on went to the log as read (reader thread)
  std::mutex mutex;
  AdapterToTerminal shown;  // guarded by mutex
  std::condition_variable announced;
  std::optional<FirmwareVariant> pending;
  std::chrono::steady_clock::time_point lastText;
  CMonitorLink monitor;  // last: closed before what its reader fills
};

class RawTerminal {
 public:
  // Raw input on `fd` when it is a terminal (output processing kept); nothing otherwise.
  explicit RawTerminal(int fd);
  ~RawTerminal();
  // The settings it found (for a prompt or a stop), and raw mode again.
  void Restore();
  void MakeRaw();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  int fd;
  std::optional<termios> saved;
};

// One line on stderr, drawn over itself: [#####-----]  45%  471000/1048576 bytes
void DrawProgressBar(std::uint64_t remaining, std::uint64_t total);
// How far a transfer came and why it stopped, for text and JSON.
struct TransferFailure {
  std::size_t failedBlock;  // counted from 1
  std::string reason;
};
TransferFailure DescribeFailure(const TransferReport& report, bool hungUp);
// "the transfer stopped at block 2: no acknowledgement within 5 s (1 blocks, 4000 bytes
// acknowledged)".
std::string FailureText(const TransferReport& report, const TransferFailure& failure);
