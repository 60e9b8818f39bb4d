// SPDX-License-Identifier: MIT
#include "monitor/console_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "monitor/console_font.h"
#include "monitor/console_scroll_bar.h"
#include "monitor/core/cp949.h"

namespace {

// Half the blink period: each tick flips caretBlinkOn and repaints only the caret's cell, and the
// timer runs only while the view is shown.
constexpr int kBlinkMs = 530;
// The selection's background (the text stays black) and the console's own notes.
const QColor kSelectionColor(0xB5, 0xD5, 0xFF);
const QColor kNoteColor(0xB0, 0x00, 0x20);

// Control bytes, and single bytes outside printable ASCII, are drawn as spaces, so each
// single-width cell still fills exactly one column of its run.
bool Printable(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

CConsoleView::CConsoleView(CConsoleText& consoleText, QWidget* parent)
    : QAbstractScrollArea(parent),
      text(consoleText),
      pageFont(ConsoleFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
  setVerticalScrollBar(new CConsoleScrollBar(this));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  // Only the user's actions on the bar reach the model; SyncScrollBar's own setRange and
  // setSliderPosition do not trigger actions.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CConsoleView::OnScrollAction);

  const QFontMetrics metrics(pageFont);
  // The cell width is the advance of 'M', which a fixed-pitch font gives every ASCII glyph; the
  // floor of 1 keeps the divisions in NewPage, resizeEvent and PointAt from dividing by zero.
  charWidthPx = std::max(metrics.horizontalAdvance(QLatin1Char('M')), 1);
  lineHeightPx = std::max(metrics.height(), 1);
  // Made after the width is known, because the glyphs are laid out on cells of exactly that width.
  glyphs = std::make_unique<ConsoleGlyphs>(pageFont, charWidthPx);

  // Armed by TextChanged to hold a change until its frame is due; Repaint stops it, so a redraw
  // made sooner takes the pending change with it.
  frameTimer.setSingleShot(true);
  connect(&frameTimer, &QTimer::timeout, this, &CConsoleView::RedrawNow);
  blinkTimer.setInterval(kBlinkMs);
  connect(&blinkTimer, &QTimer::timeout, this, [this] {
    caretBlinkOn = !caretBlinkOn;
    viewport()->update(CaretRect());
  });
}

void CConsoleView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  blinkTimer.start();
}

void CConsoleView::hideEvent(QHideEvent* event) {
  blinkTimer.stop();
  QAbstractScrollArea::hideEvent(event);
}

QSize CConsoleView::PageSize(int columns, int rows) const {
  return {columns * charWidthPx, rows * lineHeightPx};
}

void CConsoleView::NewPage() {
  needFullRedraw = true;
  // Whole cells only: a 643-pixel viewport with 8-pixel cells gives 80 columns, and the last 3
  // pixels stay blank.
  text.Reset(viewport()->width() / charWidthPx, viewport()->height() / lineHeightPx);
  // Reset starts the lines' numbers again from zero, so a selection kept from before would mark
  // the new text.
  selection.Clear();
  anchored = false;
  progressText.clear();
  progressFraction = -1;
  RedrawNow();
}

void CConsoleView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const int columns = std::max(viewport()->width() / charWidthPx, 1);
  const int rows = std::max(viewport()->height() / lineHeightPx, 1);
  // A page that holds nothing yet (the window being laid out at its opening) fits anew.
  if (text.LineCount() == 1 && text.Line(0).empty() && text.ScrollCount() == 0) {
    if (columns != text.columns() || rows != text.lastRow() + 1) NewPage();
    return;
  }
  // Then the columns stay as the opening set them: the adapter's lines were cut to them.
  // Another height shows more or fewer rows of the same history.
  if (rows == text.lastRow() + 1) return;
  text.SetRows(rows);
  RedrawAll();
}

void CConsoleView::TextChanged() {
  // The progress bar lies along the viewport's bottom edge, outside the rows an incremental
  // repaint covers, so erasing it needs the whole viewport.
  if (!progressText.isEmpty()) needFullRedraw = true;
  progressText.clear();
  progressFraction = -1;
  // The caret shows solid at once after new text instead of waiting out a blink.
  caretBlinkOn = true;
  // A frame is already due; this change is drawn with it.
  if (frameTimer.isActive()) return;
  // Before the first paint the gap counts as a full frame, so the first change is drawn at once;
  // 30 ms after a frame the change waits 70 ms, 95 ms after it is drawn now.
  const std::chrono::milliseconds since(sinceFrame.isValid() ? sinceFrame.elapsed()
                                                             : console_pace::kFrame.count());
  if (const std::chrono::milliseconds delay = console_pace::FrameDelay(since); delay.count() == 0) {
    RedrawNow();
  } else {
    frameTimer.start(delay);
  }
}

void CConsoleView::RedrawNow() {
  SyncScrollBar();
  Repaint();
}

void CConsoleView::Repaint() {
  frameTimer.stop();
  sinceFrame.start();
  const std::uint64_t scrolls = text.ScrollCount();
  // Pixels can be reused only when the view follows the newest line, no reset has lowered the
  // count, and the page moved by at most lastRow lines; a larger move leaves no old row on screen.
  const bool incremental = !needFullRedraw && !text.ScrolledBack() && scrolls >= paintedScrolls &&
                           scrolls - paintedScrolls <= static_cast<std::uint64_t>(text.lastRow());
  if (incremental) {
    const int moved = static_cast<int>(scrolls - paintedScrolls);
    // The old pixels move up by the new lines, e.g. 3 lines of 16 pixels are 48 pixels; Qt
    // repaints the strip this uncovers at the bottom.
    if (moved > 0) viewport()->scroll(0, -moved * lineHeightPx);
    // The old caret row, moved up by the same lines, is where changed text begins: a caret painted
    // on row 20 with 3 new lines makes rows 17 to the current caret row dirty.
    const int firstRow = std::max(paintedCaretRow - moved, 0);
    viewport()->update(QRect(0, firstRow * lineHeightPx, viewport()->width(),
                             (text.caretRow() - firstRow + 1) * lineHeightPx));
  } else {
    viewport()->update();
  }
  paintedScrolls = scrolls;
  paintedCaretRow = text.caretRow();
  needFullRedraw = false;
}

void CConsoleView::SyncScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  // Blocked so the bar emits no valueChanged or other signal while the model's position is copied
  // into it.
  const QSignalBlocker blocker(bar);
  bar->setRange(0, text.scrolledLines());
  // A page step of lastRow lines matches the model's PageUp and PageDown, which keep one line of
  // overlap.
  bar->setPageStep(std::max(text.lastRow(), 1));
  bar->setSliderPosition(text.topLine());
}

void CConsoleView::OnScrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: text.Scroll(ScrollRequest::LineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: text.Scroll(ScrollRequest::LineDown); break;
    case QAbstractSlider::SliderPageStepSub: text.Scroll(ScrollRequest::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: text.Scroll(ScrollRequest::PageDown); break;
    case QAbstractSlider::SliderMove:
      // The thumb's position is only a request: the model clamps it, and ScrollDone writes the
      // model's answer back into the bar.
      text.Scroll(ScrollRequest::ThumbTrack, bar->sliderPosition());
      break;
    case QAbstractSlider::SliderToMinimum: text.Scroll(ScrollRequest::Top); break;
    case QAbstractSlider::SliderToMaximum: text.Scroll(ScrollRequest::Bottom); break;
    default: break;
  }
  ScrollDone();
}

void CConsoleView::Scroll(ScrollRequest request, int thumb) {
  text.Scroll(request, thumb);
  ScrollDone();
}

void CConsoleView::ShowNewest() {
  text.ReturnToNewest();
  ScrollDone();
}

// The model has the last word on the position; the bar or the key only asked.
void CConsoleView::ScrollDone() {
  SyncScrollBar();
  // A scroll changes every row on screen, so the incremental path in Repaint must not be taken.
  needFullRedraw = true;
  viewport()->update();
}

void CConsoleView::SetCaretAllowed(bool allowed) {
  caretAllowed = allowed;
  viewport()->update(CaretRect());
}

// While scrolled back the caret's row is not on the page, so it is not drawn.
bool CConsoleView::CaretShown() const { return caretAllowed && !text.ScrolledBack(); }

void CConsoleView::SetProgress(const QString& remainText, double fraction) {
  progressText = remainText;
  progressFraction = fraction;
  needFullRedraw = true;
  viewport()->update();
}

QRect CConsoleView::CaretRect() const {
  // Used both to draw the caret and as the only area the blink repaints.
  return {text.caretCol() * charWidthPx, text.caretRow() * lineHeightPx, charWidthPx, lineHeightPx};
}

ConsolePoint CConsoleView::PointAt(QPoint pos, bool cellUnder) const {
  // A point above or below the page counts as the first or last drawn row.
  const int row = std::clamp(pos.y() / lineHeightPx, 0, text.RowsToDraw() - 1);
  const std::uint64_t lastNumber = text.FirstLineNumber() + text.LineCount() - 1;
  // A point below the text snaps to its last line.
  const std::uint64_t line = std::min(text.RowLineNumber(row), lastNumber);
  const int x = std::max(pos.x(), 0);
  // A boundary rounds to the nearer edge: with 8-pixel cells, x = 13 gives (13 + 4) / 8 = 2 and x
  // = 11 gives 1; for the cell under it, x = 13 gives cell 1.
  const int column = cellUnder ? x / charWidthPx : (x + charWidthPx / 2) / charWidthPx;
  // A point past the right edge is the end of the line.
  return {line, std::min(column, text.columns())};
}

void CConsoleView::SelectionChanged() {
  needFullRedraw = true;
  viewport()->update();
}

void CConsoleView::SelectAll() {
  selection.SelectAll(text);
  anchored = true;
  SelectionChanged();
  OfferSelection();
}

void CConsoleView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    emit middleClicked();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  selecting = true;
  const QPoint pos = event->position().toPoint();
  // Shift extends only after an earlier press has set the anchor; without one, it acts as a plain
  // click.
  if (event->modifiers() & Qt::ShiftModifier && anchored) {
    selection.Extend(text, PointAt(pos, false));
  } else if (sinceDoubleClick.isValid() &&
             sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()) {
    selection.Start(text, PointAt(pos, true), ConsoleSelection::Unit::Lines);
  } else {
    selection.Start(text, PointAt(pos, false), ConsoleSelection::Unit::Cells);
  }
  // Cleared so that a fourth click starts over as a plain cell selection.
  sinceDoubleClick.invalidate();
  anchored = true;
  SelectionChanged();
}

void CConsoleView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  selecting = true;
  // Qt sends a press before the double click, so the cell selection that press started is replaced
  // here by the word under the point.
  selection.Start(text, PointAt(event->position().toPoint(), true), ConsoleSelection::Unit::Words);
  sinceDoubleClick.start();
  SelectionChanged();
}

// Past the top or bottom edge the page scrolls a line at each move, so a drag can run
// into the history.
void CConsoleView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting) return;
  const QPoint pos = event->position().toPoint();
  // One line per move event past the edge; PointAt then clamps the point onto the edge row, so the
  // selection grows into the newly shown line.
  if (pos.y() < 0) Scroll(ScrollRequest::LineUp);
  if (pos.y() >= viewport()->height()) Scroll(ScrollRequest::LineDown);
  selection.Extend(text, PointAt(pos, false));
  SelectionChanged();
}

void CConsoleView::mouseReleaseEvent(QMouseEvent* event) {
  // Ignores releases of other buttons and releases after a press that began no selection here.
  if (event->button() != Qt::LeftButton || !selecting) return;
  selecting = false;
  OfferSelection();
}

// Under X11 what is selected is what a middle click pastes in any program.
void CConsoleView::OfferSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Platforms without a primary selection report false, and nothing is offered there.
  if (!selection.Empty() && clipboard->supportsSelection()) {
    clipboard->setText(QString::fromStdString(selection.Text(text)), QClipboard::Selection);
  }
}

void CConsoleView::contextMenuEvent(QContextMenuEvent* event) {
  emit contextMenuAsked(event->globalPos());
}

void CConsoleView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // A row's height at a time: Qt's raster engine hands a fill taller than about 96 pixel
  // lines to its thread pool, and waking those threads for every frame cost more than the fill.
  const QRect area = event->rect();
  // Strips one row high; bottom() is inclusive, so an area from 0 to 39 with 16-pixel rows is
  // filled as 0–15, 16–31 and 32–39.
  for (int top = area.top(); top <= area.bottom(); top += lineHeightPx) {
    painter.fillRect(
        QRect(area.left(), top, area.width(), std::min(lineHeightPx, area.bottom() - top + 1)),
        Qt::white);
  }
  painter.setFont(pageFont);
  const int ascent = QFontMetrics(pageFont).ascent();
  const int firstRow = std::max(event->rect().top() / lineHeightPx, 0);
  // Only rows that meet the dirty rectangle and hold text are drawn; the rest keep the white fill.
  const int lastRow = std::min(event->rect().bottom() / lineHeightPx, text.RowsToDraw() - 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    const std::string_view bytes = text.Row(row);
    const std::uint64_t number = text.RowLineNumber(row);
    if (!selection.Empty()) {
      const auto [from, to] = selection.ColumnsOn(number);
      if (from < to) {
        // ColumnsOn gives the maximum int for a line's end, so the band is cut at the page's right
        // edge and never has a negative width.
        const int right = std::max(std::min(to, text.columns()), from);
        painter.fillRect(QRect(from * charWidthPx, row * lineHeightPx, (right - from) * charWidthPx,
                               lineHeightPx),
                         kSelectionColor);
      }
    }
    painter.setPen(text.IsNote(number) ? kNoteColor : QColor(Qt::black));
    const int y = row * lineHeightPx + ascent;
    QString run;
    int runColumn = 0;
    // Consecutive single-width cells are drawn as one string; drawText draws the run when
    // ConsoleGlyphs::Draw returns false.
    auto flush = [&] {
      if (!run.isEmpty() && !glyphs->Draw(painter, QPointF(runColumn * charWidthPx, y), run)) {
        painter.drawText(runColumn * charWidthPx, y, run);
      }
      run.clear();
    };
    for (const ConsoleCell& cell : SplitCells(bytes)) {
      const int column = static_cast<int>(cell.column);
      // A width of 2 is a two-byte code-page pair, decoded on its own and drawn apart from the
      // run.
      if (cell.width == 2) {
        flush();
        // One Korean character over its two cells, centred in them.
        const QRect cells(column * charWidthPx, row * lineHeightPx, 2 * charWidthPx, lineHeightPx);
        painter.drawText(cells, Qt::AlignCenter, QString::fromStdString(Cp949ToUtf8(cell.bytes)));
        continue;
      }
      // A run takes its position from its first cell, so the cells after a wide pair start a new
      // run at their own column.
      if (run.isEmpty()) runColumn = column;
      const auto byte = static_cast<unsigned char>(cell.bytes[0]);
      run += Printable(byte) ? QChar(byte) : QChar(' ');
    }
    flush();
  }
  if (!progressText.isEmpty()) {
    // Drawn over the cursor's row in the window's own font, and not kept in the text.
    const QFont uiFont = font();
    const QFontMetrics metrics(uiFont);
    // The progress line lies over the caret's row, drawn in place only and never written into the
    // text.
    const int y = text.caretRow() * lineHeightPx;
    painter.setFont(uiFont);
    painter.setPen(Qt::black);
    painter.fillRect(QRect(0, y, metrics.horizontalAdvance(progressText), metrics.height()),
                     Qt::white);
    painter.drawText(0, y + metrics.ascent(), progressText);
    // A negative fraction means no bar; otherwise the bar is filled in proportion, e.g. a quarter
    // of a 640-pixel track is 160 pixels.
    if (progressFraction >= 0) {
      const int height = 4;
      const QRect track(0, viewport()->height() - height, viewport()->width(), height);
      painter.fillRect(track, QColor(220, 220, 220));
      painter.fillRect(
          QRect(track.topLeft(), QSize(static_cast<int>(track.width() * progressFraction), height)),
          QColor(0, 90, 200));
    }
  }
  // Drawn last, so the block lies over the text and any progress line.
  if (CaretShown() && caretBlinkOn) {
    painter.fillRect(CaretRect(), Qt::black);
  }
}
