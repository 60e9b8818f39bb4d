// SPDX-License-Identifier: MIT
// CliConsole: the adapter's console for the command line (console, flash). The console's
// link (CMonitorLink) writes the adapter's text to a file descriptor as it comes, and the
// same text page as the window's (CConsoleText) watches it for the line that asks for a
// firmware image. RawTerminal puts the user's terminal in raw mode and restores it when it
// goes out of scope.
#pragma once

#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>

#include "monitor/core/console_text.h"
#include "monitor/core/firmware_block.h"
#include "monitor/core/monitor_link.h"

class CliConsole final : public ConsoleSink {
 public:
  explicit CliConsole(int outputFd);
  ~CliConsole() override;

  // Opens the console's link on the current port; false after the window's message.
  bool Open();
  CMonitorLink& Monitor() { return monitor; }

  // The variant of an announcement that has come since the last call, if any.
  std::optional<FirmwareVariant> TakeAnnouncement();
  std::optional<FirmwareVariant> WaitForAnnouncement(std::chrono::steady_clock::time_point deadline);
  // When the adapter last wrote something.
  std::chrono::steady_clock::time_point LastText();

  void AdapterText(std::string_view bytes) override;
  void DownloadRequested() override;

 private:
  const int outputFd;
  std::mutex mutex;
  std::condition_variable announced;
  CConsoleText text;
  std::optional<FirmwareVariant> pending;
  std::chrono::steady_clock::time_point lastText;
  CMonitorLink monitor{this};  // last: closed before what its reader fills
};

class RawTerminal {
 public:
  // Raw input on `fd` when it is a terminal (output processing kept); nothing otherwise.
  explicit RawTerminal(int fd);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  int fd;
  std::optional<termios> saved;
};

// Writes all of `bytes` to `fd` (EINTR and partial writes handled).
void WriteAll(int fd, std::string_view bytes);
