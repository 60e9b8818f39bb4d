// SPDX-License-Identifier: MIT
// Windows console: our messages are UTF-8 (Korean among them), and a console shows them
// right only in the UTF-8 code page. Linked into quorvel-cli.exe alone; set before main().
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

const bool utf8Console = [] {
  SetConsoleOutputCP(CP_UTF8);  // fails harmlessly when there is no console
  return true;
}();

}  // namespace
