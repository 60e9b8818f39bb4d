// SPDX-License-Identifier: MIT
#include "sim/adapter_console.h"

#include <algorithm>
#include <cctype>

namespace sim {

namespace {

// Compares letters without regard to case; the cast to unsigned char keeps bytes above 0x7F from
// reaching toupper as negative values.
bool SameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// A line stays a possible AT command while it is empty, just "A", or starts with "AT" in any case:
// "a" gives false, "ab" true, and "help" true from its first letter on.
bool IsConsoleLine(std::string_view line) {
  if (line.empty()) return false;
  if (!SameLetter(line[0], 'A')) return true;
  return line.size() >= 2 && !SameLetter(line[1], 'T');
}

std::string AnnouncementLine(std::string_view variant, std::string_view suffix) {
  return std::string(variant) + std::string(suffix) + "\r\n";
}

// Matching ignores case, but an unknown command is quoted as typed; only the download commands
// fill `announce`, and their text carries no prompt.
ConsoleAnswer RunConsoleCommand(std::string_view line, std::string_view announceSuffix) {
  const std::string command = Lower(line);
  if (command == "download") return {AnnouncementLine("Download", announceSuffix), "Download"};
  if (command == "c_download") {
    return {AnnouncementLine("C_Download", announceSuffix), "C_Download"};
  }
  if (command == "help") {
    return {
        "help        this list\r\n"
        "ver         loader version\r\n"
        "download    load firmware (8-bit sum, end marker)\r\n"
        "c_download  load firmware (check word)" +
            std::string(kConsolePrompt),
        {}};
  }
  if (command == "ver") return {"Quorvel simulated TA loader 1" + std::string(kConsolePrompt), {}};
  return {"Unknown command: " + std::string(line) + std::string(kConsolePrompt), {}};
}

}  // namespace sim
