// SPDX-License-Identifier: MIT
#include "monitor/core/console_selection.h"

#include <algorithm>
#include <limits>

#include "monitor/core/cp949.h"

namespace {

// Lies beyond every column, so a span ending here covers a line of any length.
constexpr int kLineEnd = std::numeric_limits<int>::max();

// Only single-width cells can be blank: a space or a control byte; a wide pair never is.
bool Blank(const ConsoleCell& cell) {
  return cell.width == 1 &&
         (cell.bytes[0] == ' ' || static_cast<unsigned char>(cell.bytes[0]) < 0x20);
}

bool Printable(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

std::pair<ConsolePoint, ConsolePoint> ConsoleSelection::Span(const CConsoleText& text,
                                                             ConsolePoint at) const {
  switch (unit) {
    case Unit::Cells: return {at, at};
    case Unit::Lines: return {{at.line, 0}, {at.line, kLineEnd}};
    case Unit::Words: break;
  }
  // The run of non-blank cells around the cell at the point; a blank alone is its own word.
  const std::vector<ConsoleCell> cells = SplitCells(text.NumberedLine(at.line));
  // The first cell whose right edge passes the column, i.e. the cell the boundary falls in: for a
  // pair on columns 4–5, column 5 finds the pair.
  const auto under = std::find_if(cells.begin(), cells.end(), [&](const ConsoleCell& cell) {
    return static_cast<int>(cell.column + cell.width) > at.column;
  });
  // Past the line's text the word is the single empty cell at the point.
  if (under == cells.end()) return {at, {at.line, at.column + 1}};
  auto from = under;
  auto to = under + 1;
  if (!Blank(*under)) {
    while (from != cells.begin() && !Blank(*(from - 1))) --from;
    while (to != cells.end() && !Blank(*to)) ++to;
  }
  // The span ends at the last cell's right edge, so a pair at the end of the run is taken whole.
  const ConsoleCell& end = *(to - 1);
  return {{at.line, static_cast<int>(from->column)},
          {at.line, static_cast<int>(end.column + end.width)}};
}

void ConsoleSelection::Start(const CConsoleText& text, ConsolePoint at, Unit startUnit) {
  unit = startUnit;
  std::tie(pressFirst, pressLast) = Span(text, at);
  first = pressFirst;
  last = pressLast;
}

void ConsoleSelection::Extend(const CConsoleText& text, ConsolePoint to) {
  const auto [toFirst, toLast] = Span(text, to);
  // The union of the press's span and the span dragged to: with a word pressed at 10–15, a drag to
  // column 3 of that line selects from the word around column 3 to 15.
  first = std::min(pressFirst, toFirst);
  last = std::max(pressLast, toLast);
}

void ConsoleSelection::SelectAll(const CConsoleText& text) {
  unit = Unit::Lines;
  pressFirst = first = {text.FirstLineNumber(), 0};
  pressLast = last = {text.FirstLineNumber() + text.LineCount() - 1, kLineEnd};
}

std::pair<int, int> ConsoleSelection::ColumnsOn(std::uint64_t line) const {
  if (Empty() || line < first.line || line > last.line) return {0, 0};
  return {line == first.line ? first.column : 0, line == last.line ? last.column : kLineEnd};
}

std::string ConsoleSelection::Text(const CConsoleText& text) const {
  if (Empty()) return {};
  // Gathered in the code page and decoded once: a conversion per character would cost
  // a converter each on a long selection.
  std::string bytes;
  // Lines already dropped from the history are skipped, and no "\n" is written for them.
  const std::uint64_t held = std::max(first.line, text.FirstLineNumber());
  for (std::uint64_t line = held; line <= last.line; ++line) {
    const std::string_view row = text.NumberedLine(line);
    if (line > held) bytes += '\n';
    const auto [from, to] = ColumnsOn(line);
    for (const ConsoleCell& cell : SplitCells(row)) {
      const int column = static_cast<int>(cell.column);
      // A cell is taken when it overlaps [from, to), so a pair with only one of its cells inside
      // is taken whole.
      if (column >= to || column + static_cast<int>(cell.width) <= from) continue;
      if (cell.width == 2) {
        bytes.append(cell.bytes);
      } else {
        const auto byte = static_cast<unsigned char>(cell.bytes[0]);
        bytes += Printable(byte) ? static_cast<char>(byte) : ' ';
      }
    }
  }
  return Cp949ToUtf8(bytes);
}
