// SPDX-License-Identifier: MIT
#include "app/quorvel_app.h"

#include <QApplication>
#include <QPalette>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/logo_wnd.h"
#include "app/main_frame.h"
#include "ui/dialog_palette.h"
#include "ui/pictures.h"
#include "platform/auto_reset_event.h"
#include "platform/notifier.h"
#include "platform/ui_language.h"

namespace {

// Start-up switches that, as on the program's first platform, mean "started by another
// program": no start-up picture then.
bool ShowsLogo(const QStringList& arguments) {
  for (const QString& argument : arguments.mid(1)) {
    const QString name = argument.mid(1).toLower();
    if ((argument.startsWith(u'/') || argument.startsWith(u'-')) &&
        (name == u"embedding" || name == u"automation"))
      return false;
  }
  return true;
}

// --lang (checked by main) before QUORVEL_LANG and the messages locale.
platform::UiLanguage ChosenLanguage(const QStringList& arguments) {
  std::vector<std::string> words;
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  if (const auto option = platform::LanguageOption(words)) {
    if (const auto language = platform::ParseUiLanguage(*option)) return *language;
  }
  return platform::LanguageFromEnvironment();
}

}  // namespace

CQuorvelApp::CQuorvelApp() { InitQuorvelResources(); }

CQuorvelApp::~CQuorvelApp() {
  mainFrame.reset();
  platform::SetWaitHook(nullptr);
  platform::SetNotifier(nullptr);
}

bool CQuorvelApp::InitInstance(const QStringList& arguments) {
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  QApplication::setWindowIcon(ProgramIcon());
  // Pairs the windows with the installed desktop entry (and its icon) on Wayland and in
  // task bars; the name is that of packaging/org.quorvel.Quorvel.desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
  // Closing the main window ends the program with its own exit code (1), not the
  // default 0 of "last window closed".
  QApplication::setQuitOnLastWindowClosed(false);
  translation.Install(ChosenLanguage(arguments));

  platform::SetNotifier(&notifier);
  platform::SetWaitHook(&waitHook);

  CLogoWnd::EnableLogo(ShowsLogo(arguments));
  mainFrame = std::make_unique<CMainFrame>(state);
  // Boxes of links without a window of their own (the main frame's) belong to the main
  // window; set before its link starts a reader. Until it is on screen they are centred.
  notifier.SetParentWindow(mainFrame.get());
  // The search runs before the main window is shown: only the start-up picture is up,
  // and Esc on it must come while the search runs.
  waitHook.HoldUserInput(false);
  const bool created = mainFrame->Create();
  waitHook.HoldUserInput(true);
  if (!created) return false;
  mainFrame->CreateView();
  connect(mainFrame.get(), &CMainFrame::aboutRequested, this, &CQuorvelApp::OnAppAbout);
  mainFrame->show();
  mainFrame->repaint();

  UseGreyDialogs(*qApp);
  return true;
}

void CQuorvelApp::OnAppAbout() {
  CAboutBox about(mainFrame.get());
  about.exec();
}
