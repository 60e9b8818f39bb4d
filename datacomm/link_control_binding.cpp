// SPDX-License-Identifier: MIT
#include "datacomm/link_control_binding.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include "ui/accessible_names.h"
#include "ui/translation.h"
#include "ui/up_down_button.h"

namespace {

// Every loop in this file walks the boxes and sliders in these orders.
constexpr EditBox kBoxes[] = {EditBox::Billing, EditBox::OpenTime, EditBox::CloseTime};
constexpr Slider kSliders[] = {Slider::Opening, Slider::Closing};

}  // namespace

CLinkControlBinding::CLinkControlBinding(const LinkControlWidgets& widgets,
                                         LinkControlHandlers actions, QObject* parent)
    : QObject(parent), w(widgets), handlers(std::move(actions)) {
  for (EditBox box : kBoxes) {
    QLineEdit* edit = Edit(box);
    // The pattern must match the whole text, so only digits are accepted; an empty box is allowed
    // and still reaches the typed handler.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The filter sends Up and Down in the box to eventFilter before the line edit sees them.
    edit->installEventFilter(this);
    // textEdited: the user's changes only, never the ones shown from the model.
    connect(edit, &QLineEdit::textEdited, this,
            [this, box](const QString& text) { handlers.typed(box, text.toStdString()); });
    CUpDownButton* upDown = UpDown(box);
    // The up-down button never offers a position outside 0 to the box's limit.
    upDown->setRange(0, LimitOf(box));
    connect(upDown, &CUpDownButton::positionChanged, this,
            [this, box](int position) { handlers.stepped(box, position); });
  }
  for (Slider slider : kSliders) {
    QSlider* control = SliderFor(slider);
    control->setRange(0, kSliderMaximum);
    // The page step equals the tick interval, so Page Up and Page Down move exactly one tick.
    control->setPageStep(kSliderTick);
    control->setTickInterval(kSliderTick);
    control->setTickPosition(QSlider::TicksBelow);
    // actionTriggered fires before the slider takes its new value, which lets OnSliderAction
    // replace that value.
    connect(control, &QSlider::actionTriggered, this,
            [this, slider](int action) { OnSliderAction(slider, action); });
  }
}

QLineEdit* CLinkControlBinding::Edit(EditBox box) const {
  switch (box) {
    case EditBox::Billing: return w.billingEdit;
    case EditBox::OpenTime: return w.openTimeEdit;
    // Any value not matched above yields the closing-time widget.
    case EditBox::CloseTime: break;
  }
  return w.closeTimeEdit;
}

CUpDownButton* CLinkControlBinding::UpDown(EditBox box) const {
  switch (box) {
    case EditBox::Billing: return w.billingUpDown;
    case EditBox::OpenTime: return w.openTimeUpDown;
    case EditBox::CloseTime: break;
  }
  return w.closeTimeUpDown;
}

QSlider* CLinkControlBinding::SliderFor(Slider slider) const {
  return slider == Slider::Opening ? w.openSlider : w.closeSlider;
}

// Every move (arrow keys, page keys, Home/End, wheel, dragging) comes here before the
// slider takes its new position, so a snapped position is where it stops.
void CLinkControlBinding::OnSliderAction(Slider slider, int action) {
  // SliderNoAction carries no move, so it must not reach the model.
  if (action == QAbstractSlider::SliderNoAction) return;
  QSlider* control = SliderFor(slider);
  // The handler runs Do and then Render, which calls Show and updates shown; only after that does
  // shown hold the model's accepted position, so these two lines cannot be swapped.
  handlers.moved(slider, control->sliderPosition());
  control->setSliderPosition(slider == Slider::Opening ? shown.openSlider : shown.closeSlider);
}

void CLinkControlBinding::Show(const LinkControls& values) {
  // The copy kept here is what OnSliderAction puts back on the slider after each move.
  shown = values;
  for (EditBox box : kBoxes) {
    QLineEdit* edit = Edit(box);
    const QString text = QString::fromStdString(shown.Text(box));
    // Left alone when equal, so the cursor stays where the user is typing.
    if (edit->text() != text) {
      QSignalBlocker quiet(edit);
      edit->setText(text);
    }
    UpDown(box)->setPosition(shown.UpDown(box));
  }
  for (Slider slider : kSliders) {
    QSlider* control = SliderFor(slider);
    const int position = slider == Slider::Opening ? shown.openSlider : shown.closeSlider;
    // sliderPosition is compared because it still holds any proposed position that differs from
    // the model's.
    if (control->sliderPosition() != position) {
      QSignalBlocker quiet(control);
      control->setValue(position);
    }
  }
  // The labels are translated again on every Show, because the model's label text can change with
  // any value.
  w.openLabel->setText(TranslatedCoreText(shown.openLabel));
  w.closeLabel->setText(TranslatedCoreText(shown.closeLabel));
  // Each slider is named after its threshold label, whose number follows the slider; the
  // group's heading tells the opening one from the closing one.
  NameAfterLabels({{w.openSlider, w.openLabel, GroupHeading(w.openSlider)},
                   {w.closeSlider, w.closeLabel, GroupHeading(w.closeSlider)}});
}

bool CLinkControlBinding::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      for (EditBox box : kBoxes) {
        // Only an enabled box steps its button and swallows the key; a disabled box, or any other
        // key, goes on to the default handling.
        if (watched == Edit(box) && Edit(box)->isEnabled()) {
          UpDown(box)->stepBy(key == Qt::Key_Up ? 1 : -1);
          return true;
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}
