// SPDX-License-Identifier: MIT
// The program's platform::Notifier: a QMessageBox with an OK button, parented to its window
// (the main window for the program-wide one, a dialog for the one a dialog owns) once
// that is on screen.
//
// Show() runs a modal box on the user-interface thread and returns when it is answered.
// A box asked for from a link's reader thread (the adapter's "Error" box) is opened on the
// user-interface thread window-modal and without a local event loop, so a wait for the
// adapter running there keeps its deadline while the box is up; the reader waits until
// the box is closed or its link closes, whichever comes first.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/notifier.h"

class QtNotifier final : public platform::Notifier {
 public:
  QtNotifier() = default;
  // A notifier owned by a window that owns a link: its boxes belong to that window.
  explicit QtNotifier(QWidget* parent) : parentWindow(parent) {}
  void SetParentWindow(QWidget* parent) { parentWindow = parent; }

  void Show(const platform::Message& message) override;
  void ShowFromReader(const platform::Message& message, std::stop_token stop) override;

 private:
  QPointer<QWidget> parentWindow;
};
