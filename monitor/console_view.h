// SPDX-License-Identifier: MIT
// CConsoleView: the monitor console's text page on screen. It paints a CConsoleText (the
// model decides every cursor and scroll rule) in the system's fixed-pitch font, black on
// white, with a block caret and a vertical scroll bar bound to topLine/scrolledLines.
//
// It never takes the keyboard focus: typed keys belong to the dialog around it. New text
// after a quiet spell is drawn at once; text that keeps streaming in is drawn 10 times a
// second, so a fast line does not cost one paint per chunk. New lines move the pixels up
// and only the changed rows are painted. The scroll bar follows at each frame and
// repaints only when its thumb moves (CConsoleScrollBar): while text streams in, the
// thumb moves by less than a pixel a frame, yet repainting it each frame cost as much as
// the text.
//
// The mouse selects (drag, double-click a word, triple-click a line, Shift+click extends;
// a drag past the top or bottom edge scrolls), and a finished selection is offered as
// the X11 primary selection. The middle button and the context menu are only told to
// the dialog around it, which owns what they do.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <QTimer>

#include <memory>

#include "monitor/console_glyphs.h"
#include "monitor/core/console_pace.h"
#include "monitor/core/console_selection.h"
#include "monitor/core/console_text.h"

class CConsoleView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CConsoleView(CConsoleText& text, QWidget* parent = nullptr);

  int charWidth() const { return charWidthPx; }
  const QFont& PageFont() const { return pageFont; }
  int lineHeight() const { return lineHeightPx; }
  // The viewport size of a page of `columns` × `rows` cells.
  QSize PageSize(int columns, int rows) const;

  // Starts a new page that fits the viewport as it is now.
  void NewPage();
  // The model changed: repaint within a frame and follow its scroll position.
  void TextChanged();
  // Repaints and syncs the scroll bar now (a frame, after scrolling, after a transfer).
  void RedrawNow();
  void RedrawAll() {
    needFullRedraw = true;
    RedrawNow();
  }

  // Scroll-back asked for by a key: the model's rules, then a full repaint.
  void Scroll(ScrollRequest request, int thumb = 0);
  void ShowNewest();

  void SetCaretAllowed(bool allowed);
  // The transfer's progress line on the cursor's row (empty: none), with its fraction.
  void SetProgress(const QString& remainText, double fraction);
  bool CaretShown() const;

  // UTF-8 text of the selection; empty when nothing is selected.
  std::string SelectedText() const { return selection.Text(text); }
  bool HasSelection() const { return !selection.Empty(); }
  void SelectAll();

 signals:
  void middleClicked();
  void contextMenuAsked(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnScrollAction(int action);
  void ScrollDone();
  void Repaint();
  void SyncScrollBar();
  QRect CaretRect() const;
  // The line and cell boundary under a viewport point (`cellUnder`: the cell it is in).
  ConsolePoint PointAt(QPoint pos, bool cellUnder) const;
  void SelectionChanged();
  void OfferSelection();

  CConsoleText& text;
  QFont pageFont;
  std::unique_ptr<ConsoleGlyphs> glyphs;  // made with the cell width
  int charWidthPx = 8;
  int lineHeightPx = 16;
  bool caretAllowed = true;
  bool caretBlinkOn = true;
  QTimer frameTimer;
  QElapsedTimer sinceFrame;  // since the last paint
  QTimer blinkTimer;
  QString progressText;
  double progressFraction = -1;
  // What the screen shows since the last redraw, so that new text moves the pixels up and
  // repaints only the rows that changed, as a terminal does.
  std::uint64_t paintedScrolls = 0;
  int paintedCaretRow = 0;
  bool needFullRedraw = true;
  ConsoleSelection selection;
  bool selecting = false;          // the left button is down over the page
  bool anchored = false;           // a press has set where Shift+click extends from
  QElapsedTimer sinceDoubleClick;  // a press soon after a double click is a triple click
};
