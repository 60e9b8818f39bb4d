// SPDX-License-Identifier: MIT
#include "platform/ui_language.h"

#include <cstdlib>

namespace platform {

std::optional<UiLanguage> ParseUiLanguage(std::string_view name) {
  if (name == "ko") return UiLanguage::Korean;
  if (name == "en") return UiLanguage::English;
  return std::nullopt;
}

UiLanguage LanguageOfLocale(std::string_view locale) {
  // The language is what stands before the territory, codeset or modifier.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  if (language.empty() || language == "C" || language == "POSIX" || language == "ko")
    return UiLanguage::Korean;
  return UiLanguage::English;
}

std::optional<std::string> LanguageOption(const std::vector<std::string>& arguments) {
  constexpr std::string_view kOption = "--lang";
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == kOption) return i + 1 < arguments.size() ? arguments[i + 1] : std::string();
    if (argument.starts_with("--lang=")) return argument.substr(kOption.size() + 1);
  }
  return std::nullopt;
}

UiLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup) {
  if (const char* chosen = lookup("QUORVEL_LANG")) {
    if (auto language = ParseUiLanguage(chosen)) return *language;
  }
  std::string_view locale;  // unset: the C locale
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = lookup(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  // As gettext does, LANGUAGE (a list of preferences, the first one speaks) counts only
  // when the messages locale is not C: under C the program is as it always was.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  const bool plainC = language.empty() || language == "C" || language == "POSIX";
  if (const char* preferred = lookup("LANGUAGE"); !plainC && preferred && *preferred != '\0') {
    const std::string_view first(preferred);
    return LanguageOfLocale(first.substr(0, first.find(':')));
  }
  return LanguageOfLocale(locale);
}

UiLanguage LanguageFromEnvironment() {
  return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
