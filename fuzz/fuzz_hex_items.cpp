// SPDX-License-Identifier: MIT
// The library's item text ("0A 1B FF"): the first bytes are the count, the rest the text.
// It must never read past the text's NUL nor past the count.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "portfinder/hex_items.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t count =
      static_cast<std::size_t>(data[0]) | (static_cast<std::size_t>(data[1]) << 8);
  // A heap copy ending exactly at its NUL, so ASan sees any read past it.
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  char* buffer = new char[std::strlen(text.c_str()) + 1];
  std::strcpy(buffer, text.c_str());
  const auto bytes = tirnash::ParseHexItems(buffer, count);
  if (bytes.size() != count) __builtin_trap();
  delete[] buffer;
  return 0;
}
