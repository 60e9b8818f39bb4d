// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

#include <langinfo.h>

#include <cstring>

#include "cli/shown_text.h"
#include "monitor/core/cp949.h"

namespace {

void AppendVisible(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
    case '\t':
    case '\b': out += static_cast<char>(byte); return;
    default: break;
  }
  AppendByteAsText(out, byte);
}

}  // namespace

std::string AdapterToTerminal::Feed(std::string_view bytes) {
  if (mode == TerminalMode::Raw) return std::string(bytes);
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (lead >= 0) {
      const auto first = static_cast<unsigned char>(lead);
      lead = -1;
      // Without UTF-8 a pair goes out as it came: never with a byte in 0x80..0x9F, which an
      // 8-bit terminal takes for a C1 control (0x9B is CSI).
      if (IsCp949Trail(byte) && (utf8 || byte < 0x80 || byte >= 0xA0)) {
        const char pair[2] = {static_cast<char>(first), static_cast<char>(byte)};
        out += utf8 ? Cp949ToUtf8(std::string_view(pair, 2)) : std::string(pair, 2);
        continue;
      }
      AppendVisible(out, first);
    }
    if (byte >= 0x80 && IsCp949Lead(byte) && (utf8 || byte >= 0xA0)) {
      lead = byte;
    } else {
      AppendVisible(out, byte);
    }
  }
  return out;
}

std::string TypedToAdapter::Feed(std::string_view keys) {
  if (mode == TerminalMode::Raw || !utf8) return std::string(keys);
  partial.append(keys);
  // Keep back a character whose last bytes have not been read yet.
  std::size_t complete = 0;
  while (complete < partial.size()) {
    const std::size_t length = Utf8Length(static_cast<unsigned char>(partial[complete]));
    if (complete + length > partial.size()) break;
    complete += length;
  }
  const std::string ready = partial.substr(0, complete);
  partial.erase(0, complete);
  std::string out;
  // ASCII goes as it is (control keys included); the rest through the code page.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= ready.size(); ++i) {
    if (i == ready.size() || static_cast<unsigned char>(ready[i]) < 0x80) {
      if (i > start) out += Utf8ToCp949(std::string_view(ready).substr(start, i - start));
      if (i < ready.size()) out += ready[i];
      start = i + 1;
    }
  }
  return out;
}

bool LocaleIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}
