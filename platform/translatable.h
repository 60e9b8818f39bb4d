// SPDX-License-Identifier: MIT
// Marks a text that reaches the user for Qt's translation tools without bringing Qt into
// the core: the text stays as written (Korean), lupdate reads the marker as
// QT_TRANSLATE_NOOP (scripts/update-translations passes -tr-function-alias), and the
// windows translate it where they show it (TranslatedCoreText in ui/translation.h).
// Always the context "core".
#pragma once

#define QUORVEL_TEXT(context, text) text
