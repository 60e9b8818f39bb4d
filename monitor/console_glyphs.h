// SPDX-License-Identifier: MIT
// ConsoleGlyphs: draws the console's plain text (printable ASCII, one cell a character)
// straight from the font's glyphs at the page's cell positions. Laying a row out as text
// (script runs, shaping) cost the window more than anything else while a line streams
// in, and a cell grid needs none of it. Korean and anything the font cannot place this way
// is drawn as text by the caller.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QStringView>

#include <array>

class QPainter;

class ConsoleGlyphs {
 public:
  ConsoleGlyphs(const QFont& font, int cellWidth);

  // Draws `text` from `origin` (left edge of its first cell, on the baseline), one cell a
  // character; spaces leave their cell as it is. False, with nothing drawn, when the font
  // has no glyph for one of the characters or `text` holds anything but printable ASCII.
  bool Draw(QPainter& painter, QPointF origin, QStringView text);

 private:
  static constexpr char16_t kFirst = 0x20;
  static constexpr char16_t kLast = 0x7E;

  QRawFont rawFont;
  std::array<quint32, kLast - kFirst + 1> glyphs{};
  int cellWidthPx;
  bool usable = false;
  // Kept between calls: a frame draws many short runs.
  QList<quint32> runGlyphs;
  QList<QPointF> runPositions;
  QGlyphRun run;
};
