// SPDX-License-Identifier: MIT
// The settings document as `restore` and the program read it: any bytes are parsed and
// checked without a crash, and a document found good writes back (as `backup` would) to
// a text that is good again and sends the very same lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/backup_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BackupDocument document;
  if (!ParseBackup(text, document).empty()) return 0;
  BackupDocument again;
  if (!ParseBackup(BackupText(document, "2026-12-12T14:35:20+09:00"), again).empty())
    __builtin_trap();
  if (RestoreLines(again) != RestoreLines(document)) __builtin_trap();
  return 0;
}
