// SPDX-License-Identifier: MIT
#include "phone_test_support.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "phone/phone_page.h"
#include "phone/phone_setup_dlg.h"
#include "platform/auto_reset_event.h"
#include "settings/port_settings.h"

// Builds the exact text one port's factory write is expected to send, in 41 lines. `letter` is
// appended to each per-port command name. Only `AT#P=` takes `law`. The final `ATW` ends with a
// bare CR and no LF. For example, letter 'B' and law 1 give text that starts "AT#ICFB=\r\n" and
// includes "AT#P=1\r\n", and the indexed lines run from "AT%AB0=" to "AT%AB9=".
std::string FactoryWrite(char letter, int law) {
  const std::string L(1, letter);
  std::string text = "AT#ICF" + L + "=\r\nAT#ICFN" + L + "=0\r\nAT#Z" + L + "=\r\nAT#G" + L +
                     "=1\r\nAT#H" + L + "=\r\nAT#O" + L + "=1\r\nAT#P" + L + "=0\r\nAT#W" + L +
                     "=1\r\nAT#P=" + std::to_string(law) + "\r\nAT&Z" + L + "=0\r\n";
  // Ten indexed commands, numbered 0 to 9, go between the fixed lines.
  for (int i = 0; i < 10; ++i) text += "AT%A" + L + std::to_string(i) + "=\r\n";
  text += "AT#S" + L + "=0\r\n";
  for (int i = 0; i < 10; ++i) text += "AT%S" + L + std::to_string(i) + "=\r\n";
  text += "AT#Y" + L + "=0\r\nAT#T" + L + "=0\r\nAT#C" + L + "=0\r\nAT#A" + L + "=0\r\nAT#TC" + L +
          "=0\r\nAT#SC" + L + "=0\r\nAT#SP" + L + "=1\r\nAT#EOD" + L + "=0\r\nAT#IY" + L +
          "=0\r\nATW\r";
  return text;
}

PhoneWindowCloser::PhoneWindowCloser(CPhoneSetupDlg& window) {
  // The connection uses the window as its context, so it also drops when the window is destroyed.
  // The destructor disconnects it so that `this` is never used after the closer is gone.
  connection = QObject::connect(&window, &CPhoneSetupDlg::opened, &window, [this, &window] {
    openedOnTabs << window.Tabs()->currentIndex();
    // The close is deferred with a zero-delay timer, so it runs from the event loop after the
    // `opened` emission has finished rather than inside it.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
  });
}

PhoneWindowCloser::~PhoneWindowCloser() { QObject::disconnect(connection); }

PhoneWindowSetup::PhoneWindowSetup(sim::Options options) : setup(std::move(options)) {
  // The wait hook is installed before the window exists and is removed only after the window is
  // destroyed. Every wait the window makes therefore goes through it.
  platform::SetWaitHook(&waitHook);
  // Port 1 at 115200 matches the simulated adapter on COM1 that the fixture reads back from.
  state.currentPort = 1;
  state.currentSpeed = 115200;
  window = std::make_unique<CPhoneSetupDlg>(state);
}

PhoneWindowSetup::~PhoneWindowSetup() {
  window.reset();
  platform::SetWaitHook(nullptr);
}

int PhoneWindowSetup::OpenAndRun(int port, const std::function<void()>& steps) {
  state.selectedPhonePort = port;
  // The connection lives in a shared_ptr so the lambda can hold its own handle and disconnect
  // itself. The steps therefore run for the first opening only.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(window.get(), &CPhoneSetupDlg::opened, window.get(),
                                 [this, steps, connection] {
                                   QObject::disconnect(*connection);
                                   // `steps` is captured by value, so the deferred call keeps its
                                   // own copy. It runs on the first event-loop turn inside the
                                   // modal `Open`, and if the window is still visible afterwards,
                                   // `reject` ends `Open`.
                                   QTimer::singleShot(0, window.get(), [this, steps] {
                                     steps();
                                     if (window->isVisible()) window->reject();
                                   });
                                 });
  const int result = window->Open();
  // Disconnects again in case `opened` never fired, so a stale handler cannot run on a later
  // `Open`.
  QObject::disconnect(*connection);
  return result;
}

CPhonePage& PhoneWindowSetup::Page(int port) { return *window->Page(port); }

QWidget* PhoneWindowSetup::Control(int port, PageControl control) {
  return Page(port).Control(control);
}

QAbstractButton* PhoneWindowSetup::Button(int port, PageControl control) {
  return qobject_cast<QAbstractButton*>(Control(port, control));
}

QLineEdit* PhoneWindowSetup::Edit(int port, PageControl control) {
  return qobject_cast<QLineEdit*>(Control(port, control));
}

std::string PhoneWindowSetup::TakeSent() {
  const std::string all = setup.Adapter().RawBytes("COM1");
  // `taken` is the byte count already handed out. If the log is shorter than that, the start is
  // clamped to its end and the result is empty rather than out of range. For example, 10 bytes
  // then 25 return all 10 and then the last 15.
  std::string fresh = all.substr(std::min(taken, all.size()));
  taken = all.size();
  return fresh;
}

QStringList PhoneWindowSetup::Commands() {
  QStringList lines;
  // Lines are converted in the adapter's order.
  for (const std::string& line : setup.Adapter().Commands()) lines << QString::fromStdString(line);
  return lines;
}
