// SPDX-License-Identifier: MIT
#include "datacomm/tool_tips.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace {

constexpr int kMaxTipWidth = 350;
constexpr int kTipDuration = 30000;

// Plain tooltip text never wraps; a long one is put in a table of the maximum width.
QString Wrapped(const QString& text) {
  const QFontMetrics metrics(QToolTip::font());
  bool tooWide = false;
  for (const QString& line : text.split(u'\n'))
    tooWide = tooWide || metrics.horizontalAdvance(line) > kMaxTipWidth;
  if (!tooWide) return text;
  QString html = text.toHtmlEscaped();
  html.replace(u'\n', QStringLiteral("<br>"));
  return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(kMaxTipWidth).arg(html);
}

}  // namespace

void SetToolTips(std::initializer_list<std::pair<QWidget*, const char*>> tips) {
  for (const auto& [widget, text] : tips) {
    widget->setToolTip(Wrapped(QString::fromUtf8(text)));
    widget->setToolTipDuration(kTipDuration);
  }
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
