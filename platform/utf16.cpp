// SPDX-License-Identifier: MIT
#include "platform/utf16.h"

#include <cstdint>

namespace platform::utf16 {
namespace {

// Encodes by range. Surrogate values are not refused and get three bytes: 0xD800 becomes ED A0 80.
void PutUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Writes the low byte first: 0x00E9 gives E9 00.
void PutUnit(std::string& out, std::uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

// Decodes one sequence at text[i]; the code point, or nothing when the bytes are not
// one (then `length` is 1).
bool NextCodePoint(std::string_view text, std::size_t i, std::uint32_t& cp, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  length = 1;
  if (lead < 0x80) {
    cp = lead;
    return true;
  }
  std::size_t need = 0;
  std::uint32_t min = 0;
  // The lead byte's bit pattern gives the number of continuation bytes and the smallest value that
  // length may carry. Smaller values, the overlong forms, are refused further down.
  if ((lead & 0xE0) == 0xC0) {
    need = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    need = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    need = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    // A stray continuation byte (10xxxxxx) or a lead of 0xF8 or above does not start a sequence.
    return false;
  }
  // text.size() - i is at least 1, so this refuses a sequence that would run past the end.
  if (need >= text.size() - i) return false;
  for (std::size_t k = 1; k <= need; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Values above 0x10FFFF are refused, but surrogates pass. This is what lets FromUtf8 turn
  // ToUtf8's lone surrogates back into the same units.
  if (cp < min || cp > 0x10FFFF) return false;
  length = need + 1;
  return true;
}

}  // namespace

std::string ToUtf8(std::string_view bytes, std::string& rest) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2 * k])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2 * k + 1])) << 8;
  };
  for (std::size_t k = 0; k < units; ++k) {
    std::uint32_t u = unit(k);
    // A high surrogate pairs only with a low one right after it. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && k + 1 < units) {
      std::uint32_t low = unit(k + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++k;
        continue;
      }
    }
    // Any unit that was not paired, a lone surrogate included, is encoded as its own code point.
    PutUtf8(out, u);
  }
  // With an odd byte count, the last byte goes to rest; otherwise rest becomes empty.
  rest.assign(bytes.substr(units * 2));
  return out;
}

std::string FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    std::size_t length = 1;
    // An invalid byte uses up exactly one byte and gives U+FFFD, so the loop always moves forward.
    if (!NextCodePoint(text, i, cp, length)) cp = 0xFFFD;
    i += length;
    // 0x1F600 - 0x10000 = 0xF600, which splits into the units D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      PutUnit(out, 0xD800 + (cp >> 10));
      PutUnit(out, 0xDC00 + (cp & 0x3FF));
    } else {
      PutUnit(out, cp);
    }
  }
  return out;
}

// Uses the same decoder as FromUtf8, so true means FromUtf8 would replace no byte with U+FFFD.
bool CanEncode(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    std::size_t length = 1;
    if (!NextCodePoint(text, i, cp, length)) return false;
    i += length;
  }
  return true;
}

}  // namespace platform::utf16
