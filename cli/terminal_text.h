// SPDX-License-Identifier: MIT
// What passes between the adapter's console and the user's terminal, without a terminal.
//
//   AdapterToTerminal   the adapter's bytes as the terminal should get them. Text mode:
//                       printable characters, CR, LF, TAB and BS pass; every other control
//                       byte is shown in caret form (ESC as "^[", DEL as "^?"), so no
//                       escape sequence reaches the terminal; a byte that is neither ASCII
//                       nor part of a Korean pair is shown as "\xHH". Korean pairs become
//                       UTF-8 for a UTF-8 terminal, else pass as they came. A pair split
//                       between two reads stays one character. Raw mode: bytes unchanged.
//   TypedToAdapter      the user's keys as the adapter should get them: UTF-8 to the
//                       Korean code page for a UTF-8 terminal (a character split between
//                       reads waits for its rest); unchanged otherwise.
#pragma once

#include <string>
#include <string_view>

enum class TerminalMode { Raw, Text };

class AdapterToTerminal {
 public:
  AdapterToTerminal(TerminalMode terminalMode, bool utf8Terminal)
      : mode(terminalMode), utf8(utf8Terminal) {}
  std::string Feed(std::string_view bytes);

 private:
  const TerminalMode mode;
  const bool utf8;
  int lead = -1;  // a lead byte waiting for its trail byte
};

class TypedToAdapter {
 public:
  TypedToAdapter(TerminalMode terminalMode, bool utf8Terminal)
      : mode(terminalMode), utf8(utf8Terminal) {}
  std::string Feed(std::string_view keys);

 private:
  const TerminalMode mode;
  const bool utf8;
  std::string partial;  // the start of a UTF-8 character whose rest has not come
};

// True when the C library's current locale (after setlocale(LC_ALL, "")) speaks UTF-8.
bool LocaleIsUtf8();
