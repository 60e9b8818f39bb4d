// SPDX-License-Identifier: MIT
#include "app/picture_button.h"

#include <QKeyEvent>
#include <QPainter>

void CPictureButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  // As Qt's own focus cue: once the keyboard has moved the focus in this window.
  if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void CPictureButton::keyPressEvent(QKeyEvent* event) {
  // A push button outside a dialog leaves Enter to its window; these buttons have no window
  // default to fall back on, so Enter is theirs.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}
