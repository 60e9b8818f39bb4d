// SPDX-License-Identifier: MIT
// Hives as other programs leave them: lines this store does not read, in several places
// and forms, around the program's key (ComNum 3, PortSpeed 230400) and a setup key that
// an installer writes through the library. Shared by the program's and the library's tests.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

inline constexpr const char* kForeignSetupKey = "SOFTWARE\\Vendor\\Setup";

struct ForeignHive {
  std::string name;     // readable test name
  std::string text;     // the file as UTF-8 text, line ends as in the file
  bool utf16 = false;   // the file is that text in UTF-16LE with a byte-order mark
  std::string newline;  // how a line the store adds ends in this file
};

std::vector<ForeignHive> ForeignHives();
// The file's bytes for `text` in the hive's form (UTF-16LE with BOM when utf16).
std::string FileBytes(const ForeignHive& hive, const std::string& text);
// `text` with the first `from` replaced by `to` (which must be there).
std::string Replaced(std::string text, const std::string& from, const std::string& to);

}  // namespace testsupport
