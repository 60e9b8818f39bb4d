// SPDX-License-Identifier: MIT
#include "monitor/console_glyphs.h"

#include <QPainter>
#include <QString>

ConsoleGlyphs::ConsoleGlyphs(const QFont& font, int cellWidth)
    : rawFont(QRawFont::fromFont(font)), cellWidthPx(cellWidth) {
  if (!rawFont.isValid()) return;
  QString ascii;
  for (char16_t c = kFirst; c <= kLast; ++c) ascii += QChar(c);
  const QList<quint32> indexes = rawFont.glyphIndexesForString(ascii);
  // Each of the 95 characters from 0x20 to 0x7E needs exactly one index, so that glyphs[c -
  // kFirst] finds its own glyph.
  if (indexes.size() != static_cast<qsizetype>(glyphs.size())) return;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // Index 0 is the font's "missing" glyph: such a font is left to the text layout and
    // its fallback fonts.
    if (indexes[static_cast<qsizetype>(i)] == 0) return;
    glyphs[i] = indexes[static_cast<qsizetype>(i)];
  }
  run.setRawFont(rawFont);
  usable = true;
}

bool ConsoleGlyphs::Draw(QPainter& painter, QPointF origin, QStringView text) {
  if (!usable) return false;
  runGlyphs.clear();
  runPositions.clear();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Anything outside printable ASCII returns before painting, leaving the whole row for the
    // caller to draw as text.
    if (c < kFirst || c > kLast) return false;
    if (c == u' ') continue;
    runGlyphs.append(glyphs[c - kFirst]);
    // Cells come from the column, not from the glyph advances: with a cell width of 8, the
    // character at i = 3 lands at origin.x + 24.
    runPositions.append(QPointF(origin.x() + static_cast<double>(i) * cellWidthPx, origin.y()));
  }
  // A row of only spaces draws nothing yet counts as drawn.
  if (runGlyphs.isEmpty()) return true;
  run.setGlyphIndexes(runGlyphs);
  run.setPositions(runPositions);
  painter.drawGlyphRun(QPointF(0, 0), run);
  return true;
}
