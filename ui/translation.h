// SPDX-License-Identifier: MIT
// The program's language: its own English translation (translations/quorvel_en.ts,
// compiled into the program) and Qt's own texts (Yes, No, the file dialogs) in the same
// language, so that no window mixes two. Korean is the source text and needs no
// translator of its own.
#pragma once

#include <QString>
#include <QTranslator>
#include <string_view>

#include "platform/ui_language.h"

class ProgramTranslation {
 public:
  // Installs the translators of `language` on the running application, replacing those
  // of an earlier call. Windows made afterwards speak it.
  void Install(platform::UiLanguage language);
  ~ProgramTranslation();

 private:
  void Remove();
  QTranslator program;
  QTranslator qt;
};

// A text of the core (marked with QUORVEL_TEXT) as the user reads it. A text the core
// has extended by lines of its own (the port and the reason of a failure) is translated
// line by line; a line ending in a detail in brackets, " (...)", keeps the detail.
QString TranslatedCoreText(std::string_view text);
