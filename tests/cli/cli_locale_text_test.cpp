// SPDX-License-Identifier: MIT
// Messages in the terminal's character set: converted where the codeset holds Hangul,
// the English form where it does not, untouched for UTF-8 and for plain ASCII.
#include <gtest/gtest.h>

#include <string>

#include "cli/locale_text.h"

namespace {

// One row for TextForCodeset: the message as UTF-8 text, the codeset name the terminal reports,
// and the exact bytes expected back.
struct CodesetCase {
  const char* name;
  const char* codeset;
  std::string text;
  std::string expected;
};

// Hangul the codeset can hold is re-encoded, so the EUC-KR row expects raw bytes. Under ASCII or
// Latin-1 a known message becomes English, a numbered prefix such as "12." is kept in front of it,
// and a known message inside a longer line is replaced where it stands. Hangul with no English
// form becomes one '?' per character, so "a한b" gives "a?b".
const CodesetCase kCases[] = {
    {"Utf8Unchanged", "UTF-8", "MODEM이 꺼있거나 찾을수가 없습니다.",
     "MODEM이 꺼있거나 찾을수가 없습니다."},
    {"EucKrConverted", "EUC-KR", "포트가 정해져 있지 않습니다.",
     "\xC6\xF7\xC6\xAE\xB0\xA1 \xC1\xA4\xC7\xD8\xC1\xAE \xC0\xD6\xC1\xF6 "
     "\xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9."},
    {"AsciiGetsEnglish", "ANSI_X3.4-1968", "MODEM이 꺼있거나 찾을수가 없습니다.",
     "the adapter is off or cannot be found."},
    {"Latin1GetsEnglish", "ISO-8859-1", "포트가 이미 열려 있거나 올바르지 않습니다.",
     "the port is already open or not valid."},
    {"NumberedWriteFailure", "ANSI_X3.4-1968", "12.TA에 쓸 수가 없습니다.",
     "12.cannot write to the TA."},
    {"InsideALine", "ANSI_X3.4-1968", "cannot read the image 'x' (파일을 찾을수가 없습니다!)",
     "cannot read the image 'x' (file not found!)"},
    {"UnknownKoreanBecomesQuestionMarks", "ANSI_X3.4-1968", "a한b", "a?b"},
    {"AsciiUntouched", "ANSI_X3.4-1968", "no answer at 9600 bit/s", "no answer at 9600 bit/s"},
};

class CodesetTest : public ::testing::TestWithParam<CodesetCase> {};

TEST_P(CodesetTest, MessageFitsTheTerminal) {
  const CodesetCase& c = GetParam();
  EXPECT_EQ(TextForCodeset(c.text, c.codeset), c.expected);
}

// Each row's name becomes the test's name, so it holds only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CodesetTest, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

namespace {

// In English every known Korean message has its English form whatever the codeset; in
// Korean the codeset decides, as above.
struct LanguageCase {
  const char* name;
  platform::UiLanguage language;
  const char* codeset;
  std::string text;
  std::string expected;
};

// The language is weighed before the codeset: English translates known messages even under UTF-8
// and EUC-KR, and leaves other non-ASCII text such as 'é' as it is; Korean keeps Hangul under
// UTF-8 and falls back to English under ASCII.
const LanguageCase kLanguageCases[] = {
    {"EnglishUnderUtf8", platform::UiLanguage::English, "UTF-8",
     "MODEM이 꺼있거나 찾을수가 없습니다.", "the adapter is off or cannot be found."},
    {"EnglishKeepsOtherUtf8", platform::UiLanguage::English, "UTF-8",
     "cannot read the image 'é' (파일을 찾을수가 없습니다!)",
     "cannot read the image 'é' (file not found!)"},
    {"EnglishUnderEucKr", platform::UiLanguage::English, "EUC-KR", "3.TA에 쓸 수가 없습니다.",
     "3.cannot write to the TA."},
    {"KoreanUnderUtf8", platform::UiLanguage::Korean, "UTF-8", "포트가 정해져 있지 않습니다.",
     "포트가 정해져 있지 않습니다."},
    {"KoreanUnderAsciiIsEnglish", platform::UiLanguage::Korean, "ANSI_X3.4-1968",
     "포트가 정해져 있지 않습니다.", "no port is set."},
};

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, MessageInTheLanguage) {
  const LanguageCase& c = GetParam();
  // The same comparison as MessageFitsTheTerminal, with the language as one more input to TextFor.
  EXPECT_EQ(TextFor(c.text, c.language, c.codeset), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageTest, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
