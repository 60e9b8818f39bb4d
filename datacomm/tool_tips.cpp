// SPDX-License-Identifier: MIT
#include "datacomm/tool_tips.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolTip>
#include <QWidget>

namespace {

constexpr int kTipDuration = 30000;

// A child without a tip of its own passes the tip request on to its frame, which would
// show the check box's text over every label and edit inside it.
class CheckBoxOnlyTip final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QGroupBox*>(watched);
    if (event->type() != QEvent::ToolTip || !box || !box->isCheckable()) return false;
    if (TitleArea(box).contains(static_cast<QHelpEvent*>(event)->pos())) return false;
    QToolTip::hideText();
    event->accept();  // and goes no further up
    return true;
  }

 private:
  static QRect TitleArea(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls =
        QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    if (box->isFlat()) option.features |= QStyleOptionFrame::Flat;
    const QStyle* style = box->style();
    return style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box)
        .united(style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box));
  }
};

}  // namespace

void SetToolTips(std::initializer_list<std::pair<QWidget*, QString>> tips) {
  for (const auto& [widget, text] : tips) {
    widget->setToolTip(ToolTipText(text));
    widget->setToolTipDuration(kTipDuration);
    if (auto* box = qobject_cast<QGroupBox*>(widget); box && box->isCheckable())
      box->installEventFilter(new CheckBoxOnlyTip(box));
  }
}
