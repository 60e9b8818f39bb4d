// SPDX-License-Identifier: MIT
// Windows: the program sets its console to UTF-8 at start, so the texts go as they are.
#include "cli/locale_text.h"

std::string TextForCodeset(std::string_view text, const std::string&) { return std::string(text); }
std::string TextForTerminal(std::string_view text) { return std::string(text); }
std::string TextFor(std::string_view text, platform::UiLanguage, const std::string&) {
  return std::string(text);
}
