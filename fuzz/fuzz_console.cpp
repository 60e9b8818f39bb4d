// SPDX-License-Identifier: MIT
// The monitor console's byte stream: adapter bytes of any kind, with scroll-bar requests,
// typed keys and resizes between them, as the window hands them on. Whatever arrives, the
// caret stays on a cell of the page, the history stays within its bound, no row is longer
// than the page is wide, every row the window would draw splits into cells inside it, and
// its text converts for drawing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "monitor/core/console_text.h"
#include "monitor/core/cp949.h"

namespace {

void CheckPage(const CConsoleText& page) {
  // The caret sits on a cell of the page: a full row has already moved on.
  if (page.caretCol() < 0 || page.caretCol() >= page.columns()) __builtin_trap();
  if (page.caretRow() < 0 || page.caretRow() > page.lastRow()) __builtin_trap();
  if (page.LineCount() > CConsoleText::kHistoryLines) __builtin_trap();
  if (page.scrolledLines() < 0 || page.topLine() < 0 || page.topLine() > page.scrolledLines()) {
    __builtin_trap();
  }
  for (int row = 0; row < page.RowsToDraw(); ++row) {
    const std::string_view text = page.Row(row);
    if (text.size() > static_cast<std::size_t>(page.columns())) __builtin_trap();
    std::size_t next = 0;
    for (const ConsoleCell& cell : SplitCells(text)) {
      // Cells follow each other without gap or overlap and end inside the row.
      if (cell.column != next || cell.width == 0 || cell.column + cell.width > text.size())
        __builtin_trap();
      next = cell.column + cell.width;
    }
    if (next != text.size()) __builtin_trap();
    (void)Cp949ToUtf8(text);
  }
}

}  // namespace

// Input: records of [kind][argument][bytes...]; kind 0-3 adapter bytes (argument = count),
// 4 a scroll request, 5 a typed key, 6 a new page size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CConsoleText page;
  page.Reset(20, 5);
  std::size_t at = 0;
  while (at + 2 <= size) {
    const int kind = data[at] % 7;
    const std::uint8_t argument = data[at + 1];
    at += 2;
    switch (kind) {
      case 4: page.Scroll(static_cast<ScrollRequest>(argument % 9), argument / 9); break;
      case 5: page.ReturnToNewest(); break;
      case 6: page.Reset(1 + argument % 90, 1 + argument / 90); break;
      default: {
        const std::size_t count = std::min<std::size_t>(argument, size - at);
        page.Feed(std::string_view(reinterpret_cast<const char*>(data + at), count));
        at += count;
      }
    }
    CheckPage(page);
  }
  return 0;
}
