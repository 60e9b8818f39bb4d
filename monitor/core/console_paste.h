// SPDX-License-Identifier: MIT
// What a paste into the console sends: the clipboard's text as if typed. Line ends (CR LF,
// LF or CR) become CR, what Enter sends; the rest goes into the code page as typed text
// does (what it cannot hold is left out). A long paste, or one holding control characters
// other than line ends, is asked about first: it may not be what the user meant to type.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kPasteAskAbove = 4096;  // bytes sent

struct PasteBytes {
  std::string bytes;  // in the code page, as typed
  bool tooLong = false;
  bool controls = false;
  bool Ask() const { return tooLong || controls; }
};

PasteBytes PrepareConsolePaste(std::string_view utf8);
