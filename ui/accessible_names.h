// SPDX-License-Identifier: MIT
// Names for assistive technology. A screen reader announces a control by its accessible
// name; Qt finds one by itself only for controls that carry their own text (buttons,
// check boxes) or whose label names them as its buddy. The forms tie each edit, slider and
// list to the text the user sees beside it, and give the few controls without any the
// heading they stand under.
#pragma once

#include <QString>
#include <initializer_list>

class QLabel;
class QWidget;

// A label's words as a name: no accelerator mark, no trailing colon, no outer spaces.
QString NameFromText(const QString& text);

struct LabelledControl {
  QWidget* control;
  QLabel* label;
  // Put before the label's words where the same label stands in more than one group
  // ("채널 열기 조건: 데이타량 감시시간 (secs)"); "" when the label is enough.
  QString heading = {};
};

// Makes each label the buddy of its control and names the control after it. A label whose
// text changes later is named again by calling this again.
void NameAfterLabels(std::initializer_list<LabelledControl> rows);

// The title of the group box that holds `control` directly; "" when none does.
QString GroupHeading(const QWidget* control);
