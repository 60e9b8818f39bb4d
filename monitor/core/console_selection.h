// SPDX-License-Identifier: MIT
// ConsoleSelection: the text a user marks on the console's page, without a window.
//
// Points are a line's number (CConsoleText::RowLineNumber, so a selection stays on its
// text while older lines are dropped or the view scrolls) and a cell boundary: column c
// lies before cell c. A press starts a selection in one of three units and a drag
// extends it by that unit, always keeping what the press took:
//
//   Cells   from the boundary pressed to the boundary dragged to (a click alone: empty)
//   Words   whole runs of non-blank cells (a double click)
//   Lines   whole lines (a triple click)
//
// A Korean pair is taken whole when either of its cells is inside. Text() gives UTF-8
// as the page draws it: Korean decoded from the code page, control bytes as spaces,
// lines joined by "\n".
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "monitor/core/console_text.h"

struct ConsolePoint {
  std::uint64_t line = 0;
  int column = 0;
  auto operator<=>(const ConsolePoint&) const = default;
};

class ConsoleSelection {
 public:
  enum class Unit { Cells, Words, Lines };

  void Start(const CConsoleText& text, ConsolePoint at, Unit unit);
  void Extend(const CConsoleText& text, ConsolePoint to);
  void SelectAll(const CConsoleText& text);
  void Clear() { *this = {}; }

  bool Empty() const { return first == last; }
  // Columns [from, to) selected on line `line`; from == to when none.
  std::pair<int, int> ColumnsOn(std::uint64_t line) const;
  std::string Text(const CConsoleText& text) const;

 private:
  // What the unit takes around `at`: [first, last).
  std::pair<ConsolePoint, ConsolePoint> Span(const CConsoleText& text, ConsolePoint at) const;

  Unit unit = Unit::Cells;
  ConsolePoint pressFirst;  // what the press took
  ConsolePoint pressLast;
  ConsolePoint first;  // the selection, first <= last
  ConsolePoint last;
};
