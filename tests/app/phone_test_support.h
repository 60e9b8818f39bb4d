// SPDX-License-Identifier: MIT
// The telephone settings window against the simulated adapter on COM1, in-process: the
// program's wait hook and message boxes, and a way to act inside the modal window.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "ui/qt_wait_hook.h"
#include "app_test_support.h"
#include "phone/core/phone_page_model.h"
#include "settings/program_state.h"

class CPhoneSetupDlg;
class CPhonePage;
class QAbstractButton;
class QLineEdit;

// The read-out command as the adapter receives it.
inline constexpr const char* kReadOut = "\rAT$OUTCUR\r\n";

// One port's write (41 lines) of the adapter's factory settings, with `letter` for the
// port and `law` for the common law.
std::string FactoryWrite(char letter, int law);

// Closes the view's telephone window (as its close box does) each time it has opened,
// noting the tab it opened on.
class PhoneWindowCloser {
 public:
  explicit PhoneWindowCloser(CPhoneSetupDlg& window);
  ~PhoneWindowCloser();
  QList<int> openedOnTabs;

 private:
  QMetaObject::Connection connection;
};

class PhoneWindowSetup {
 public:
  explicit PhoneWindowSetup(sim::Options options = AdapterOn("COM1"));
  ~PhoneWindowSetup();

  // Opens the window on `port`'s tab and runs `steps` while it is up; the window is
  // closed with Cancel afterwards if the steps left it open. Returns the window's result.
  int OpenAndRun(int port, const std::function<void()>& steps);

  CPhoneSetupDlg& Window() { return *window; }
  CPhonePage& Page(int port);
  QWidget* Control(int port, PageControl control);
  QAbstractButton* Button(int port, PageControl control);
  QLineEdit* Edit(int port, PageControl control);
  sim::SimAdapter& Adapter() { return setup.Adapter(); }
  // Bytes that reached COM1 since the last call (all of them the first time).
  std::string TakeSent();
  // The commands (lines without CR/LF) that reached COM1, in order.
  QStringList Commands();

  BoxRecorder boxes;
  // The program's shared values, pointed at the adapter.
  ProgramState state;

 private:
  SimulatedSetup setup;
  QtWaitHook waitHook;
  std::unique_ptr<CPhoneSetupDlg> window;
  std::size_t taken = 0;
};
