// SPDX-License-Identifier: MIT
#include "ui/focus_cue.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

constexpr const char* kCueName = "focusCue";

// Sets the cue at each showing and activation of the window it watches (hiding the window
// clears it); lives as long as the window.
class FocusCue final : public QObject {
 public:
  explicit FocusCue(QWidget* window) : QObject(window) { setObjectName(kCueName); }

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

void ShowFocusFromOpening(QWidget* window) {
  // By name: FocusCue has no meta-object of its own, so a search by type would find any child.
  if (window->findChild<QObject*>(kCueName, Qt::FindDirectChildrenOnly)) return;
  window->installEventFilter(new FocusCue(window));
}
