// SPDX-License-Identifier: MIT
// What the console passes between the adapter and the terminal, byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/terminal_text.h"

namespace {

struct ShownCase {
  std::vector<std::string> reads;  // the adapter's bytes as they came, read by read
  std::string shown;               // on a UTF-8 terminal
};

const ShownCase kShown[] = {
    {{"ISDN TA> ver\r\n\tx\by"}, "ISDN TA> ver\r\n\tx\by"},
    {{"\x1B]0;title\x07"}, "^[]0;title^G"},
    {{"\x1B[?1049h"}, "^[[?1049h"},
    {{"\x1B]52;c;aGk=\x07"}, "^[]52;c;aGk=^G"},
    {{"\x1B[6n\x1B[c"}, "^[[6n^[[c"},
    {{std::string("a\0b", 3), "\x7F\x0C"}, "a^@b^?^L"},
    {{"\xC7\xD1\xB1\xDB"}, "한글"},
    {{"\xC7", "\xD1"}, "한"},           // a pair split between two reads
    {{"\xC7\xD1\xB1", "\xDB!"}, "한글!"},
    {{"\xC7\r"}, "\\xc7\r"},            // a lead byte without its trail
    {{"\x80\xFF"}, "\\x80\\xff"},
};

TEST(AdapterToTerminal, TextModeShowsControlsAndKoreanAsText) {
  for (const ShownCase& c : kShown) {
    AdapterToTerminal filter(TerminalMode::Text, true);
    std::string shown;
    for (const std::string& read : c.reads) shown += filter.Feed(read);
    EXPECT_EQ(shown, c.shown) << testing::PrintToString(c.reads);
  }
}

TEST(AdapterToTerminal, RawModeAndNonUtf8TerminalPassTheCodePage) {
  AdapterToTerminal raw(TerminalMode::Raw, true);
  EXPECT_EQ(raw.Feed("\x1B[6n\xC7\xD1"), "\x1B[6n\xC7\xD1");
  AdapterToTerminal korean(TerminalMode::Text, false);
  std::string shown = korean.Feed("\xC7");
  shown += korean.Feed("\xD1\x1B");
  EXPECT_EQ(shown, "\xC7\xD1^[");
}

TEST(TypedToAdapter, Utf8KeysGoOutInTheCodePage) {
  TypedToAdapter typed(TerminalMode::Text, true);
  EXPECT_EQ(typed.Feed("ver\r"), "ver\r");
  EXPECT_EQ(typed.Feed("\xED\x95"), "");  // the rest of the character has not come
  EXPECT_EQ(typed.Feed("\x9C" "a\x03"), "\xC7\xD1" "a\x03");
  TypedToAdapter raw(TerminalMode::Raw, true);
  EXPECT_EQ(raw.Feed("\xED\x95\x9C"), "\xED\x95\x9C");
}

}  // namespace
