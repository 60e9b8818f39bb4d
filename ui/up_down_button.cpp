// SPDX-License-Identifier: MIT
#include "ui/up_down_button.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

CUpDownButton::CUpDownButton(QWidget* parent)
    : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (auto [button, arrow, delta] : {std::tuple{up, Qt::UpArrow, 1}, std::tuple{down, Qt::DownArrow, -1}}) {
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Keyboard users step the number in its edit box instead.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(16, 11);
    layout->addWidget(button);
    const int step = delta;
    connect(button, &QToolButton::clicked, this, [this, step] { stepBy(step); });
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CUpDownButton::setRange(int minimum, int maximum) {
  low = minimum;
  high = maximum;
  current = std::clamp(current, low, high);
}

void CUpDownButton::setPosition(int position) { current = std::clamp(position, low, high); }

void CUpDownButton::stepBy(int delta) {
  const int next = std::clamp(current + delta, low, high);
  if (next == current) return;
  current = next;
  emit positionChanged(current);
}

void CUpDownButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    stepBy(event->key() == Qt::Key_Up ? 1 : -1);
  } else {
    QWidget::keyPressEvent(event);
  }
}
