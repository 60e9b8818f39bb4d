// SPDX-License-Identifier: MIT
// What the console passes between the adapter and the terminal, byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/shown_text.h"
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
    {{"\xC7", "\xD1"}, "한"},  // a pair split between two reads
    {{"\xC7\xD1\xB1", "\xDB!"}, "한글!"},
    {{"\xC7\r"}, "\\xc7\r"},  // a lead byte without its trail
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

// An 8-bit terminal takes 0x80..0x9F for C1 controls (0x9B is CSI): without UTF-8 no such
// byte passes, whether alone or where a code-page pair would have it.
TEST(AdapterToTerminal, NonUtf8TerminalGetsNoC1Byte) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"\x9B"
       "2J",
       "\\x9b2J"},
      {"\x9B[2J", "\\x9b[2J"},
      {"\xC7\x9B", "\\xc7\\x9b"},
      {"\x81\x41", "\\x81A"},
      {"\xC7\xD1", "\xC7\xD1"},
  };
  for (const auto& c : cases) {
    AdapterToTerminal filter(TerminalMode::Text, false);
    EXPECT_EQ(filter.Feed(c.bytes), c.shown) << testing::PrintToString(c.bytes);
  }
}

// Text from outside in a message: shown, never obeyed, and never cut at a NUL.
TEST(ShownText, ControlBytesShowAsTextAndUtf8Passes) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"0512345678", "0512345678"},
      {"한글 é", "한글 é"},
      {"\x1B]0;owned\x07", "^[]0;owned^G"},
      {"\x1B[2J", "^[[2J"},
      {std::string("12\0"
                   "34",
                   5),
       "12^@34"},
      {"a\r\nb\t", "a^M^Jb^I"},
      {"\xC2\x9B"
       "2J",
       "\\xc2\\x9b2J"},  // C1 CSI written in UTF-8
      {"\x9B"
       "2J",
       "\\x9b2J"},
      {"\xFF\xC7", "\\xff\\xc7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(c.text), c.shown) << testing::PrintToString(c.text);
  }
  EXPECT_EQ(ShownText("ERROR\r\n\x1B[2J", true), "ERROR\r\n^[[2J");
}

TEST(TypedToAdapter, Utf8KeysGoOutInTheCodePage) {
  TypedToAdapter typed(TerminalMode::Text, true);
  EXPECT_EQ(typed.Feed("ver\r"), "ver\r");
  EXPECT_EQ(typed.Feed("\xED\x95"), "");  // the rest of the character has not come
  EXPECT_EQ(typed.Feed("\x9C"
                       "a\x03"),
            "\xC7\xD1"
            "a\x03");
  TypedToAdapter raw(TerminalMode::Raw, true);
  EXPECT_EQ(raw.Feed("\xED\x95\x9C"), "\xED\x95\x9C");
}

}  // namespace
