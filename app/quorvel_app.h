// SPDX-License-Identifier: MIT
// CQuorvelApp: the program's start-up. InitInstance installs the message boxes and the
// wait hook for the core and Qt's translations, creates the main window (which shows the start-up
// picture and finds the adapter before it is first shown), its view, and shows it centred. The
// QApplication itself belongs to main(), so the tests can run all of this in-process.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "settings/program_state.h"
#include "ui/qt_notifier.h"
#include "ui/qt_wait_hook.h"
#include "ui/translation.h"

class CMainFrame;

class CQuorvelApp : public QObject {
  Q_OBJECT

 public:
  CQuorvelApp();
  ~CQuorvelApp() override;

  // True to run the event loop, false to end at once.
  bool InitInstance(const QStringList& arguments);
  CMainFrame* MainFrame() const { return mainFrame.get(); }
  // The values every window shares; handed down to the main window and, through it, to
  // every window and session.
  ProgramState& State() { return state; }

 public slots:
  void OnAppAbout();

 private:
  // The program's texts and Qt's own (the standard buttons of every box) in one language.
  ProgramTranslation translation;
  ProgramState state;
  QtNotifier notifier;
  QtWaitHook waitHook;
  std::unique_ptr<CMainFrame> mainFrame;
};
