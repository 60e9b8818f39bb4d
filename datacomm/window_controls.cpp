// SPDX-License-Identifier: MIT
#include "datacomm/window_controls.h"

#include <QGroupBox>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>

#include "ui/radio_mark.h"

void ConnectIdleTimeRadios(const IdleTimeRadios& radios, const std::function<void(int)>& chosen) {
  for (int i = 0; i < 3; ++i) {
    QObject::connect(radios[static_cast<std::size_t>(i)], &QAbstractButton::clicked,
                     radios[static_cast<std::size_t>(i)], [chosen, i] { chosen(i + 1); });
  }
}

void ShowIdleTime(const IdleTimeRadios& radios, int checked, bool enabled) {
  for (int i = 0; i < 3; ++i) {
    QRadioButton* radio = radios[static_cast<std::size_t>(i)];
    QSignalBlocker quiet(radio);
    MarkButton(radio, checked == i + 1);  // a value no button names leaves all three unmarked
    radio->setEnabled(enabled);
  }
}

void ShowConditionFrame(QGroupBox* frame, QSlider* slider, bool enabled) {
  // The frame itself stays enabled (a disabled parent would take the slider with it);
  // its title takes the disabled colour instead.
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != slider) child->setEnabled(enabled);
  }
  // The palette it was shown with (the dialog's text colours included) comes back whole.
  if (!frame->property("shownPalette").isValid()) {
    frame->ensurePolished();
    frame->setProperty("shownPalette", frame->palette());
  }
  const QPalette shown = frame->property("shownPalette").value<QPalette>();
  if (enabled) {
    frame->setPalette(shown);
  } else {
    QPalette greyed = shown;
    const QColor off = greyed.color(QPalette::Disabled, QPalette::WindowText);
    greyed.setColor(QPalette::Active, QPalette::WindowText, off);
    greyed.setColor(QPalette::Inactive, QPalette::WindowText, off);
    frame->setPalette(greyed);
  }
}
