// SPDX-License-Identifier: MIT
// Shared by the widget tests: a simulated adapter on pseudo-terminals in a private ports
// folder with the registry beside it, a recorder that answers the program's real message
// boxes, and reads of the stored port settings.
#pragma once

#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

#include "sim/sim_adapter.h"

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QByteArray& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name;
  std::optional<QByteArray> previous;
};

struct RecordedBox {
  QString caption;
  QString text;
  QString details;  // behind "Show Details..."
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool visible = false;
  bool logoShown = false;        // the start-up picture was still up when the box came
  bool mainWindowShown = false;  // the main window was on screen when the box came
  QString ownerWindow;           // class of the window the box belongs to ("" for none)
};

// Records every box the program shows and presses the given answers in order (the box's
// Escape button once they run out).
class BoxRecorder {
 public:
  explicit BoxRecorder(QList<QMessageBox::StandardButton> answers = {});
  ~BoxRecorder();
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  QList<RecordedBox> boxes;

 private:
  QList<QMessageBox::StandardButton> answers;
};

// Closes each settings window (a modal dialog other than a message box) as soon as it
// is up, as Cancel would, and keeps its class name.
class WindowCloser {
 public:
  WindowCloser();
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;

  QStringList closed;

 private:
  QTimer timer;
};

// A private folder with ports/ (the simulated adapter's) and registry/, pointed at by
// QUORVEL_PORTS_DIR and QUORVEL_REGISTRY_DIR.
class SimulatedSetup {
 public:
  explicit SimulatedSetup(sim::Options options);
  ~SimulatedSetup();

  sim::SimAdapter& Adapter() { return *adapter; }
  QString PortsDir() const;
  QString RegistryDir() const;
  QString StateDir() const;  // XDG_STATE_HOME: the settings history lives below it

 private:
  QTemporaryDir folder;
  std::unique_ptr<ScopedEnvironment> portsVariable;
  std::unique_ptr<ScopedEnvironment> registryVariable;
  std::unique_ptr<ScopedEnvironment> stateVariable;
  std::unique_ptr<sim::SimAdapter> adapter;
};

sim::Options AdapterOn(const char* port);

// The stored value, or nullopt when there is none.
std::optional<std::int32_t> StoredValue(const char* valueName);
void StorePortSettings(std::int32_t port, std::int32_t speed);

// Every line that reached any port: "COM1 115200 AT*MRNIX".
QStringList Traffic(const sim::SimAdapter& adapter);
