// SPDX-License-Identifier: MIT
#include "monitor/core/console_paste.h"

#include "monitor/core/cp949.h"

PasteBytes PrepareConsolePaste(std::string_view utf8) {
  PasteBytes paste;
  std::string typed;
  typed.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte == '\r' || byte == '\n') {
      typed += '\r';
      // CR LF is one line end: the LF after a CR is skipped, so "a\r\nb" sends "a\rb", while
      // "a\n\nb" sends two CRs.
      if (byte == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      continue;
    }
    // Tab and the other control bytes are still sent as they are, but the paste is asked about
    // first.
    if (byte < 0x20 || byte == 0x7F) paste.controls = true;
    typed += static_cast<char>(byte);
  }
  paste.bytes = Utf8ToCp949(typed);
  paste.tooLong = paste.bytes.size() > kPasteAskAbove;
  return paste;
}
