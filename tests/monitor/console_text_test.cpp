// SPDX-License-Identifier: MIT
// The console's text page, byte by byte: cursor, wrapping, scrolling, history and the
// scroll bar's rules.
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/console_text.h"

namespace {

// Hands the page one byte at a time; the cast keeps code-page bytes of 0x80 and above from
// reaching AdapterByte as negative values.
void Feed(CConsoleText& text, std::string_view bytes) {
  for (char c : bytes) text.AdapterByte(static_cast<unsigned char>(c));
}

struct PageCase {
  const char* name;
  std::string bytes;
  int columns;
  int rows;
  // Held lines, oldest first; a final line end leaves an empty current line as the last entry.
  std::vector<std::string> lines;  // history, oldest first
  int caretCol;
  int caretRow;
  // After feeding alone the view sits on the newest lines, so topLine must equal this.
  int scrolledLines;
};

class PageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageTest, BytesGiveLinesAndCursor) {
  const PageCase& c = GetParam();
  CConsoleText text;
  text.Reset(c.columns, c.rows);
  Feed(text, c.bytes);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < text.LineCount(); ++i) lines.emplace_back(text.Line(i));
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(text.caretCol(), c.caretCol);
  EXPECT_EQ(text.caretRow(), c.caretRow);
  EXPECT_EQ(text.scrolledLines(), c.scrolledLines);
  EXPECT_EQ(text.topLine(), text.scrolledLines());
}

// A lone CR neither ends nor rewrites the line ("ab\rc" reads "abc", caret 3), backspace
// overwrites the previous cell but never leaves column 0 or its row, and a row filled exactly
// wraps at once, so "abcd" then LF on 4 columns ends on row 2 of three lines.
const PageCase kPageCases[] = {
    {"AbcCrLf", "abc\r\n", 10, 5, {"abc", ""}, 0, 1, 0},
    {"LoneCr", "ab\rc", 10, 5, {"abc"}, 3, 0, 0},
    {"BackspaceAtColumn0", "\b", 10, 5, {""}, 0, 0, 0},
    {"BackspaceBlanksCell", "abc\bd", 10, 5, {"abd"}, 3, 0, 0},
    {"BackspaceAtStartOfSecondRow", "ab\n\b", 10, 5, {"ab", ""}, 0, 1, 0},
    {"FullRowAndLfTakeTwoRows", "abcd\n", 4, 5, {"abcd", "", ""}, 0, 2, 0},
    {"LongLineWraps", "abcdef\n", 4, 5, {"abcd", "ef", ""}, 0, 2, 0},
    {"LastRowLfScrolls", "a\nb\nc\n", 10, 3, {"a", "b", "c", ""}, 0, 2, 1},
    {"FullLastRowScrollsAndKeepsLine", "a\nb\ncdef", 4, 3, {"a", "b", "cdef", ""}, 0, 2, 1},
    {"Download", "Download\r\n", 20, 5, {"Download", ""}, 0, 1, 0},
    {"DownloadPlusOne", "Downloadx\r\n", 20, 5, {"Downloadx", ""}, 0, 1, 0},
    {"LongAnnouncement",
     "Download firmware now, please\r\n",
     40,
     5,
     {"Download firmware now, please", ""},
     0,
     1,
     0},
    {"CDownload", "C_Download\r\n", 20, 5, {"C_Download", ""}, 0, 1, 0},
    {"LowerCaseDownload", "download\r\n", 20, 5, {"download", ""}, 0, 1, 0},
    {"DownloadWithoutLineFeed", "Download", 20, 5, {"Download"}, 8, 0, 0},
    {"WrappedDownload", "Download\n", 8, 5, {"Download", "", ""}, 0, 2, 0},
    {"LongLineOverFourRows", "xxxxDownload\n", 4, 5, {"xxxx", "Down", "load", "", ""}, 0, 4, 0},
    {"KoreanPairTakesTwoCells", "\xB0\xA1!\n", 10, 5, {"\xB0\xA1!", ""}, 0, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Console, PageTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ConsoleText, LastRowPlusOneLineFeedIsTheFirstToScroll) {
  CConsoleText text;
  text.Reset(10, 4);  // lastRow 3
  // Three line ends walk the caret down to the last row without scrolling.
  Feed(text, std::string(3, '\n'));
  EXPECT_EQ(text.scrolledLines(), 0);
  EXPECT_EQ(text.caretRow(), 3);
  // Only a line end on the last row scrolls: one line goes off, topLine follows it, and the caret
  // stays on row 3.
  Feed(text, "\n");
  EXPECT_EQ(text.scrolledLines(), 1);
  EXPECT_EQ(text.topLine(), 1);
  EXPECT_EQ(text.caretRow(), 3);
}

TEST(ConsoleText, TwentyThousandLinesKeepTheNewestTenThousand) {
  CConsoleText text;
  text.Reset(20, 25);
  for (int i = 0; i < 20000; ++i) Feed(text, "line " + std::to_string(i) + "\n");
  EXPECT_EQ(text.LineCount(), 10000u);
  // The current (empty) line is the newest; the line before it is the last one sent.
  EXPECT_EQ(text.Line(text.LineCount() - 2), "line 19999");
  EXPECT_EQ(text.Line(0), "line 10001");
  // Every held line but the 25 on the page lies above it: 10000 minus 25 is 9975.
  EXPECT_EQ(text.scrolledLines(), 10000 - 25);
  EXPECT_EQ(text.caretRow(), 24);
  EXPECT_EQ(text.Row(24), "");
  EXPECT_EQ(text.Row(23), "line 19999");
  // Scroll positions count from the oldest held line, not from the first line ever fed.
  text.Scroll(ScrollRequest::ThumbPosition, 0);
  EXPECT_EQ(text.Row(0), "line 10001");
}

// Scroll bar rules: rows 0..3 (lastRow 3, a page is 3 lines), 10 lines scrolled off.
class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text.Reset(10, 4);
    // Thirteen numbered lines and the empty current line make 14, and 14 minus 4 rows leaves 10
    // above the page.
    for (int i = 0; i < 13; ++i) Feed(text, std::to_string(i) + "\n");
    ASSERT_EQ(text.scrolledLines(), 10);
  }
  CConsoleText text;
};

TEST_F(ScrollTest, LineUpHidesCaretLineDownBackShowsIt) {
  text.Scroll(ScrollRequest::LineUp);
  EXPECT_EQ(text.topLine(), 9);
  EXPECT_TRUE(text.ScrolledBack());
  // While scrolled back one more row is drawn than the page's 4.
  EXPECT_EQ(text.RowsToDraw(), 5);
  text.Scroll(ScrollRequest::LineUp);
  // Each upward request that moves the view adds one to hiddenCaret.
  EXPECT_EQ(text.hiddenCaret(), 2);
  text.Scroll(ScrollRequest::LineDown);
  EXPECT_TRUE(text.ScrolledBack());
  text.Scroll(ScrollRequest::LineDown);
  EXPECT_EQ(text.topLine(), 10);
  EXPECT_FALSE(text.ScrolledBack());
  EXPECT_EQ(text.RowsToDraw(), 4);
  text.Scroll(ScrollRequest::LineDown);  // already at the end: nothing
  EXPECT_EQ(text.topLine(), 10);
}

TEST_F(ScrollTest, PagesStopAtBothEndsAndLandingOnNewestShowsCaret) {
  text.Scroll(ScrollRequest::PageUp);
  // A page is lastRow, 3 lines, so 10 becomes 7; three more go to 4, 1 and then 0, clamped.
  EXPECT_EQ(text.topLine(), 7);
  text.Scroll(ScrollRequest::PageUp);
  text.Scroll(ScrollRequest::PageUp);
  text.Scroll(ScrollRequest::PageUp);
  EXPECT_EQ(text.topLine(), 0);
  text.Scroll(ScrollRequest::PageUp);  // at the top: nothing, not hidden again
  // Four PageUps moved the view and were counted; the fifth, at the top, moved nothing and was
  // not.
  EXPECT_EQ(text.hiddenCaret(), 4);
  text.Scroll(ScrollRequest::PageDown);
  text.Scroll(ScrollRequest::PageDown);
  text.Scroll(ScrollRequest::PageDown);
  // Three PageDowns reach 9, still scrolled back; the fourth would reach 12 and is clamped to 10,
  // the newest.
  EXPECT_EQ(text.topLine(), 9);
  EXPECT_TRUE(text.ScrolledBack());
  text.Scroll(ScrollRequest::PageDown);
  EXPECT_EQ(text.topLine(), 10);
  EXPECT_FALSE(text.ScrolledBack());
}

TEST_F(ScrollTest, ThumbHidesUnlessOnNewestAndOtherRequestsDoNothing) {
  text.Scroll(ScrollRequest::ThumbTrack, 3);
  // ThumbTrack moves the view itself, so row 0 now shows line "3".
  EXPECT_EQ(text.topLine(), 3);
  EXPECT_EQ(text.Row(0), "3");
  text.Scroll(ScrollRequest::Top);
  text.Scroll(ScrollRequest::Bottom);
  text.Scroll(ScrollRequest::EndScroll);
  EXPECT_EQ(text.topLine(), 3);
  text.Scroll(ScrollRequest::ThumbPosition, 10);
  EXPECT_FALSE(text.ScrolledBack());
  text.Scroll(ScrollRequest::ThumbPosition, 99);  // clamped to the range
  EXPECT_EQ(text.topLine(), 10);
}

TEST_F(ScrollTest, AnyCharacterWhileScrolledBackReturnsToNewest) {
  text.Scroll(ScrollRequest::ThumbPosition, 2);
  // A fed byte while scrolled back brings the view to the newest lines, and the byte lands on the
  // caret row.
  Feed(text, "x");
  EXPECT_FALSE(text.ScrolledBack());
  EXPECT_EQ(text.topLine(), 10);
  EXPECT_EQ(text.Row(text.caretRow()), "x");

  text.Scroll(ScrollRequest::LineUp);
  // True when it had to move the view, false when already on the newest lines.
  EXPECT_TRUE(text.ReturnToNewest());  // a typed key
  EXPECT_EQ(text.topLine(), 10);
  EXPECT_FALSE(text.ReturnToNewest());
}

// --- clearing the page and a page of another height ---------------------------------

std::vector<std::string> Rows(const CConsoleText& text) {
  std::vector<std::string> rows;
  for (int row = 0; row <= text.lastRow(); ++row) rows.emplace_back(text.Row(row));
  return rows;
}

// The page goes blank; its lines (a line begun among them) stay in the history, and
// scroll-back and the next lines go on from there.
TEST(ConsoleText, ClearedPageKeepsItsLinesInTheHistory) {
  CConsoleText text;
  text.Reset(10, 3);
  Feed(text, "a\nb\nc\nd\nprompt> ");
  // The page shows c, d and the unfinished prompt; clearing blanks all three rows and puts the
  // caret at column 0 of row 0.
  text.ClearPage();
  EXPECT_EQ(Rows(text), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(text.caretRow(), 0);
  EXPECT_EQ(text.caretCol(), 0);
  EXPECT_EQ(text.topLine(), text.scrolledLines());
  // The unfinished prompt stays held as a finished line, with a new empty current line after it.
  EXPECT_EQ(text.Line(text.LineCount() - 2), "prompt> ");
  Feed(text, "x\ny");
  EXPECT_EQ(Rows(text), (std::vector<std::string>{"x", "y", ""}));
  text.Scroll(ScrollRequest::PageUp);
  EXPECT_TRUE(text.ScrolledBack());
  // Paging up 2 lines puts the lines from before the clear directly above x, so the blanked rows
  // were never added to the history.
  EXPECT_EQ(Rows(text), (std::vector<std::string>{"d", "prompt> ", "x"}));
  text.ClearPage();  // from a scrolled-back view: the newest page is cleared
  EXPECT_FALSE(text.ScrolledBack());
  EXPECT_EQ(Rows(text), (std::vector<std::string>{"", "", ""}));
}

// With the history full, a cleared page's new lines still keep it at 10000 lines, and the
// numbers stay with the lines.
TEST(ConsoleText, ClearedPageWithAFullHistoryStaysWithinIt) {
  CConsoleText text;
  text.Reset(10, 25);
  // 10100 lines fill the 10000-line history before the clear.
  for (int i = 0; i < 10100; ++i) Feed(text, std::to_string(i) + "\n");
  text.ClearPage();
  for (int i = 0; i < 40; ++i) {
    Feed(text, "n" + std::to_string(i) + "\n");
    ASSERT_LE(text.LineCount(), CConsoleText::kHistoryLines);
    // On the cleared page the caret climbs one row per line until the last row, 24, then stays
    // there.
    ASSERT_EQ(text.caretRow(), std::min(i + 1, text.lastRow()));
  }
  // The first held line's number still finds Line(0) after further lines are dropped.
  EXPECT_EQ(text.NumberedLine(text.FirstLineNumber()), text.Line(0));
  EXPECT_EQ(text.Line(text.LineCount() - 2), "n39");
  EXPECT_EQ(text.Row(text.caretRow() - 1), "n39");
}

struct RowsCase {
  const char* name;
  std::string bytes;
  bool clearFirst;
  int rows;
  std::vector<std::string> page;
  int caretRow;
};

class SetRowsTest : public ::testing::TestWithParam<RowsCase> {};

// The columns never change; the newest line stays on the page.
TEST_P(SetRowsTest, PageGetsItsRowsAndKeepsTheNewestLine) {
  const RowsCase& c = GetParam();
  CConsoleText text;
  text.Reset(10, 3);
  Feed(text, c.bytes);
  if (c.clearFirst) text.ClearPage();
  // Taken before SetRows, which must neither add nor drop held lines.
  const std::size_t held = text.LineCount();
  text.SetRows(c.rows);
  EXPECT_EQ(text.columns(), 10);
  EXPECT_EQ(text.lastRow(), c.rows - 1);
  EXPECT_EQ(Rows(text), c.page);
  EXPECT_EQ(text.caretRow(), c.caretRow);
  EXPECT_EQ(text.LineCount(), held);
  EXPECT_EQ(text.topLine(), text.scrolledLines());
  EXPECT_FALSE(text.ScrolledBack());
}

// Growing draws older held lines down onto the page (c, d, e on 3 rows become a to e on 5); if too
// few are held, or the page was part-filled or cleared, the added rows are blank at the bottom;
// shrinking keeps the newest lines with the caret on the bottom row.
const RowsCase kRowsCases[] = {
    {"FullPageGrowsFromTheHistory", "a\nb\nc\nd\ne", false, 5, {"a", "b", "c", "d", "e"}, 4},
    {"FullPageGrowsPastWhatIsHeld", "a\nb\nc\nd", false, 6, {"a", "b", "c", "d", "", ""}, 3},
    {"PartPageGrowsByBlankRows", "a\nb", false, 5, {"a", "b", "", "", ""}, 1},
    {"ClearedPageGrowsByBlankRows", "a\nb\nc\nd\ne", true, 5, {"", "", "", "", ""}, 0},
    {"ShrinkKeepsTheNewestLines", "a\nb\nc", false, 2, {"b", "c"}, 1},
};

INSTANTIATE_TEST_SUITE_P(ConsoleText, SetRowsTest, ::testing::ValuesIn(kRowsCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
