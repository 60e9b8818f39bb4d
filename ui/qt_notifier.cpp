// SPDX-License-Identifier: MIT
#include "ui/qt_notifier.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "ui/message_box.h"
#include "ui/translation.h"

namespace {

QMessageBox::Icon IconOf(const platform::Message& message) {
  return message.icon == platform::MessageIcon::Warning ? QMessageBox::Warning
                                                        : QMessageBox::NoIcon;
}

// Shared between the waiting reader and the box on the user-interface thread; the box
// may outlive the reader's wait when the link closes first.
struct Dismissal {
  std::mutex mutex;
  std::condition_variable_any changed;
  bool dismissed = false;
};

}  // namespace

void QtNotifier::Show(const platform::Message& message) {
  ShowMessageBox(parentWindow, TranslatedCoreText(message.caption),
                 TranslatedCoreText(message.text), IconOf(message), QMessageBox::Ok);
}

// The box is opened without a local loop: the user-interface thread may be inside an
// exchange's wait (QtWaitHook), and that wait must go on to its deadline while the box is
// up rather than resume only when the user closes it.
void QtNotifier::ShowFromReader(const platform::Message& message, std::stop_token stop) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    Show(message);
    return;
  }
  auto dismissal = std::make_shared<Dismissal>();
  QMetaObject::invokeMethod(
      app,
      [dismissal, message, parent = parentWindow] {
        OpenMessageBox(parent, TranslatedCoreText(message.caption),
                       TranslatedCoreText(message.text), IconOf(message), QMessageBox::Ok,
                       [dismissal] {
                         {
                           std::lock_guard lock(dismissal->mutex);
                           dismissal->dismissed = true;
                         }
                         dismissal->changed.notify_all();
                       });
      },
      Qt::QueuedConnection);
  std::unique_lock lock(dismissal->mutex);
  dismissal->changed.wait(lock, stop, [&] { return dismissal->dismissed; });
}
