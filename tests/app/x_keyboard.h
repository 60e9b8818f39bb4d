// SPDX-License-Identifier: MIT
// Drives the real program on an X display with xdotool, as a user at the keyboard would.
// There is no window manager, so the driver gives a window the focus as a click would.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class XKeyboard {
 public:
  // `display` empty: the one in $DISPLAY.
  explicit XKeyboard(QString display = {}) : display_(std::move(display)) {}

  // The first mapped window titled exactly `title`, waiting up to `timeoutMs` for it; empty
  // when none came. A window that exists but is not yet mapped cannot take the focus.
  QString WaitForWindow(const QString& title, int timeoutMs) const;
  // Focuses `window` and sends `keys` (xdotool's names: "ctrl+d", "Return"; several
  // separated by spaces: "alt+s l").
  bool Type(const QString& window, const QString& keys) const;
  // Focuses `window` and types `text` character by character (a file name, say).
  bool Write(const QString& window, const QString& text) const;
  // Every named window, mapped or not, for a failure's message.
  QString Windows() const;

 private:
  std::optional<QString> Run(const QStringList& arguments, int timeoutMs = 15000) const;
  QString display_;
};
