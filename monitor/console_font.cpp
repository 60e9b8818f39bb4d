// SPDX-License-Identifier: MIT
#include "monitor/console_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

bool IsFixedPitch(const QFont& font) {
  const QFontMetrics metrics(font);
  const int cell = metrics.horizontalAdvance(QLatin1Char('M'));
  for (QLatin1Char c : {QLatin1Char('i'), QLatin1Char('W'), QLatin1Char('1'), QLatin1Char(' '), QLatin1Char('.')})
    if (metrics.horizontalAdvance(c) != cell) return false;
  return cell > 0;
}

QFont ConsoleFont(const QFont& preferred) {
  if (IsFixedPitch(preferred)) return preferred;
  // Asked for by name first: fontconfig's "monospace" may have no Hangul of its own.
  for (const char* family : {"Noto Sans Mono CJK KR", "D2Coding", "NanumGothicCoding", "monospace"}) {
    QFont font(preferred);
    font.setFamilies({QString::fromLatin1(family)});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (IsFixedPitch(font)) return font;
  }
  QFont font(preferred);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}
