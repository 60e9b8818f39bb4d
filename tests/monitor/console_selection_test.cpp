// SPDX-License-Identifier: MIT
// Selecting the console's text: each unit of a press and a drag, Korean pairs, lines held
// past the history's end, and the console's own notes on lines of their own.
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/console_selection.h"
#include "monitor/core/console_text.h"

namespace {

using Unit = ConsoleSelection::Unit;

// Line 1 holds 한글 (C7D1 B1DB) in cells 0..3; line 3 a bell byte.
CConsoleText SamplePage() {
  CConsoleText text;
  // 20 columns by 10 rows, so none of the sample lines wraps.
  text.Reset(20, 10);
  text.Feed("ver 1.2  ok\r\n\xC7\xD1\xB1\xDB abc\r\nlast\r\nbell\x07!");
  return text;
}

struct SelectCase {
  const char* name;
  Unit unit;
  // A ConsolePoint is {line, cell}; a Cells range runs from press to drag in either order and ends
  // before the later cell, so {0,7} to {0,4} takes cells 4 to 6, "1.2".
  ConsolePoint press;
  ConsolePoint dragTo;
  // Expected in UTF-8 although the page holds code-page bytes; lines are joined by a newline.
  const char* text;  // UTF-8
};

// A range touching half of a Korean pair takes the whole pair, cells past a line's end add
// nothing, Words widens both ends to whole words (the dots of "1.2" stay inside one), and Lines
// widens to whole lines.
const SelectCase kSelectCases[] = {
    {"ClickAloneSelectsNothing", Unit::Cells, {0, 2}, {0, 2}, ""},
    {"DragOverCells", Unit::Cells, {0, 0}, {0, 3}, "ver"},
    {"DragBackwards", Unit::Cells, {0, 7}, {0, 4}, "1.2"},
    {"DragAcrossLines", Unit::Cells, {0, 9}, {1, 2}, "ok\n한"},
    {"HalfAPairTakesThePair", Unit::Cells, {1, 1}, {1, 3}, "한글"},
    {"PastTheLineEnd", Unit::Cells, {2, 2}, {2, 15}, "st"},
    {"ControlByteAsSpace", Unit::Cells, {3, 0}, {3, 6}, "bell !"},
    {"DoubleClickWord", Unit::Words, {0, 5}, {0, 5}, "1.2"},
    {"DoubleClickKorean", Unit::Words, {1, 1}, {1, 1}, "한글"},
    {"DoubleClickBlank", Unit::Words, {0, 8}, {0, 8}, " "},
    {"WordsDragged", Unit::Words, {0, 1}, {1, 6}, "ver 1.2  ok\n한글 abc"},
    {"WordsDraggedBack", Unit::Words, {1, 5}, {0, 10}, "ok\n한글 abc"},
    {"TripleClickLine", Unit::Lines, {1, 3}, {1, 3}, "한글 abc"},
    {"LinesDragged", Unit::Lines, {0, 2}, {2, 0}, "ver 1.2  ok\n한글 abc\nlast"},
};

class SelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectTest, PressAndDragGiveText) {
  const SelectCase& c = GetParam();
  const CConsoleText text = SamplePage();
  ConsoleSelection selection;
  selection.Start(text, c.press, c.unit);
  selection.Extend(text, c.dragTo);
  EXPECT_EQ(selection.Text(text), c.text);
  // Empty must agree with the text, so a Cells click without a drag selects nothing.
  EXPECT_EQ(selection.Empty(), std::string(c.text).empty());
}

INSTANTIATE_TEST_SUITE_P(Console, SelectTest, ::testing::ValuesIn(kSelectCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ConsoleSelection, SelectAllTakesEveryLineHeld) {
  const CConsoleText text = SamplePage();
  ConsoleSelection selection;
  selection.SelectAll(text);
  // No newline follows the last line, and the bell byte reads as a space.
  EXPECT_EQ(selection.Text(text), "ver 1.2  ok\n한글 abc\nlast\nbell !");
  selection.Clear();
  EXPECT_TRUE(selection.Empty());
  EXPECT_EQ(selection.Text(text), "");
}

TEST(ConsoleSelection, StaysOnItsLineWhileOlderLinesGo) {
  CConsoleText text;
  text.Reset(20, 5);
  text.Feed("first\r\nkeep me\r\n");
  ConsoleSelection selection;
  selection.Start(text, {1, 0}, Unit::Lines);
  for (int i = 0; i < static_cast<int>(CConsoleText::kHistoryLines) - 2; ++i) text.Feed("x\n");
  EXPECT_EQ(text.FirstLineNumber(), 1u);  // "first" is gone
  // The selection keeps its line number rather than a history index, so it still finds "keep me"
  // though it is now at Line(0).
  EXPECT_EQ(selection.Text(text), "keep me");
  EXPECT_EQ(selection.ColumnsOn(1).first, 0);
  text.Feed("x\n");
  EXPECT_EQ(selection.Text(text), "");  // its line is gone too
}

TEST(ConsoleSelection, RowsMapToLineNumbersWhileScrolledBack) {
  CConsoleText text;
  // Six numbered lines and the empty current line make seven, so the 3-row page shows "4", "5" and
  // the empty line.
  text.Reset(10, 3);
  for (int i = 0; i < 6; ++i) text.Feed(std::to_string(i) + "\n");
  EXPECT_EQ(text.NumberedLine(text.RowLineNumber(0)), "4");
  text.Scroll(ScrollRequest::ThumbPosition, 0);
  EXPECT_EQ(text.NumberedLine(text.RowLineNumber(0)), "0");
  EXPECT_EQ(text.NumberedLine(text.RowLineNumber(2)), "2");
}

struct NoteCase {
  const char* name;
  std::string before;
  int columns;
  std::vector<std::string> lines;
  std::vector<bool> notes;
};

// A note starts a line of its own unless the current line is already empty, wraps at the column
// width with each of its rows marked, and is followed by a fresh unmarked line; at exactly 9
// columns it fills one row with no blank wrapped row after it.
const NoteCase kNoteCases[] = {
    {"AfterText", "abc", 20, {"abc", "*** x ***", ""}, {false, true, false}},
    {"AtLineStart", "abc\n", 20, {"abc", "*** x ***", ""}, {false, true, false}},
    {"Wrapped", "", 5, {"*** x", " ***", ""}, {true, true, false}},
    {"ExactlyFull", "", 9, {"*** x ***", ""}, {true, false}},
};

class NoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteTest, NoteTakesLinesOfItsOwn) {
  const NoteCase& c = GetParam();
  CConsoleText text;
  text.Reset(c.columns, 10);
  text.Feed(c.before);
  text.Note("*** x ***");
  std::vector<std::string> lines;
  std::vector<bool> notes;
  for (std::size_t i = 0; i < text.LineCount(); ++i) {
    lines.emplace_back(text.Line(i));
    // IsNote takes a line number, so each history index is offset by the first held line's number.
    notes.push_back(text.IsNote(text.FirstLineNumber() + i));
  }
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(notes, c.notes);
  EXPECT_EQ(text.caretCol(), 0);
  text.Feed("next");
  EXPECT_FALSE(text.IsNote(text.FirstLineNumber() + text.LineCount() - 1));
}

INSTANTIATE_TEST_SUITE_P(Console, NoteTest, ::testing::ValuesIn(kNoteCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
