// SPDX-License-Identifier: MIT
#include "ui/focus_cue.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Sets the cue at each showing and activation of the window it watches (hiding the window
// clears it); lives as long as the window.
class FocusCue final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
      auto* window = static_cast<QWidget*>(watched);
      window->setAttribute(Qt::WA_KeyboardFocusChange);
      if (QWidget* focus = window->focusWidget()) focus->update();
    }
    return false;
  }
};

}  // namespace

void ShowFocusFromOpening(QWidget* window) { window->installEventFilter(new FocusCue(window)); }
