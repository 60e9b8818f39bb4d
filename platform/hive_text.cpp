// SPDX-License-Identifier: MIT
#include "platform/hive_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/utf16.h"

namespace platform::hivetext {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
// The older ANSI form: regedit and Wine still read it, so it is a hive too.
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(x) == lower(y);
  });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A line that holds nothing but its line end.
bool IsBlank(std::string_view raw) {
  return raw.find_first_not_of("\r\n") == std::string_view::npos;
}

std::string EscapeName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Reads a quoted, escaped text starting at text[0] == '"'; advances `text` past it.
std::optional<std::string> TakeQuoted(std::string_view& text) {
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (text[i] == '\\' && ++i == text.size()) break;
    out += text[i];
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  text = Trim(text);
  if (text.empty()) return bytes;
  while (true) {
    std::size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    std::uint8_t byte = 0;
    auto [end, status] = std::from_chars(item.data(), item.data() + item.size(), byte, 16);
    if (item.size() != 2 || status != std::errc() || end != item.data() + item.size()) {
      return std::nullopt;
    }
    bytes.push_back(byte);
    if (comma == std::string_view::npos) return bytes;
    text.remove_prefix(comma + 1);
  }
}

// The data of a value line, when it is of a form we read exactly; any other form is a
// line we keep without reading it.
std::optional<RegistryValue> ParseData(std::string_view data) {
  if (data.starts_with("dword:")) {
    data.remove_prefix(6);
    std::uint32_t number = 0;
    auto [end, status] = std::from_chars(data.data(), data.data() + data.size(), number, 16);
    if (data.size() != 8 || status != std::errc() || end != data.data() + data.size()) {
      return std::nullopt;
    }
    return RegistryValue{
        RegistryValue::Type::Dword,
        {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
         static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)}};
  }
  if (data.starts_with("hex")) {
    std::size_t colon = data.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view type = data.substr(3, colon - 3);
    bool typed = type.size() > 2 && type.front() == '(' && type.back() == ')' &&
                 type.substr(1, type.size() - 2).find_first_not_of("0123456789abcdefABCDEF") ==
                     std::string_view::npos;
    if (!(type.empty() || typed)) return std::nullopt;
    auto bytes = ParseHexBytes(data.substr(colon + 1));
    if (!bytes) return std::nullopt;
    return RegistryValue{RegistryValue::Type::Binary, std::move(*bytes)};
  }
  if (data.starts_with('"')) {
    auto text = TakeQuoted(data);
    if (!text || !data.empty()) return std::nullopt;
    // A string's stored bytes include its terminating NUL.
    std::vector<std::uint8_t> bytes(text->begin(), text->end());
    bytes.push_back(0);
    return RegistryValue{RegistryValue::Type::Binary, std::move(bytes)};
  }
  return std::nullopt;
}

// A value ("name" or @ for the default) of hex data whose piece ends in a backslash goes on
// in the next line: long values are wrapped that way. `first` is the value line's first
// piece, `piece` the one just read (line ends and outer blanks removed). The reader and
// the writer of an added line both keep to this one rule.
bool WrapsOntoNextLine(std::string_view first, std::string_view piece, bool hex) {
  return (first.starts_with('"') || first.starts_with('@')) && piece.ends_with('\\') && hex;
}

struct Line {
  std::string raw;      // as in the file, line ends included
  std::string content;  // without line ends and outer blanks; continuations joined
};

// Splits into logical lines: a hex value line that ends in a backslash goes on in the
// next line (long values are wrapped that way).
std::vector<Line> LogicalLines(std::string_view text) {
  std::vector<Line> lines;
  bool continuing = false;
  bool hex = false;  // the logical line so far holds "=hex": looked for in each piece only once
  while (!text.empty()) {
    std::size_t newline = text.find('\n');
    std::size_t length = newline == std::string_view::npos ? text.size() : newline + 1;
    std::string_view raw = text.substr(0, length);
    text.remove_prefix(length);
    std::string_view content = raw;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
      content.remove_suffix(1);
    }
    content = Trim(content);
    // A key header never continues a value, whatever the line before it ended with.
    const bool joins = continuing && !content.starts_with('[');
    if (joins) {
      lines.back().raw += raw;
    } else {
      lines.push_back(Line{std::string(raw), {}});
      hex = false;
    }
    Line& line = lines.back();
    const std::string_view first = joins ? std::string_view(line.content) : content;
    // Only the last three characters before this piece can begin an "=hex" that ends in it.
    const std::string_view before =
        std::string_view(line.content)
            .substr(line.content.size() - std::min<std::size_t>(line.content.size(), 3));
    hex = hex || (std::string(before) + std::string(content)).find("=hex") != std::string::npos;
    continuing = WrapsOntoNextLine(first, content, hex);
    if (continuing) content.remove_suffix(1);
    line.content += content;
  }
  return lines;
}

// The value line's name and data, when it has the form "name"=data.
std::optional<Entry> ParseValueLine(const Line& line) {
  if (!line.content.starts_with('"')) return std::nullopt;
  std::string_view rest = line.content;
  auto name = TakeQuoted(rest);
  if (!name || !rest.starts_with('=')) return std::nullopt;
  return Entry{line.raw, std::move(*name), ParseData(Trim(rest.substr(1))), true};
}

std::string FormatValue(const std::string& name, const RegistryValue& value) {
  std::string line = "\"" + EscapeName(name) + "\"=";
  constexpr char kDigits[] = "0123456789abcdef";
  if (value.type == RegistryValue::Type::Dword && value.data.size() == 4) {
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) number = (number << 8) | value.data[static_cast<std::size_t>(i)];
    char digits[9] = {};
    for (int i = 7; i >= 0; --i, number >>= 4) digits[i] = kDigits[number & 0xF];
    return line + "dword:" + digits;
  }
  line += "hex:";
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    if (i > 0) line += ',';
    line += kDigits[value.data[i] >> 4];
    line += kDigits[value.data[i] & 0xF];
  }
  return line;
}

Hive EmptyHive(Encoding encoding) {
  Hive hive;
  hive.encoding = encoding;
  if (encoding == Encoding::Utf16LE) {
    hive.newline = "\r\n";
    hive.header = std::string(kHeader) + "\r\n";
    hive.preamble = {"\r\n"};
  }
  return hive;
}

const std::string& LastLine(const Hive& hive) {
  if (hive.keys.empty()) return hive.preamble.empty() ? hive.header : hive.preamble.back();
  const Key& last = hive.keys.back();
  return last.entries.empty() ? last.rawHeader : last.entries.back().raw;
}

}  // namespace

std::optional<Hive> ParseHive(std::string_view bytes) {
  Encoding encoding = Encoding::Utf8;
  std::string decoded;
  std::string undecoded;
  std::string_view text = bytes;
  if (bytes.starts_with(kUtf16Bom)) {
    encoding = Encoding::Utf16LE;
    decoded = utf16::ToUtf8(bytes.substr(kUtf16Bom.size()), undecoded);
    text = decoded;
  } else if (bytes.starts_with(kUtf8Bom)) {
    encoding = Encoding::Utf8WithBom;
    text.remove_prefix(kUtf8Bom.size());
  }
  if (text.find('\0') != std::string_view::npos) return std::nullopt;  // binary, not text
  auto lines = LogicalLines(text);
  if (lines.empty()) {
    if (!undecoded.empty()) return std::nullopt;
    return EmptyHive(encoding);  // an empty file holds nothing and loses nothing
  }
  if (lines.front().content != kHeader && lines.front().content != kOldHeader) return std::nullopt;

  Hive hive = EmptyHive(encoding);
  hive.undecoded = std::move(undecoded);
  hive.header = lines.front().raw;
  hive.preamble.clear();
  // Lines we add end as the header line does (a doubled CR is not copied).
  if (hive.header.ends_with('\n')) hive.newline = hive.header.ends_with("\r\n") ? "\r\n" : "\n";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    Line& line = lines[i];
    const std::string& c = line.content;
    if (c.size() >= 3 && c.front() == '[' && c.back() == ']') {
      hive.keys.push_back(Key{c.substr(1, c.size() - 2), std::move(line.raw), {}});
      continue;
    }
    if (hive.keys.empty()) {
      hive.preamble.push_back(std::move(line.raw));
      continue;
    }
    auto entry = ParseValueLine(line);
    if (!entry) entry = Entry{std::move(line.raw), {}, {}, c.starts_with("@=")};
    hive.keys.back().entries.push_back(std::move(*entry));
  }
  return hive;
}

std::string SerializeHive(const Hive& hive) {
  std::string out;
  // Only a file's last line can lack its line end; one is added before anything follows.
  auto put = [&](const std::string& line) {
    if (!out.empty() && out.back() != '\n') out += hive.newline;
    out += line;
  };
  put(hive.header);
  for (const auto& line : hive.preamble) put(line);
  for (const auto& key : hive.keys) {
    put(key.rawHeader);
    for (const auto& entry : key.entries) put(entry.raw);
  }
  switch (hive.encoding) {
    case Encoding::Utf8: return out;
    case Encoding::Utf8WithBom: return std::string(kUtf8Bom) + out;
    case Encoding::Utf16LE: return std::string(kUtf16Bom) + utf16::FromUtf8(out) + hive.undecoded;
  }
  return out;
}

bool CanStore(const Hive& hive, std::string_view name) {
  return hive.encoding != Encoding::Utf16LE || utf16::CanEncode(name);
}

Key* FindKey(Hive& hive, std::string_view name) {
  auto found =
      std::ranges::find_if(hive.keys, [&](const Key& k) { return SameName(k.name, name); });
  return found == hive.keys.end() ? nullptr : &*found;
}

void AddKey(Hive& hive, const std::string& name) {
  if (!IsBlank(LastLine(hive))) {
    if (hive.keys.empty()) {
      hive.preamble.push_back(hive.newline);
    } else {
      hive.keys.back().entries.push_back(Entry{hive.newline, {}, {}, false});
    }
  }
  // With the blank line that ends every key block in an export.
  hive.keys.push_back(
      Key{name, "[" + name + "]" + hive.newline, {Entry{hive.newline, {}, {}, false}}});
}

const Entry* FindValue(const Key& key, std::string_view name) {
  auto found = std::ranges::find_if(
      key.entries, [&](const Entry& e) { return e.name && SameName(*e.name, name); });
  return found == key.entries.end() ? nullptr : &*found;
}

namespace {

// The reader's rule applied to an entry already read, whether or not the rest of its line
// made sense: its first piece opens it, its last piece ends it.
bool AwaitsContinuation(const Entry& entry) {
  std::string_view text = entry.raw;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  text = Trim(text);
  return WrapsOntoNextLine(text, text, entry.raw.find("=hex") != std::string::npos);
}

}  // namespace

void SetValue(const Hive& hive, Key& key, const std::string& name, const RegistryValue& value) {
  Entry entry{FormatValue(name, value), name, value, true};
  auto found = std::ranges::find_if(
      key.entries, [&](const Entry& e) { return e.name && SameName(*e.name, name); });
  if (found != key.entries.end()) {
    // The replaced line keeps its own line end.
    std::string_view old = found->raw;
    std::size_t end = old.size();
    while (end > 0 && (old[end - 1] == '\n' || old[end - 1] == '\r')) --end;
    entry.raw += old.substr(end);
    *found = std::move(entry);
    return;
  }
  entry.raw += hive.newline;
  // After the key's last value (a comment or other line below it may belong to the next
  // key); in a key without values, after its last line that is not blank.
  auto after = std::find_if(key.entries.rbegin(), key.entries.rend(),
                            [](const Entry& e) { return e.valueLine; });
  if (after == key.entries.rend()) {
    after = std::find_if(key.entries.rbegin(), key.entries.rend(),
                         [](const Entry& e) { return !IsBlank(e.raw); });
  }
  // A value wrapped with a backslash whose continuation never came would take our line as
  // its next part; a blank line ends it first.
  if (after != key.entries.rend() && AwaitsContinuation(*after)) entry.raw.insert(0, hive.newline);
  auto inserted = key.entries.insert(after.base(), std::move(entry));
  // An export ends every key block with a blank line, the last one too.
  if (&key == &hive.keys.back() &&
      std::none_of(inserted, key.entries.end(), [](const Entry& e) { return IsBlank(e.raw); })) {
    key.entries.push_back(Entry{hive.newline, {}, {}, false});
  }
}

}  // namespace platform::hivetext
