// SPDX-License-Identifier: MIT
#include "monitor/core/console_text.h"

#include <algorithm>

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;

}  // namespace

void CConsoleText::Reset(int columnCount, int rowCount) {
  columns_ = std::max(columnCount, 1);
  lastRow_ = std::clamp(rowCount, 1, static_cast<int>(kHistoryLines)) - 1;
  caretCol_ = 0;
  caretRow_ = 0;
  topLine_ = 0;
  scrolledLines_ = 0;
  hiddenCaret_ = 0;
  scrollCount_ = 0;
  droppedLines_ = 0;
  noteLines_.clear();
  lines_.clear();
  lines_.emplace_back();
}

// The cursor moves to a new, empty line; on the last row the page scrolls by one. Past
// the history's size the oldest line goes, so scrolledLines stops growing there.
void CConsoleText::NewLine() {
  caretCol_ = 0;
  lines_.emplace_back();
  lines_.back().reserve(static_cast<std::size_t>(columns_));
  if (caretRow_ < lastRow_) {
    ++caretRow_;
    // After a cleared page the rows below the cursor hold no lines yet, so the history
    // can be full before the page scrolls.
    if (lines_.size() > kHistoryLines) {
      DropOldest();
      --scrolledLines_;
    }
  } else {
    ++scrollCount_;
    if (lines_.size() > kHistoryLines) {
      DropOldest();
    } else {
      ++scrolledLines_;
    }
  }
  topLine_ = scrolledLines_;
}

void CConsoleText::DropOldest() {
  lines_.pop_front();
  ++droppedLines_;
  if (!noteLines_.empty() && noteLines_.front() < droppedLines_) noteLines_.pop_front();
}

void CConsoleText::PlaceCaretRow(int caretRow) {
  const int newest = static_cast<int>(lines_.size()) - 1;
  caretRow_ = caretRow;
  scrolledLines_ = newest - caretRow_;
  topLine_ = scrolledLines_;
  hiddenCaret_ = 0;
}

void CConsoleText::ClearPage() {
  ReturnToNewest();
  if (!Current().empty()) NewLine();
  scrollCount_ += static_cast<std::uint64_t>(caretRow_);
  PlaceCaretRow(0);
}

void CConsoleText::SetRows(int rowCount) {
  const int wanted = std::clamp(rowCount, 1, static_cast<int>(kHistoryLines)) - 1;
  if (wanted == lastRow_) return;
  const bool scrolledBack = ScrolledBack();
  const int top = topLine_;
  const int newest = static_cast<int>(lines_.size()) - 1;
  // A full page grows by lines from the history; one with blank rows (a cleared page)
  // grows by blank rows.
  const bool full = caretRow_ == lastRow_;
  lastRow_ = wanted;
  PlaceCaretRow(full ? std::min(wanted, newest) : std::min(caretRow_, wanted));
  // A view scrolled back keeps its first line where it can.
  if (scrolledBack && top < scrolledLines_) {
    topLine_ = top;
    HideCaret();
  }
}

void CConsoleText::AdapterByte(unsigned char byte) {
  ReturnToNewest();
  switch (byte) {
    case kBackspace:
      if (caretCol_ > 0) {
        --caretCol_;
        Current().resize(static_cast<std::size_t>(caretCol_));
      }
      return;
    case kLineFeed: NewLine(); return;
    case kCarriageReturn: return;
    default:
      Current().push_back(static_cast<char>(byte));
      if (++caretCol_ == columns_) NewLine();
      return;
  }
}

void CConsoleText::Feed(std::string_view bytes) {
  for (char c : bytes) AdapterByte(static_cast<unsigned char>(c));
}

// A note wider than the page wraps as adapter text does; each of its lines is marked.
void CConsoleText::Note(std::string_view bytes) {
  ReturnToNewest();
  if (!Current().empty()) NewLine();
  const std::uint64_t first = droppedLines_ + lines_.size() - 1;
  Feed(bytes);
  const std::uint64_t last = droppedLines_ + lines_.size() - 1;
  for (std::uint64_t number = std::max(first, droppedLines_); number <= last; ++number) {
    if (number != last || !Current().empty()) noteLines_.push_back(number);
  }
  if (!Current().empty()) NewLine();
}

std::string_view CConsoleText::NumberedLine(std::uint64_t number) const {
  if (number < droppedLines_) return {};
  return Line(static_cast<std::size_t>(number - droppedLines_));
}

bool CConsoleText::IsNote(std::uint64_t number) const {
  return std::find(noteLines_.begin(), noteLines_.end(), number) != noteLines_.end();
}

bool CConsoleText::ReturnToNewest() {
  if (hiddenCaret_ == 0) return false;
  topLine_ = scrolledLines_;
  hiddenCaret_ = 0;
  return true;
}

void CConsoleText::Scroll(ScrollRequest request, int thumb) {
  auto showCaret = [this] { hiddenCaret_ = 0; };
  switch (request) {
    case ScrollRequest::LineUp:
      if (topLine_ > 0) {
        --topLine_;
        HideCaret();
      }
      break;
    case ScrollRequest::LineDown:
      if (topLine_ < scrolledLines_) {
        if (++topLine_ == scrolledLines_) showCaret();
      }
      break;
    case ScrollRequest::PageUp:
      if (topLine_ > 0) {
        topLine_ = std::max(topLine_ - lastRow_, 0);
        HideCaret();
      }
      break;
    case ScrollRequest::PageDown:
      if (topLine_ < scrolledLines_) {
        topLine_ = std::min(topLine_ + lastRow_, scrolledLines_);
        if (topLine_ == scrolledLines_) showCaret();
      }
      break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
      // The scroll bar's range is 0..scrolledLines, so a thumb never lands beyond it.
      topLine_ = std::clamp(thumb, 0, scrolledLines_);
      if (topLine_ == scrolledLines_) {
        showCaret();
      } else {
        HideCaret();
      }
      break;
    case ScrollRequest::Top:
    case ScrollRequest::Bottom:
    case ScrollRequest::EndScroll: break;
  }
}

std::string_view CConsoleText::Line(std::size_t index) const {
  return index < lines_.size() ? std::string_view(lines_[index]) : std::string_view();
}

std::string_view CConsoleText::Row(int row) const {
  if (row < 0) return {};
  return Line(static_cast<std::size_t>(topLine_) + static_cast<std::size_t>(row));
}
