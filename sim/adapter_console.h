// SPDX-License-Identifier: MIT
// The adapter's own console: lines that are no AT commands. Their characters are echoed
// as they come (backspace rubs one out), and a finished line runs a console command:
//
//   help          the list of console commands
//   ver           the loader's version line
//   download      announces "Download": a firmware image with 8-bit sums and end marker
//   c_download    announces "C_Download": a firmware image with check words
//
// then the prompt. Anything else gets "Unknown command" and the prompt.
#pragma once

#include <string>
#include <string_view>

namespace sim {

inline constexpr std::string_view kConsolePrompt = "\r\nISDN TA> ";

// True once a line can no longer become an AT command ("AT", "at", "A" so far are not).
bool IsConsoleLine(std::string_view line);

struct ConsoleAnswer {
  std::string text;      // what the console prints
  std::string announce;  // "Download" or "C_Download" when the command starts a download
};

ConsoleAnswer RunConsoleCommand(std::string_view line, std::string_view announceSuffix);

// The announcement line of a download.
std::string AnnouncementLine(std::string_view variant, std::string_view suffix);

}  // namespace sim
