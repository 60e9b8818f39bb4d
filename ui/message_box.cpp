// SPDX-License-Identifier: MIT
#include "ui/message_box.h"

#include <QAbstractButton>
#include <QTimer>
#include <memory>
#include <utility>

namespace {
MessageBoxObserver& Observer() {
  // Function-local static, made on first use and empty until an observer is set.
  static MessageBoxObserver observer;
  return observer;
}
}  // namespace

// An explicit escape button wins; otherwise the first of No, Cancel and Ok that exists; otherwise
// the first button; nullptr for a box without buttons. A Yes|No box gives No.
QAbstractButton* EscapeChoice(QMessageBox& box) {
  if (QAbstractButton* escape = box.escapeButton()) return escape;
  for (auto kind : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
    if (QAbstractButton* button = box.button(kind)) return button;
  return box.buttons().isEmpty() ? nullptr : box.buttons().constFirst();
}

void SetMessageBoxObserver(MessageBoxObserver observer) { Observer() = std::move(observer); }

namespace {

// A null or hidden parent gives nullptr, so the box is centred on the screen.
QWidget* OnScreen(QWidget* parent) { return parent && parent->isVisible() ? parent : nullptr; }

// A zero timer fires once the box is on screen (and exec() runs its loop, where used).
void ObserveOnceShown(QMessageBox& box) {
  // A box opened with no observer set gets no timer, so an observer set later never sees it.
  if (!Observer()) return;
  // The timer belongs to the box and dies with it; the observer is checked again because it may
  // have been removed meanwhile.
  QTimer::singleShot(0, &box, [&box] {
    if (Observer()) Observer()(box);
  });
}

}  // namespace

QMessageBox* OpenMessageBox(QWidget* parent, const QString& caption, const QString& text,
                            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                            std::function<void()> closed) {
  auto* box = new QMessageBox(icon, caption, text, buttons, OnScreen(parent));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // finished comes when the box is answered; destroyed also when its parent goes first.
  auto once = std::make_shared<std::function<void()>>(std::move(closed));
  // Whichever of finished and destroyed comes first runs `closed`; exchange leaves the function
  // empty, so the second signal does nothing.
  auto run = [once] {
    if (*once) std::exchange(*once, {})();
  };
  QObject::connect(box, &QDialog::finished, box, run);
  // No context object here, so the lambda still runs while the box is being destroyed.
  QObject::connect(box, &QObject::destroyed, run);
  box->open();
  ObserveOnceShown(*box);
  return box;
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           const QString& details,
                                           QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, caption, text, buttons, OnScreen(parent));
  if (!details.isEmpty()) box.setDetailedText(details);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  ObserveOnceShown(box);
  // For standard buttons exec() returns the StandardButton that closed the box.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
