// SPDX-License-Identifier: MIT
// Drives the real program on an X display with xdotool, as a user at the keyboard would.
// There is no window manager, so the driver gives a window the focus as a click would.
//
//   XServer    an Xvfb of its own on a free display, gone with the object
//   XProgram   the real program on a display against a simulated set-up, ended with the object
//   XKeyboard  finds windows by title and types into them
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

class SimulatedSetup;

// A window's title as the program under test shows it: in the language the test's own
// environment chooses (QUORVEL_LANG, passed on to the program), so that a keyboard test
// runs in either language and sends the same keys and bytes.
QString ShownTitle(const char* context, const char* korean);

class XServer {
 public:
  // False when Xvfb could not start; `display` is then empty.
  bool Start();
  ~XServer();
  QString display;

 private:
  QProcess server;
};

class XProgram {
 public:
  // Starts `executable` on `display` (empty: $DISPLAY) with the set-up's ports and registry.
  XProgram(const QString& executable, const QString& display, const SimulatedSetup& setup);
  ~XProgram();
  bool Started() { return program.waitForStarted(); }
  QProcess::ProcessState State() const { return program.state(); }
  // The exit code when the program ended by itself within `timeoutMs`; nothing otherwise.
  std::optional<int> Exited(int timeoutMs);

 private:
  QProcess program;
};

class XKeyboard {
 public:
  // `display` empty: the one in $DISPLAY.
  explicit XKeyboard(QString display = {}) : display_(std::move(display)) {}

  // The first mapped window titled exactly `title`, waiting up to `timeoutMs` for it; empty
  // when none came. A window that exists but is not yet mapped cannot take the focus.
  QString WaitForWindow(const QString& title, int timeoutMs) const;
  // Focuses `window` and sends `keys`, separated by spaces (xdotool's names: "ctrl+d",
  // "shift+Tab Return").
  bool Type(const QString& window, const QString& keys) const;
  // Sends `keys` to whichever window has the focus, as a user typing without clicking.
  bool TypeToFocus(const QString& keys) const;
  // The title of the window that has the focus; empty when none has.
  QString FocusedTitle() const;
  // Focuses `window` and types `text` character by character (a file name, say).
  bool Write(const QString& window, const QString& text) const;
  // Every named window, mapped or not, for a failure's message.
  QString Windows() const;

 private:
  std::optional<QString> Run(const QStringList& arguments, int timeoutMs = 15000) const;
  QString display_;
};
