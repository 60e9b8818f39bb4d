// SPDX-License-Identifier: MIT
#include "ui/tool_tip_text.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <QToolTip>

namespace {
constexpr int kMaxTipWidth = 350;
}

// Qt never wraps a plain tooltip, and a table of fixed width would make a short one as
// wide as a long one.
QString ToolTipText(const QString& text) {
  const QFontMetrics metrics(QToolTip::font());
  bool tooWide = false;
  for (const QString& line : text.split(u'\n'))
    tooWide = tooWide || metrics.horizontalAdvance(line) > kMaxTipWidth;
  if (!tooWide) return text;
  return QStringLiteral(
             "<table width=\"%1\"><tr><td><p "
             "style=\"white-space:pre-wrap\">%2</p></td></tr></table>")
      .arg(kMaxTipWidth)
      .arg(text.toHtmlEscaped());
}

QString ToolTipPlainText(const QString& toolTip) {
  if (!Qt::mightBeRichText(toolTip)) return toolTip;
  QTextDocument document;
  document.setHtml(toolTip);
  QString text = document.toPlainText();
  text.replace(QChar::LineSeparator, u'\n');
  // The table around it adds a line end.
  return text.trimmed();
}
