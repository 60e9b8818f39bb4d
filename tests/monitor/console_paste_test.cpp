// SPDX-License-Identifier: MIT
// What a paste sends and when it is asked about first.
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/console_paste.h"

namespace {

// One row of the paste table: the clipboard text, the bytes expected to be sent, and the two flags
// whose OR decides whether the user is asked first.
struct PasteCase {
  const char* name;
  std::string text;  // UTF-8, as the clipboard holds it
  // Expected bytes in the console's code page; LF, CR LF and a lone CR each become a single CR,
  // and a character the code page lacks is dropped.
  std::string bytes;
  // Set only when the bytes sent pass 4096; exactly 4096 does not ask.
  bool tooLong;
  // Tab, escape and DEL set it; CR and LF, which become line ends, do not.
  bool controls;
};

const PasteCase kPasteCases[] = {
    {"Plain", "ver", "ver", false, false},
    {"LineFeedIsEnter", "ver\nhelp\n", "ver\rhelp\r", false, false},
    {"CrLfIsOneEnter", "ver\r\nhelp\r\n", "ver\rhelp\r", false, false},
    {"LoneCrIsEnter", "a\rb", "a\rb", false, false},
    {"EmptyLinesKept", "a\n\nb", "a\r\rb", false, false},
    {"KoreanInTheCodePage", "한글 ok", "\xC7\xD1\xB1\xDB ok", false, false},
    {"OutsideTheCodePageLeftOut",
     "a\xF0\x9F\x98\x80"
     "b",
     "ab", false, false},
    {"TabAsks", "a\tb", "a\tb", false, true},
    {"EscapeAsks", "\x1B[A", "\x1B[A", false, true},
    {"DeleteAsks", "a\x7F", "a\x7F", false, true},
    {"FourKilobytesDoNotAsk", std::string(4096, 'x'), std::string(4096, 'x'), false, false},
    {"OverFourKilobytesAsks", std::string(4097, 'x'), std::string(4097, 'x'), true, false},
    // 2048 CR LF pairs send 2048 bytes: 4096 in all, not over.
    {"CrLfCountedAsSent",
     [] {
       std::string text;
       // 2048 copies of x CR LF are 6144 clipboard bytes but only 4096 sent, so the limit is
       // counted on what is sent and tooLong stays false.
       for (int i = 0; i < 2048; ++i) text += "x\r\n";
       return text;
     }(),
     [] {
       std::string bytes;
       for (int i = 0; i < 2048; ++i) bytes += "x\r";
       return bytes;
     }(),
     false, false},
};

class PasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteTest, TextGivesBytesAndQuestion) {
  const PasteCase& c = GetParam();
  const PasteBytes paste = PrepareConsolePaste(c.text);
  EXPECT_EQ(paste.bytes, c.bytes);
  EXPECT_EQ(paste.tooLong, c.tooLong);
  EXPECT_EQ(paste.controls, c.controls);
  EXPECT_EQ(paste.Ask(), c.tooLong || c.controls);
}

INSTANTIATE_TEST_SUITE_P(Console, PasteTest, ::testing::ValuesIn(kPasteCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
