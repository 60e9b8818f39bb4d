// SPDX-License-Identifier: MIT
// The hive text on its own: one row per line form, garbage included.
#include "platform/hive_text.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::RegistryValue;
namespace hivetext = platform::hivetext;

// ASCII text as UTF-16LE bytes.
std::string Utf16(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

constexpr const char* kTop = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n";

struct Row {
  const char* what;
  std::string text;  // a whole hive
  bool parses;
  const char* name;                 // a value to look up in key K
  std::vector<std::uint8_t> bytes;  // its data; empty with `found` false: no data
  bool found;
};

// Each row is parsed on its own. Then key K is looked up by a lower-case path against the
// upper-case header, and the row's value is looked up in it. So every row also checks that key
// names match without regard to case.
TEST(HiveTextTest, ParsesEachLineForm) {
  using B = std::vector<std::uint8_t>;
  // Dword text is read as one 32-bit number and stored little-endian. 0000000f gives 0f 00 00 00,
  // and DEADBEEF gives ef be ad de. A quoted string gains a terminating 0 byte, so "ab" gives 61
  // 62 00. A row with parses true and found false shows a form the reader keeps as a line without
  // turning it into data.
  const Row rows[] = {
      {"dword", std::string(kTop) + "\"n\"=dword:0000000f\n", true, "n", B{15, 0, 0, 0}, true},
      {"dword in capitals", std::string(kTop) + "\"n\"=dword:DEADBEEF\n", true, "n",
       B{0xef, 0xbe, 0xad, 0xde}, true},
      {"hex", std::string(kTop) + "\"n\"=hex:0a,1b,ff\n", true, "n", B{0x0a, 0x1b, 0xff}, true},
      {"typed hex", std::string(kTop) + "\"n\"=hex(2):41,00\n", true, "n", B{0x41, 0}, true},
      {"wrapped hex", std::string(kTop) + "\"n\"=hex:01,\\\n  02\n", true, "n", B{1, 2}, true},
      {"string", std::string(kTop) + "\"n\"=\"ab\"\n", true, "n", B{'a', 'b', 0}, true},
      {"escaped name", std::string(kTop) + "\"a\\\\b \\\"c\\\"\"=dword:00000001\n", true,
       "a\\b \"c\"", B{1, 0, 0, 0}, true},
      {"name in other case", std::string(kTop) + "\"ComNum\"=dword:00000001\n", true, "COMNUM",
       B{1, 0, 0, 0}, true},
      {"deleted value", std::string(kTop) + "\"n\"=-\n", true, "n", B{}, false},
      {"default value and comment", std::string(kTop) + "@=\"x\"\n; note\n", true, "n", B{}, false},
      {"CRLF and BOM",
       "\xEF\xBB\xBFWindows Registry Editor Version "
       "5.00\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"n\"=dword:00000002\r\n",
       true, "n", B{2, 0, 0, 0}, true},
      {"empty text", "", true, "n", B{}, false},
      // Forms we do not read are kept as lines of the key: the hive stays a hive.
      {"dword too short", std::string(kTop) + "\"n\"=dword:0000000\n", true, "n", B{}, false},
      {"dword too long", std::string(kTop) + "\"n\"=dword:000000001\n", true, "n", B{}, false},
      {"hex digit missing", std::string(kTop) + "\"n\"=hex:0a,1\n", true, "n", B{}, false},
      {"unknown type", std::string(kTop) + "\"n\"=qword:1\n", true, "n", B{}, false},
      {"unknown kind of string", std::string(kTop) + "\"n\"=str(2):\"abc\"\n", true, "n", B{},
       false},
      {"name not closed", std::string(kTop) + "\"n=dword:00000001\n", true, "n", B{}, false},
      {"foreign line before the value",
       std::string(kTop) + "\"x\"=hex(7):41,\\\n  00\n}{ junk\n\"n\"=dword:00000003\n", true, "n",
       B{3, 0, 0, 0}, true},
      {"key header not closed",
       std::string(kTop) + "[HKEY_LOCAL_MACHINE\\L\n\"n\"=dword:00000004\n", true, "n",
       B{4, 0, 0, 0}, true},
      {"CR CR LF",
       "Windows Registry Editor Version "
       "5.00\r\r\n\r\r\n[HKEY_LOCAL_MACHINE\\K]\r\r\n\"n\"=dword:00000005\r\r\n",
       true, "n", B{5, 0, 0, 0}, true},
      {"older header", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n\"n\"=dword:00000006\n", true, "n",
       B{6, 0, 0, 0}, true},
      {"UTF-16 with BOM",
       std::string("\xFF\xFE", 2) +
           Utf16("Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_LOCAL_MACHINE\\K]\r\n\"n\"=hex:01,02,\\\r\n  03\r\n"),
       true, "n", B{1, 2, 3}, true},
      {"no header line", "[HKEY_LOCAL_MACHINE\\K]\n\"n\"=dword:00000001\n", false, "n", B{}, false},
      {"header cut short", "Windows Registry Ed", false, "n", B{}, false},
      {"binary junk", std::string("\x00\xff\xfe\x01", 4), false, "n", B{}, false},
      {"NUL bytes after the header",
       std::string(kTop) + std::string("\x7f"
                                       "ELF\x02\x01\0\0",
                                       8),
       false, "n", B{}, false},
      {"UTF-16 without the header",
       std::string("\xFF\xFE", 2) + Utf16("[HKEY_LOCAL_MACHINE\\K]\r\n"), false, "n", B{}, false},
  };
  // SCOPED_TRACE tags each failure with the row's label. The ASSERTs below still end the whole
  // test at the first failing row.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto hive = hivetext::ParseHive(row.text);
    ASSERT_EQ(hive.has_value(), row.parses);
    // A row that is rightly rejected has no hive to search, so the lookups are skipped.
    if (!hive) continue;
    hivetext::Key* key = hivetext::FindKey(*hive, "hkey_local_machine\\k");
    // A missing key gives a null entry, and the row then reads as not found, the same as a missing
    // value.
    const hivetext::Entry* entry = key ? hivetext::FindValue(*key, row.name) : nullptr;
    // An entry can exist without parsed data, as with "-" or a line that is not understood. Only
    // an entry that carries a value counts as found.
    const bool found = entry != nullptr && entry->value.has_value();
    ASSERT_EQ(found, row.found);
    if (found) {
      // Bytes are compared only for found rows. For the other rows the empty `bytes` is never
      // checked.
      EXPECT_EQ(entry->value->data, row.bytes);
    }
  }
}

// Unchanged text serializes to the same bytes, comment line and wrapped hex included. The changes
// that follow add lines without rewriting any line that was already there.
TEST(HiveTextTest, WritesBackOnlyWhatChanged) {
  const std::string text =
      "Windows Registry Editor Version 5.00\n; kept\n\n[HKEY_LOCAL_MACHINE\\K]\n"
      "\"n\"=hex:01,\\\n  02\n@=\"x\"\n\n[HKEY_LOCAL_MACHINE\\L]\n\"m\"=dword:00000001\n\n";
  auto hive = hivetext::ParseHive(text);
  ASSERT_TRUE(hive);
  EXPECT_EQ(hivetext::SerializeHive(*hive), text);

  // A new name is added after the key's last value and before the blank line that closes K. Dword
  // 0x0f is written as eight lower-case hex digits, 0000000f.
  hivetext::SetValue(*hive, *hivetext::FindKey(*hive, "HKEY_LOCAL_MACHINE\\K"), "new",
                     RegistryValue{RegistryValue::Type::Dword, {0x0f, 0, 0, 0}});
  // A new key is appended at the very end as a header followed by one blank line, even though it
  // holds no values.
  hivetext::AddKey(*hive, "HKEY_LOCAL_MACHINE\\M");
  EXPECT_EQ(hivetext::SerializeHive(*hive),
            "Windows Registry Editor Version 5.00\n; kept\n\n[HKEY_LOCAL_MACHINE\\K]\n"
            "\"n\"=hex:01,\\\n  02\n@=\"x\"\n\"new\"=dword:0000000f\n\n[HKEY_LOCAL_MACHINE\\L]\n"
            "\"m\"=dword:00000001\n\n[HKEY_LOCAL_MACHINE\\M]\n\n");
}

// Whatever form a hive came in, writing it back unchanged gives the same bytes.
TEST(HiveTextTest, UnchangedHivesWriteBackByteForByte) {
  // FF FE is the UTF-16LE byte-order mark. It is built with an explicit length so the bytes do not
  // depend on how string literals are read.
  const std::string utf16Head = std::string("\xFF\xFE", 2);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"CR CR LF and foreign lines",
       "Windows Registry Editor Version "
       "5.00\r\r\n\r\r\n[HKEY_LOCAL_MACHINE\\K]\r\r\n\"x\"=str(2):\"abc\"\r\r\n"
       "\"n\"=dword:00000001\r\r\n\r\r\n"},
      {"mixed line ends",
       "Windows Registry Editor Version 5.00\n\r\n[K]\r\n\"n\"=hex(7):41,00\n\n"},
      {"UTF-8 with BOM",
       "\xEF\xBB\xBFWindows Registry Editor Version "
       "5.00\r\n\r\n[K]\r\n\"n\"=\"\xEC\x84\xA4\"\r\n\r\n"},
      {"UTF-16, Korean and a lone surrogate",
       utf16Head + Utf16("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"n\"=\"") +
           std::string("\x24\xC1\x00\xD8", 4) + Utf16("\"\r\n\r\n")},
      {"UTF-16 cut at an odd byte",
       utf16Head + Utf16("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\r\n") + "\x41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto hive = hivetext::ParseHive(c.bytes);
    ASSERT_TRUE(hive);
    // Serializing an unchanged hive must give back the input byte for byte. That covers odd line
    // ends, lines the reader does not understand, both byte-order marks, and text that is not
    // well-formed UTF-16.
    EXPECT_EQ(hivetext::SerializeHive(*hive), c.bytes);
  }
}

// Added lines follow the encoding of the file. In the CR CR LF case the added lines end in CR LF,
// while the lines already there keep CR CR LF. When the last line has no line end, one is supplied
// before the new line.
TEST(HiveTextTest, AddedLinesTakeTheFilesFormAndLineEnds) {
  const RegistryValue two{RegistryValue::Type::Dword, {2, 0, 0, 0}};
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"UTF-16",
       std::string("\xFF\xFE", 2) +
           Utf16("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"x\"=hex(7):41,00\r\n\r\n"),
       std::string("\xFF\xFE", 2) +
           Utf16("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"x\"=hex(7):41,00\r\n"
                 "\"n\"=dword:00000002\r\n\r\n[NEW]\r\n\r\n")},
      {"CR CR LF",
       "Windows Registry Editor Version 5.00\r\r\n\r\r\n[K]\r\r\n\"x\"=str(2):\"\"\r\r\n\r\r\n",
       "Windows Registry Editor Version "
       "5.00\r\r\n\r\r\n[K]\r\r\n\"x\"=str(2):\"\"\r\r\n\"n\"=dword:00000002\r\n\r\r\n"
       "[NEW]\r\n\r\n"},
      {"no line end at the end", "Windows Registry Editor Version 5.00\n\n[K]\n\"x\"=str(2):\"\"",
       "Windows Registry Editor Version "
       "5.00\n\n[K]\n\"x\"=str(2):\"\"\n\"n\"=dword:00000002\n\n[NEW]\n\n"},
      // Found by fuzzing: the new line must not become the missing part of a wrapped value.
      {"wrapped value whose continuation never came",
       "Windows Registry Editor Version 5.00\n\n[K]\n\"x\"=hex:00,01,\\\n",
       "Windows Registry Editor Version "
       "5.00\n\n[K]\n\"x\"=hex:00,01,\\\n\n\"n\"=dword:00000002\n\n[NEW]\n\n"},
      {"a line the reader takes as wrapped although its name never closes",
       "Windows Registry Editor Version 5.00\n\n[K]\n\"x\\\"=hex:00,\\\n",
       "Windows Registry Editor Version "
       "5.00\n\n[K]\n\"x\\\"=hex:00,\\\n\n\"n\"=dword:00000002\n\n[NEW]\n\n"},
      {"wrapped default value whose continuation never came",
       "Windows Registry Editor Version 5.00\n\n[K]\n@=hex:01,\\\n",
       "Windows Registry Editor Version "
       "5.00\n\n[K]\n@=hex:01,\\\n\n\"n\"=dword:00000002\n\n[NEW]\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto hive = hivetext::ParseHive(c.before);
    ASSERT_TRUE(hive);
    // FindKey is dereferenced without a check. Every `before` text has a [K] header for it to
    // find.
    hivetext::SetValue(*hive, *hivetext::FindKey(*hive, "K"), "n", two);
    hivetext::AddKey(*hive, "NEW");
    EXPECT_EQ(hivetext::SerializeHive(*hive), c.after);
    // The output is parsed again and "n" must read back as 2. This proves the added line was not
    // taken as the continuation of a wrapped value above it.
    auto again = hivetext::ParseHive(c.after);
    ASSERT_TRUE(again);
    // In the wrapped cases an empty line was inserted after the dangling backslash line. That
    // empty line ends the unfinished value, so "n" stands as its own entry.
    const hivetext::Entry* n = hivetext::FindValue(*hivetext::FindKey(*again, "K"), "n");
    ASSERT_TRUE(n && n->value);
    EXPECT_EQ(n->value->data, two.data);
  }
}

}  // namespace

namespace {

// A default value wrapped over several lines is one entry: a change elsewhere in the key
// writes it back whole, and its continuation never becomes a line of its own.
TEST(HiveTextTest, WrappedDefaultValueStaysWhole) {
  // The default value spans three lines, each ending in a backslash except the last.
  const std::string text =
      "Windows Registry Editor Version 5.00\n\n[K]\n@=hex:01,02,\\\n  03,04,\\\n  05\n"
      "\"n\"=dword:00000001\n\n";
  auto hive = hivetext::ParseHive(text);
  ASSERT_TRUE(hive);
  hivetext::Key* key = hivetext::FindKey(*hive, "K");
  ASSERT_NE(key, nullptr);
  // The header is not an entry. The three-line default value counts as one entry, "n" as another
  // and the closing blank line as the third.
  ASSERT_EQ(key->entries.size(), 3u);  // the default value, "n" and the blank line
  // `raw` keeps the wrapped value's exact text, continuation lines and final line end included.
  // That is what lets it be written back whole.
  EXPECT_EQ(key->entries[0].raw, "@=hex:01,02,\\\n  03,04,\\\n  05\n");
  EXPECT_EQ(key->entries[1].name, "n");
  // Replacing "n" rewrites only that entry. In the output only its digits change, from 00000001 to
  // 00000002.
  hivetext::SetValue(*hive, *key, "n", RegistryValue{RegistryValue::Type::Dword, {2, 0, 0, 0}});
  EXPECT_EQ(hivetext::SerializeHive(*hive),
            "Windows Registry Editor Version 5.00\n\n[K]\n@=hex:01,02,\\\n  03,04,\\\n  05\n"
            "\"n\"=dword:00000002\n\n");
}

// A name outside the Basic Multilingual Plane is a surrogate pair in a UTF-16 hive:
// U+1F600 is D83D DE00, read as the UTF-8 F0 9F 98 80 and written back as the same pair.
TEST(HiveTextTest, SurrogatePairsInUtf16RoundTrip) {
  const std::string bom("\xFF\xFE", 2);
  const std::string grinning("\x3D\xD8\x00\xDE", 4);  // U+1F600 in UTF-16LE
  const std::string beaming("\x3D\xD8\x01\xDE", 4);   // U+1F601
  const std::string before = bom + Utf16("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"") +
                             grinning + Utf16("\"=\"") + grinning + Utf16("\"\r\n\r\n");
  auto hive = hivetext::ParseHive(before);
  ASSERT_TRUE(hive);
  // The pair survives an unchanged round trip: a UTF-16 hive is written back in UTF-16 with the
  // same bytes.
  EXPECT_EQ(hivetext::SerializeHive(*hive), before);
  hivetext::Key* key = hivetext::FindKey(*hive, "K");
  ASSERT_NE(key, nullptr);
  // Lookups take UTF-8 names, so the pair is found under its four-byte UTF-8 form.
  const hivetext::Entry* entry = hivetext::FindValue(*key, "\xF0\x9F\x98\x80");
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->value);
  // The string data is the UTF-8 text plus a terminating 0 byte, which matches the 0 added to
  // plain ASCII strings in the table above.
  EXPECT_EQ(entry->value->data, (std::vector<std::uint8_t>{0xF0, 0x9F, 0x98, 0x80, 0x00}));

  // The new UTF-8 name is encoded back to a surrogate pair and appended after the existing value,
  // ending in the file's CR LF.
  hivetext::SetValue(*hive, *key, "\xF0\x9F\x98\x81",
                     RegistryValue{RegistryValue::Type::Dword, {2, 0, 0, 0}});
  EXPECT_EQ(hivetext::SerializeHive(*hive),
            bom + Utf16("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"") + grinning +
                Utf16("\"=\"") + grinning + Utf16("\"\r\n\"") + beaming +
                Utf16("\"=dword:00000002\r\n\r\n"));
}

}  // namespace
