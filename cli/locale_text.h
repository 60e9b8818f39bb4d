// SPDX-License-Identifier: MIT
// Messages in the user's language and character set. The program's texts are UTF-8
// Korean. In English (the program's rule: platform/ui_language.h) each Korean message
// comes in its English form, the one the README gives beside it. In Korean a terminal in
// another codeset gets them converted (EUC-KR holds the adapter's Korean messages), and
// one whose codeset cannot hold Hangul (LANG=C, Latin-1) gets the English forms too.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui_language.h"

// `text` in `language` for a terminal of `codeset`.
std::string TextFor(std::string_view text, platform::UiLanguage language,
                    const std::string& codeset);

// `text` in Korean for a terminal of `codeset` (nl_langinfo(CODESET)'s name).
std::string TextForCodeset(std::string_view text, const std::string& codeset);
// In the environment's language, for the current locale's codeset (setlocale(LC_CTYPE,
// "") done by main).
std::string TextForTerminal(std::string_view text);
