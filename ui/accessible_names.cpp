// SPDX-License-Identifier: MIT
#include "ui/accessible_names.h"

#include <QGroupBox>
#include <QLabel>

// Removes every '&', trims, then repeatedly drops a trailing colon with any spaces before it:
// "&Speed :" becomes "Speed".
QString NameFromText(const QString& text) {
  QString name = text;
  name.remove(u'&');
  name = name.trimmed();
  while (name.endsWith(u':')) name = name.chopped(1).trimmed();
  return name;
}

void NameAfterLabels(std::initializer_list<LabelledControl> rows) {
  for (const LabelledControl& row : rows) {
    row.label->setBuddy(row.control);
    const QString words = NameFromText(row.label->text());
    // The heading is cleaned as well, so a heading ending in ':' still yields one colon between
    // heading and words.
    row.control->setAccessibleName(
        row.heading.isEmpty() ? words : NameFromText(row.heading) + QStringLiteral(": ") + words);
  }
}

QString GroupHeading(const QWidget* control) {
  // Only the direct parent is looked at; a group box further up gives "".
  const auto* group = qobject_cast<const QGroupBox*>(control->parentWidget());
  return group ? group->title() : QString();
}
