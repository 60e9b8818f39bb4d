/*
 * Both the arrow clicks and the Up and Down keys go through Step(), which clamps the position to
 * the range and emits moved() only when the position really changes. SetRange() and SetPosition()
 * clamp silently. The buttons never take the focus, so the widget itself holds the tab focus and
 * receives the keys.
 */
#include "phone/up_down_buttons.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

CUpDownButtons::CUpDownButtons(QWidget* parent)
    : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The up arrow steps by +1 and the down arrow by -1; auto-repeat keeps stepping while a button
  // is held.
  for (auto [button, arrow, delta] : {std::tuple{up, Qt::UpArrow, 1}, std::tuple{down, Qt::DownArrow, -1}}) {
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(18, 12);
    column->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, step = delta] { Step(step); });
  }
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CUpDownButtons::SetRange(int low, int high) {
  minimum = low;
  maximum = high;
  // Re-clamps the current position without emitting; for example, position 50 under a new range of
  // 0 to 20 becomes 20.
  SetPosition(position);
}

void CUpDownButtons::SetPosition(int value) { position = std::clamp(value, minimum, maximum); }

void CUpDownButtons::Step(int delta) {
  const int next = std::clamp(position + delta, minimum, maximum);
  // At either end of the range a step changes nothing, so no signal is sent.
  if (next == position) return;
  position = next;
  emit moved(position);
}

void CUpDownButtons::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    Step(1);
  } else if (event->key() == Qt::Key_Down) {
    Step(-1);
  } else {
    QWidget::keyPressEvent(event);
  }
}
