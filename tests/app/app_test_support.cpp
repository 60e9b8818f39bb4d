// SPDX-License-Identifier: MIT
#include "app_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "app/logo_wnd.h"
#include "app/main_frame.h"
#include "ui/message_box.h"
#include "settings/port_settings.h"
#include "settings/registry_key.h"
#include "link/comm_link.h"

// Only a variable that is already set has its value kept, so the destructor can tell an unset
// variable from one set to an empty value; `name` keeps the caller's pointer, not a copy, so the
// string must outlive this object.
ScopedEnvironment::ScopedEnvironment(const char* variable, const QByteArray& value)
    : name(variable) {
  if (qEnvironmentVariableIsSet(name)) previous = qgetenv(name);
  qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  // A variable that was unset before is removed again rather than left set to an empty value.
  if (previous)
    qputenv(name, *previous);
  else
    qunsetenv(name);
}

BoxRecorder::BoxRecorder(QList<QMessageBox::StandardButton> pressed) : answers(std::move(pressed)) {
  // The observer runs for each box the program shows, so every field below records the state at
  // the moment that box came up.
  SetMessageBoxObserver([this](QMessageBox& box) {
    RecordedBox seen;
    seen.caption = box.windowTitle();
    seen.text = box.text();
    seen.details = box.detailedText();
    seen.icon = box.icon();
    seen.buttons = box.standardButtons();
    seen.visible = box.isVisible();
    seen.logoShown = CLogoWnd::Current() != nullptr;
    // mainWindowShown turns true if any top-level CMainFrame is visible, not only the box's own
    // window.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<CMainFrame*>(window) && window->isVisible()) seen.mainWindowShown = true;
    if (const QWidget* parent = box.parentWidget())
      seen.ownerWindow = QString::fromLatin1(parent->window()->metaObject()->className());
    boxes.append(seen);
    // Answers are used front to back, one per box; once they run out the box's Escape choice is
    // pressed. If a box lacks the requested button, button() gives null and nothing is clicked.
    QAbstractButton* button =
        answers.isEmpty() ? EscapeChoice(box) : box.button(answers.takeFirst());
    if (button) button->click();
  });
}

// The observer captures `this`, so it is cleared here and later boxes never reach a destroyed
// recorder.
BoxRecorder::~BoxRecorder() { SetMessageBoxObserver({}); }

WindowCloser::WindowCloser() {
  timer.setInterval(20);
  // Every 20 ms the active modal dialog is checked; message boxes are left to BoxRecorder, and
  // hidden dialogs are skipped so that none is rejected twice.
  QObject::connect(&timer, &QTimer::timeout, [this] {
    auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!window || qobject_cast<QMessageBox*>(window) || !window->isVisible()) return;
    closed << QString::fromLatin1(window->metaObject()->className());
    window->reject();
  });
  timer.start();
}

// The variables are set before the adapter starts, so code that reads them finds the private
// folders. Members are destroyed in reverse order: the adapter first, then the variables are
// restored, then the temporary folder goes.
SimulatedSetup::SimulatedSetup(sim::Options options) {
  portsVariable =
      std::make_unique<ScopedEnvironment>("QUORVEL_PORTS_DIR", PortsDir().toLocal8Bit());
  registryVariable =
      std::make_unique<ScopedEnvironment>("QUORVEL_REGISTRY_DIR", RegistryDir().toLocal8Bit());
  stateVariable = std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", StateDir().toLocal8Bit());
  adapter = std::make_unique<sim::SimAdapter>(std::move(options), PortsDir().toStdString());
  // qFatal ends the whole test run, because no test can proceed without the pseudo-terminals.
  if (!adapter->Start()) qFatal("the simulated adapter could not start");
}

SimulatedSetup::~SimulatedSetup() { adapter->Stop(); }

// These are paths under the temporary folder; SimAdapter creates the ports directory when it is
// constructed.
QString SimulatedSetup::PortsDir() const { return folder.filePath(QStringLiteral("ports")); }
QString SimulatedSetup::RegistryDir() const { return folder.filePath(QStringLiteral("registry")); }
QString SimulatedSetup::StateDir() const { return folder.filePath(QStringLiteral("state")); }

sim::Options AdapterOn(const char* port) {
  sim::Options options;
  options.adapterPort = port;
  return options;
}

// Any status other than kRegistryOk, for example a missing value, gives nullopt, so a stored zero
// stays distinct from no value at all.
std::optional<std::int32_t> StoredValue(const char* valueName) {
  CRegistryKey key;
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  std::int32_t value = 0;
  const long status = key.ReadDword(valueName, value);
  key.CloseKey();
  if (status != kRegistryOk) return std::nullopt;
  return value;
}

void StorePortSettings(std::int32_t port, std::int32_t speed) {
  CRegistryKey key;
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  key.WriteDword(kComNumValue, port);
  key.WriteDword(kPortSpeedValue, speed);
  key.CloseKey();
}

// Each logged entry becomes one line, with "-" when no speed was set; trimming drops the CR/LF, so
// COM1 at 115200 with "AT*MRNIX\r" gives "COM1 115200 AT*MRNIX".
QStringList Traffic(const sim::SimAdapter& adapter) {
  QStringList lines;
  for (const sim::Received& received : adapter.Log()) {
    lines << QStringLiteral("%1 %2 %3")
                 .arg(QString::fromStdString(received.port))
                 .arg(received.speed ? QString::number(*received.speed) : QStringLiteral("-"))
                 .arg(QString::fromStdString(received.bytes).trimmed());
  }
  return lines;
}
