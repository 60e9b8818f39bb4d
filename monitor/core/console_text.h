// SPDX-License-Identifier: MIT
// CConsoleText: the monitor console's text page without a window.
//
// It holds what the adapter's console has written (a history of at most 10000 lines,
// the oldest dropped first), the cursor (caretCol, caretRow), the scroll position
// (topLine, scrolledLines) and whether the view is scrolled back (hiddenCaret). A window
// draws rows 0..lastRow from topLine and puts its caret at the cursor while hiddenCaret
// is 0; this class decides everything else, one adapter byte at a time:
//
//   CR                 ignored
//   LF                 next row (the page scrolls on the last one)
//   backspace          one cell back, blanked; nothing at column 0
//   any other byte     stored in its cell; a full row moves on as a line feed does,
//                      keeping the full row in the history
//
// Every adapter byte and every typed key first returns a scrolled-back view to the newest
// text. Bytes are stored as they came; a pair of the Korean code page takes two cells.
// Whether a line asks for firmware is the link's to say (link/announcement.h), not the page's.
//
// Lines also have numbers that stay with them while older ones are dropped (a selection
// holds on to them), and a line may be the console's own note (drawn in its own colour).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

enum class ScrollRequest {
  LineUp,
  LineDown,
  PageUp,
  PageDown,
  ThumbPosition,
  ThumbTrack,
  Top,
  Bottom,
  EndScroll
};

class CConsoleText {
 public:
  static constexpr std::size_t kHistoryLines = 10000;

  CConsoleText() { Reset(80, 25); }
  // A new, empty page of `columnCount` × `rowCount` cells (each at least 1).
  void Reset(int columnCount, int rowCount);

  // One byte from the adapter.
  void AdapterByte(unsigned char byte);
  // Bytes from the adapter, in order.
  void Feed(std::string_view bytes);
  // The console's own words (code page bytes) on a line of their own, marked as a note.
  void Note(std::string_view bytes);
  // The page empties as if its lines had scrolled off: they stay in the history, the
  // cursor goes to the first row (a line begun goes up with the rest).
  void ClearPage();
  // A page of `rowCount` rows (the columns stay): more rows bring held lines back into a
  // full page (blank rows into one that is not), fewer move its top lines into the
  // history; the newest line stays on it.
  void SetRows(int rowCount);
  // A typed key (or any character message): back to the newest text. True if the view moved.
  bool ReturnToNewest();
  // The vertical scroll bar; `thumb` is used by the two thumb requests.
  void Scroll(ScrollRequest request, int thumb = 0);

  int columns() const { return columns_; }
  int lastRow() const { return lastRow_; }
  int caretCol() const { return caretCol_; }
  int caretRow() const { return caretRow_; }
  int topLine() const { return topLine_; }
  int scrolledLines() const { return scrolledLines_; }
  int hiddenCaret() const { return hiddenCaret_; }
  // How many times the page has moved up by a line since Reset (also once the history
  // is full and scrolledLines stays): a window moves its pixels by the difference.
  std::uint64_t ScrollCount() const { return scrollCount_; }
  bool ScrolledBack() const { return hiddenCaret_ > 0; }
  // Lines held: the scrolled-off ones, the current one and those between.
  std::size_t LineCount() const { return lines_.size(); }
  // Text of history line `index` (0 = the oldest held), empty past the end.
  std::string_view Line(std::size_t index) const;
  // Text of window row `row`, counted from topLine.
  std::string_view Row(int row) const;
  // Number of history line 0; line numbers count from the page's Reset.
  std::uint64_t FirstLineNumber() const { return droppedLines_; }
  // Text of the line numbered `number`, empty when it is not held.
  std::string_view NumberedLine(std::uint64_t number) const;
  // Number of the line on window row `row`.
  std::uint64_t RowLineNumber(int row) const {
    return droppedLines_ + static_cast<std::uint64_t>(topLine_ + row);
  }
  bool IsNote(std::uint64_t number) const;
  // Rows a window draws: lastRow + 1, and the part-visible row below when scrolled back.
  int RowsToDraw() const { return lastRow_ + 1 + (ScrolledBack() ? 1 : 0); }

 private:
  std::string& Current() { return lines_.back(); }
  void NewLine();
  void HideCaret() { ++hiddenCaret_; }
  void DropOldest();
  // The page's first row: `caretRow` rows above the newest line.
  void PlaceCaretRow(int caretRow);

  int columns_ = 1;
  int lastRow_ = 0;
  int caretCol_ = 0;
  int caretRow_ = 0;
  int topLine_ = 0;
  int scrolledLines_ = 0;
  int hiddenCaret_ = 0;
  std::uint64_t scrollCount_ = 0;
  std::uint64_t droppedLines_ = 0;
  std::deque<std::string> lines_;
  std::deque<std::uint64_t> noteLines_;  // numbers, oldest first; notes are rare
};
