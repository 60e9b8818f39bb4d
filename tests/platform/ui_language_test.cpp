// SPDX-License-Identifier: MIT
// The language the program and the command line speak, from the environment and --lang.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui_language.h"

namespace {

using platform::UiLanguage;

// One row holds a test name, the variables the lookup will report, and the language expected from
// them.
struct EnvironmentCase {
  const char* name;
  std::map<std::string, std::string> variables;
  UiLanguage expected;
};

// The table sets the order of choice. QUORVEL_LANG set to en or ko wins. Otherwise LC_ALL comes
// first, then LC_MESSAGES, then LANG, and an empty value counts as unset. LANGUAGE's first entry
// applies only when that locale is set and is not C or POSIX. Unset, C, POSIX and ko locales give
// Korean, and any other language gives English.
const EnvironmentCase kCases[] = {
    {"NothingSetIsC", {}, UiLanguage::Korean},
    {"KoreanLang", {{"LANG", "ko_KR.UTF-8"}}, UiLanguage::Korean},
    {"KoreanEucKr", {{"LANG", "ko_KR.EUC-KR"}}, UiLanguage::Korean},
    {"CLocale", {{"LANG", "C"}}, UiLanguage::Korean},
    {"CUtf8", {{"LANG", "C.UTF-8"}}, UiLanguage::Korean},
    {"Posix", {{"LC_ALL", "POSIX"}}, UiLanguage::Korean},
    {"EnglishLang", {{"LANG", "en_US.UTF-8"}}, UiLanguage::English},
    {"GermanIsEnglish", {{"LANG", "de_DE.UTF-8"}}, UiLanguage::English},
    {"LcAllBeforeLang", {{"LC_ALL", "ko_KR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, UiLanguage::Korean},
    {"LcMessagesBeforeLang",
     {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "ko_KR.UTF-8"}},
     UiLanguage::English},
    {"LcAllBeforeLcMessages",
     {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "ko_KR.UTF-8"}},
     UiLanguage::English},
    {"EmptyIsUnset", {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, UiLanguage::English},
    {"LanguageFirst", {{"LANGUAGE", "ko:en"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Korean},
    {"LanguageFirstEntry",
     {{"LANGUAGE", "en_GB:ko"}, {"LANG", "ko_KR.UTF-8"}},
     UiLanguage::English},
    {"LanguageIgnoredUnderC", {{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}}, UiLanguage::Korean},
    {"LanguageIgnoredUnset", {{"LANGUAGE", "en"}}, UiLanguage::Korean},
    {"QuorvelLangEnglish", {{"QUORVEL_LANG", "en"}, {"LANG", "ko_KR.UTF-8"}}, UiLanguage::English},
    {"QuorvelLangKorean", {{"QUORVEL_LANG", "ko"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Korean},
    {"QuorvelLangUnknownIgnored",
     {{"QUORVEL_LANG", "fr"}, {"LANG", "en_US.UTF-8"}},
     UiLanguage::English},
};

class EnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentTest, ChoosesTheLanguage) {
  const EnvironmentCase& c = GetParam();
  // The lookup stands in for getenv. Names missing from the row give nullptr, so the real
  // environment is never read or changed.
  const auto lookup = [&c](const char* name) -> const char* {
    const auto found = c.variables.find(name);
    return found == c.variables.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(platform::LanguageFromEnvironment(lookup), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EnvironmentTest, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// "--lang value" and "--lang=value" both read the value. A trailing --lang with nothing after it
// gives an empty string, while no option at all gives nullopt. ParseUiLanguage accepts only the
// codes en and ko.
TEST(UiLanguageOption, ReadsBothSpellings) {
  EXPECT_EQ(platform::LanguageOption({"quorvel", "--lang", "en"}), "en");
  EXPECT_EQ(platform::LanguageOption({"quorvel", "-automation", "--lang=ko"}), "ko");
  EXPECT_EQ(platform::LanguageOption({"quorvel", "--lang"}), "");
  EXPECT_EQ(platform::LanguageOption({"quorvel", "-automation"}), std::nullopt);
  EXPECT_EQ(platform::ParseUiLanguage("en"), UiLanguage::English);
  EXPECT_EQ(platform::ParseUiLanguage("ko"), UiLanguage::Korean);
  EXPECT_EQ(platform::ParseUiLanguage("english"), std::nullopt);
}

}  // namespace
