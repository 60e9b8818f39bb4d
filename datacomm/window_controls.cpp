// SPDX-License-Identifier: MIT
#include "datacomm/window_controls.h"

#include <QGroupBox>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>

void ConnectIdleTimeRadios(const IdleTimeRadios& radios, std::function<void(int)> chosen) {
  for (int i = 0; i < 3; ++i) {
    QObject::connect(radios[static_cast<std::size_t>(i)], &QAbstractButton::clicked,
                     radios[static_cast<std::size_t>(i)], [chosen, i] { chosen(i + 1); });
  }
}

void ShowIdleTime(const IdleTimeRadios& radios, int checked, bool enabled) {
  for (int i = 0; i < 3; ++i) {
    QRadioButton* radio = radios[static_cast<std::size_t>(i)];
    QSignalBlocker quiet(radio);
    // A value no button names leaves all three unchecked, which an exclusive group
    // would refuse.
    radio->setAutoExclusive(false);
    radio->setChecked(checked == i + 1);
    radio->setAutoExclusive(true);
    radio->setEnabled(enabled);
  }
}

void ShowConditionFrame(QGroupBox* frame, QSlider* slider, bool enabled) {
  // The frame itself stays enabled (a disabled parent would take the slider with it);
  // its title takes the disabled colour instead.
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != slider) child->setEnabled(enabled);
  }
  if (enabled) {
    frame->setPalette(QPalette());
  } else {
    QPalette greyed = frame->palette();
    const QColor off = greyed.color(QPalette::Disabled, QPalette::WindowText);
    greyed.setColor(QPalette::Active, QPalette::WindowText, off);
    greyed.setColor(QPalette::Inactive, QPalette::WindowText, off);
    frame->setPalette(greyed);
  }
}
