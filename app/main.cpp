// SPDX-License-Identifier: MIT
// quorvel: the ISDN modem configuration program. --help and --version answer on stdout
// before any window or display is touched.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/main_frame.h"
#include "app/quorvel_app.h"
#include "platform/ui_language.h"

namespace {

// Printed as is by --help.
constexpr const char* kHelp =
    "usage: quorvel [--lang ko|en] [-embedding | -automation] [Qt options]\n"
    "       quorvel --help | --version\n"
    "\n"
    "Configures an ISDN terminal adapter on a serial port: the settings of its two\n"
    "telephone ports, data communication, its monitor console and firmware download.\n"
    "At start-up it looks for the adapter (the remembered port, then COM1..COM4).\n"
    "\n"
    "  --lang ko|en             the language of the windows: Korean or English\n"
    "  -embedding, -automation  started by another program: no start-up picture\n"
    "  --help                   print this text and exit\n"
    "  --version                print \"quorvel VERSION\" and exit\n"
    "\n"
    "Without --lang: QUORVEL_LANG (ko or en), else the messages locale (LANGUAGE,\n"
    "LC_ALL, LC_MESSAGES, LANG): Korean for Korean and C/POSIX, else English.\n"
    "\n"
    "Environment: QUORVEL_PORTS_DIR (ports directory), QUORVEL_REGISTRY_DIR\n"
    "(registry files). The command line quorvel-cli does the same without a window.\n";

}  // namespace

int main(int argc, char** argv) {
  // --help (or -h) and --version are looked for anywhere on the line before anything else; the
  // first one found wins, and no other argument is checked.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      // QUORVEL_VERSION is joined to the literal at compile time.
      std::puts("quorvel " QUORVEL_VERSION);
      return 0;
    }
  }
  // A --lang value other than ko or en ends the run with status 2, before any window or display is
  // opened.
  const auto language = platform::LanguageOption(std::vector<std::string>(argv, argv + argc));
  if (language && !platform::ParseUiLanguage(*language)) {
    std::fprintf(stderr, "quorvel: --lang takes ko or en, not \"%s\"\n", language->c_str());
    return 2;
  }
  // QApplication may take out the Qt options it knows, so InitInstance sees only the arguments
  // that remain.
  QApplication application(argc, argv);
  CQuorvelApp quorvel;
  // The observer has to be in place before InitInstance, because start-up may already show a box.
  InstallAutomationObserver();
  // If start-up fails, the program ends with 1 and never enters the event loop.
  if (!quorvel.InitInstance(QApplication::arguments())) return 1;
  // The actions are only queued here; they start once exec() runs the loop.
  StartAutomationActions(*quorvel.MainFrame());
  // 0 from the panel's quit button, 1 when the main window was closed.
  return QApplication::exec();
}
