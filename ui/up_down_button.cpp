// SPDX-License-Identifier: MIT
#include "ui/up_down_button.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kRepeatDelayMs = 300;
constexpr int kRepeatIntervalMs = 50;

// From how long an arrow has been held, how far one repeat goes.
struct HeldStepRow {
  qint64 fromMs;
  int step;
};
constexpr HeldStepRow kHeldSteps[] = {{0, 1}, {1500, 10}, {3000, 100}, {4500, 1000}};

}  // namespace

int HeldStep(qint64 heldMs) {
  int step = 1;
  for (const HeldStepRow& row : kHeldSteps)
    if (heldMs >= row.fromMs) step = row.step;
  return step;
}

CUpDownButton::CUpDownButton(QWidget* parent)
    : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);  // room for the focus frame
  layout->setSpacing(0);
  for (auto [button, arrow, direction] :
       {std::tuple{up, Qt::UpArrow, 1}, std::tuple{down, Qt::DownArrow, -1}}) {
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatIntervalMs);
    // Keyboard users step the number in its edit box instead.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(16, 11);
    layout->addWidget(button);
    // Copied, not captured: clang before 16 cannot capture a structured binding.
    const int sign = direction;
    connect(button, &QToolButton::pressed, this, [this, button = button] {
      // Auto-repeat sends pressed again before each repeat; only the first starts the clock.
      if (!button->property("held").toBool()) {
        held.start();
        button->setProperty("repeated", false);
      }
      button->setProperty("held", true);
    });
    connect(button, &QToolButton::clicked, this, [this, button = button, sign] {
      // A repeat clicks while the button is still down; the release after repeats clicks
      // once more, which would step past the value the user saw when letting go.
      if (button->isDown())
        button->setProperty("repeated", true);
      else if (button->property("repeated").toBool())
        return;
      StepHeld(sign);
    });
    connect(button, &QToolButton::released, this, [button = button] {
      // A repeat's release is followed at once by its next press; a real release is not.
      if (!button->isDown()) button->setProperty("held", false);
    });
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

void CUpDownButton::StepHeld(int direction) {
  const int step = held.isValid() ? HeldStep(held.elapsed()) : 1;
  if (step == 1) {
    stepBy(direction);
    return;
  }
  // Onto the next multiple of the step, as a round number is what the user aims at.
  const int base =
      direction > 0 ? (current / step + 1) * step : ((current + step - 1) / step - 1) * step;
  stepBy(base - current);
}

void CUpDownButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    if (!event->isAutoRepeat()) held.start();
    StepHeld(event->key() == Qt::Key_Up ? 1 : -1);
  } else {
    QWidget::keyPressEvent(event);
  }
}

void CUpDownButton::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  // Some styles draw it only after a key moved the focus; a click on the arrows does not
  // focus the control, so its focus always came from the keyboard or the window.
  option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  option.backgroundColor = palette().color(QPalette::Window);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void CUpDownButton::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void CUpDownButton::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}
