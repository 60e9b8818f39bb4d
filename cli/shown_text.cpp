// SPDX-License-Identifier: MIT
#include "cli/shown_text.h"

#include <cstdio>

namespace {

// A whole UTF-8 character of `length` bytes at `at`, and not a C1 control (C2 80..C2 9F).
bool WholeCharacter(std::string_view text, std::size_t at, std::size_t length) {
  // Single bytes never pass here; they are shown by AppendByteAsText.
  if (length < 2 || at + length > text.size()) return false;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
  }
  // C2 followed by 80..9F encodes a C1 control, which is escaped instead of shown.
  return !(static_cast<unsigned char>(text[at]) == 0xC2 &&
           static_cast<unsigned char>(text[at + 1]) < 0xA0);
}

}  // namespace

// C0, C1, F5..FF and continuation bytes give 1, so on their own they are escaped byte by byte.
std::size_t Utf8Length(unsigned char byte) {
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  if (byte >= 0xE0) return byte <= 0xEF ? 3 : 1;
  if (byte >= 0xC2) return 2;
  return 1;
}

void AppendByteAsText(std::string& out, unsigned char byte) {
  // Controls take caret form through XOR 0x40: 0x01 becomes ^A, and 0x7F becomes ^?.
  if (byte < 0x20 || byte == 0x7F) {
    out += '^';
    out += static_cast<char>(byte ^ 0x40);
  } else if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else {
    char hex[5];
    // Five bytes hold "\xNN" and its terminator, e.g. 0xFF shows as \xff.
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
  }
}

std::string ShownText(std::string_view text, bool lines) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // With `lines`, CR, LF and tab pass through as layout; otherwise they take caret form.
    if (lines && (byte == '\r' || byte == '\n' || byte == '\t')) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = Utf8Length(byte); WholeCharacter(text, i, length)) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      AppendByteAsText(out, byte);
      ++i;
    }
  }
  return out;
}
