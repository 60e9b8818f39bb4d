// SPDX-License-Identifier: MIT
// Which language the program and the command line speak. Korean is the program's own
// language: it is chosen for a Korean messages locale and under C/POSIX (no locale at
// all); every other language gets English. Without Qt, so that both deliverables
// decide alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class UiLanguage { Korean, English };

// "ko" or "en" (as given to --lang and QUORVEL_LANG); nothing for any other text.
std::optional<UiLanguage> ParseUiLanguage(std::string_view name);

// The language of a locale name such as "ko_KR.UTF-8", "en_GB", "C.UTF-8" or "de".
UiLanguage LanguageOfLocale(std::string_view locale);

// The value given to "--lang X" or "--lang=X" among a command's arguments; nothing when
// the option is absent, an empty text when it has no value.
std::optional<std::string> LanguageOption(const std::vector<std::string>& arguments);

using EnvironmentLookup = std::function<const char*(const char*)>;

// QUORVEL_LANG when it names a language; otherwise the messages locale: LANGUAGE's first
// entry, then the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
// LANGUAGE is passed over, as gettext does, when that locale is C or POSIX (or unset).
UiLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup);
UiLanguage LanguageFromEnvironment();

}  // namespace platform
