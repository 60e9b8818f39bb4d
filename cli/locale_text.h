// SPDX-License-Identifier: MIT
// Messages in the user's character set. The program's texts are UTF-8; a terminal in
// another codeset gets them converted (EUC-KR holds the adapter's Korean messages), and
// one whose codeset cannot hold Hangul (LANG=C, Latin-1) gets each Korean message in
// its English form, the one the README gives beside it.
#pragma once

#include <string>
#include <string_view>

// `text` for a terminal of `codeset` (nl_langinfo(CODESET)'s name).
std::string TextForCodeset(std::string_view text, const std::string& codeset);
// For the current locale's codeset (setlocale(LC_CTYPE, "") done by main).
std::string TextForTerminal(std::string_view text);
