// SPDX-License-Identifier: MIT
#include "monitor/console_font.h"

#include <QFontMetricsF>
#include <QStringList>

bool IsFixedPitch(const QFont& font) {
  // Fractional advances: a proportional font's 7.2 and 7.4 pixels would both round to 7.
  const QFontMetricsF metrics(font);
  const qreal cell = metrics.horizontalAdvance(QLatin1Char('M'));
  for (const char c : {'i', 'W', '1', ' ', '.'})
    if (metrics.horizontalAdvance(QLatin1Char(c)) != cell) return false;
  return cell > 0;
}

QFont ConsoleFont(const QFont& preferred) {
  if (IsFixedPitch(preferred)) return preferred;
  // Asked for by name first: fontconfig's "monospace" may have no Hangul of its own.
  for (const char* family :
       {"Noto Sans Mono CJK KR", "D2Coding", "NanumGothicCoding", "monospace"}) {
    QFont font(preferred);
    font.setFamilies(QStringList{QString::fromLatin1(family)});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (IsFixedPitch(font)) return font;
  }
  QFont font(preferred);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}
