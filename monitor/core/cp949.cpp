// SPDX-License-Identifier: MIT
#include "monitor/core/cp949.h"

#include <iconv.h>

#include <array>
#include <cerrno>

bool IsCp949Lead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

bool IsCp949Trail(unsigned char byte) {
  return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) ||
         (byte >= 0x81 && byte <= 0xFE);
}

std::vector<ConsoleCell> SplitCells(std::string_view row) {
  std::vector<ConsoleCell> cells;
  cells.reserve(row.size());
  for (std::size_t i = 0; i < row.size();) {
    const bool pair = i + 1 < row.size() && IsCp949Lead(static_cast<unsigned char>(row[i])) &&
                      IsCp949Trail(static_cast<unsigned char>(row[i + 1]));
    const std::size_t width = pair ? 2 : 1;
    cells.push_back({i, width, row.substr(i, width)});
    i += width;
  }
  return cells;
}

std::string ConvertAll(const ConvertStep& step, std::string_view input,
                       std::string_view replacement) {
  std::string out;
  std::array<char, 256> buffer;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    errno = 0;
    const std::size_t done = step(&in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL (cut short): skip one byte, unless the converter already took
    // the bad bytes with the rest of the input.
    out += replacement;
    if (inLeft == 0) break;
    ++in;
    --inLeft;
  }
  return out;
}

namespace {

// Converts everything it can; a sequence the source code page cannot hold is replaced
// (or skipped) by `replacement` and the conversion goes on after it.
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement) {
  iconv_t cd = ::iconv_open(to, from);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is iconv_open's failure value
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  std::string out =
      ConvertAll([cd](char** in, std::size_t* inLeft, char** outPtr,
                      std::size_t* outLeft) { return ::iconv(cd, in, inLeft, outPtr, outLeft); },
                 input, replacement);
  ::iconv_close(cd);
  return out;
}

}  // namespace

// glibc's CP949 decoder (2.36) crashes (segmentation fault) on the pair A2 E8, and the
// program with it; a console must survive any byte the line brings, so that pair never
// reaches it (it shows as "?", and a character it splits may show as "?" too).
std::string Cp949ToUtf8(std::string_view bytes) {
  constexpr std::string_view kUnsafePair = "\xA2\xE8";
  std::string out;
  for (std::size_t at = bytes.find(kUnsafePair); at != std::string_view::npos;
       at = bytes.find(kUnsafePair)) {
    out += Convert("UTF-8", "CP949", bytes.substr(0, at), "?");
    out += '?';
    bytes.remove_prefix(at + kUnsafePair.size());
  }
  return out + Convert("UTF-8", "CP949", bytes, "?");
}

std::string Utf8ToCp949(std::string_view text) { return Convert("CP949", "UTF-8", text, ""); }
