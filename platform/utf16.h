// SPDX-License-Identifier: MIT
// UTF-16LE <-> UTF-8, for hives that Windows and Wine export in UTF-16.
//
// Both directions are lossless for any sequence of 16-bit units: a lone surrogate
// becomes its own 3-byte sequence (as in WTF-8) and turns back into the same unit, so
// a line we do not understand is written back exactly as it was read.
#pragma once

#include <string>
#include <string_view>

namespace platform::utf16 {

// `bytes` without the byte-order mark. An odd last byte is not decoded; it is left in
// `rest` so that it can be written back.
std::string ToUtf8(std::string_view bytes, std::string& rest);
// Text made by ToUtf8, or valid UTF-8, back to UTF-16LE bytes (no byte-order mark).
// Bytes that are not UTF-8 become U+FFFD; check with CanEncode first where that matters.
std::string FromUtf8(std::string_view text);
// True when every byte of `text` belongs to a UTF-8 (or lone-surrogate) sequence.
bool CanEncode(std::string_view text);

}  // namespace platform::utf16
