// SPDX-License-Identifier: MIT
// Shared by the data-communication window tests: the simulated adapter on COM1 with the
// program's wait hook and boxes installed, and the windows' controls by name.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>

#include "ui/qt_notifier.h"
#include "ui/qt_wait_hook.h"
#include "app_test_support.h"
#include "ui/up_down_button.h"
#include "link/comm_link.h"
#include "platform/notifier.h"
#include "settings/port_settings.h"

// The adapter on COM1 (AODI model or not, as the detection would have found it), the
// program's port set to it, boxes shown as the program shows them and recorded.
class AdapterBench {
 public:
  explicit AdapterBench(bool aodi, sim::Options options = AdapterOn("COM1")) {
    options.aodiModel = aodi;
    setup = std::make_unique<SimulatedSetup>(std::move(options));
    state.currentPort = 1;
    state.currentSpeed = 115200;
    state.aodiCapable = aodi ? 1 : 0;
    platform::SetWaitHook(&hook);
    platform::SetNotifier(&notifier);
  }
  ~AdapterBench() {
    platform::SetWaitHook(nullptr);
    platform::SetNotifier(nullptr);
  }
  sim::SimAdapter& Adapter() { return setup->Adapter(); }
  // The program's shared values, pointed at the adapter.
  ProgramState state;
  std::string Sent() const { return setup->Adapter().RawBytes("COM1"); }

 private:
  std::unique_ptr<SimulatedSetup> setup;
  QtWaitHook hook;
  QtNotifier notifier;
};

template <typename T>
T* Control(QWidget* window, const char* name) {
  T* control = window->findChild<T*>(QString::fromLatin1(name));
  if (!control) qFatal("no control %s", name);
  return control;
}

// As the user types: the box's text selected, then the keys.
inline void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// On its box, not in the middle of the row the layout gave it.
inline void ClickCheckBox(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

inline void ClickTab(QTabBar* tabs, int index) {
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// A drag of the thumb to `position` (the slider reports each position as it goes).
inline void DragSlider(QSlider* slider, int position) {
  slider->setSliderDown(true);
  slider->setSliderPosition(position);
  slider->setSliderDown(false);
}

inline QString Label(QWidget* window, const char* name) {
  return Control<QLabel>(window, name)->text();
}

const std::string kReadOutRequest = "\rAT$OUTCUR\r\n";
