/*
 * Every message box goes through ShowMessageBox, and a single observer for the whole process, if
 * one is set, gets each box once it is on screen. The observer is a function-local static:
 * SetMessageBoxObserver replaces it, and ShowMessageBox checks it both when it sets up the timer
 * and when the timer fires.
 */
#include "app/message_box.h"

#include <QAbstractButton>
#include <QTimer>
#include <utility>

namespace {
MessageBoxObserver& Observer() {
  static MessageBoxObserver observer;
  return observer;
}
}  // namespace

// The box's own Escape button comes first, then No, Cancel and OK, then the first button.
QAbstractButton* EscapeChoice(QMessageBox& box) {
  if (QAbstractButton* escape = box.escapeButton()) return escape;
  for (auto kind : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
    if (QAbstractButton* button = box.button(kind)) return button;
  return box.buttons().isEmpty() ? nullptr : box.buttons().constFirst();
}

void SetMessageBoxObserver(MessageBoxObserver observer) { Observer() = std::move(observer); }

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           const QString& details) {
  // A parent that is not on screen is dropped, so the box stands alone.
  if (parent && !parent->isVisible()) parent = nullptr;
  QMessageBox box(icon, caption, text, buttons, parent);
  if (!details.isEmpty()) box.setDetailedText(details);
  if (Observer()) {
    // A zero timer fires only once exec() below has shown the box and runs its loop.
    QTimer::singleShot(0, &box, [&box] {
      // The observer is checked again because it may have been cleared before the timer fired.
      if (Observer()) Observer()(box);
    });
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
