// SPDX-License-Identifier: MIT
// HiveText: one registry hive in registry export format, kept as its lines.
//
//   ParseHive()      the bytes of a hive file, or nothing when they are not a hive at all
//   SerializeHive()  the bytes to write back
//   FindKey(), FindValue(), AddKey(), SetValue()  look-ups, and changes that touch
//                    only their own lines
//
// Files are read in UTF-8 (with or without a byte-order mark) or in UTF-16LE with its
// byte-order mark, as Windows and Wine export them, and written back in the form they
// were read. The lines we understand (key headers, dword, hex and string values) are
// parsed; every other line is carried along byte for byte, line end included, so
// writing a hive back changes only what was set. Only a text without the header line,
// or one holding NUL bytes, is not a hive. Names compare without regard to ASCII case,
// as the system registry does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_hive.h"

namespace platform::hivetext {

enum class Encoding { Utf8, Utf8WithBom, Utf16LE };

struct Entry {
  std::string raw;                     // the line(s) as they stand in the file, line ends included
  std::optional<std::string> name;     // set for value lines
  std::optional<RegistryValue> value;  // set for value lines whose data we read
  bool valueLine = false;              // a value, read or not (the default value "@=" too)
};

struct Key {
  std::string name;
  std::string rawHeader;
  std::vector<Entry> entries;
};

struct Hive {
  Encoding encoding = Encoding::Utf8;
  std::string newline = "\n";  // ends the lines we add
  std::string header = "Windows Registry Editor Version 5.00\n";
  std::vector<std::string> preamble{"\n"};  // lines between the header line and the first key
  std::vector<Key> keys;
  std::string undecoded;  // an odd last byte of a UTF-16 file, written back as it was
};

// An empty file is an empty hive; bytes that are not a hive give nothing.
std::optional<Hive> ParseHive(std::string_view bytes);
std::string SerializeHive(const Hive& hive);

// False when `name` cannot be stored in this hive's encoding exactly (a UTF-16 hive
// takes UTF-8 names only).
bool CanStore(const Hive& hive, std::string_view name);

Key* FindKey(Hive& hive, std::string_view name);
const Entry* FindValue(const Key& key, std::string_view name);
// Appends a key block (the caller checks that the key is not there yet).
void AddKey(Hive& hive, const std::string& name);
// Replaces the value's line, or adds one after the key's last value.
void SetValue(const Hive& hive, Key& key, const std::string& name, const RegistryValue& value);

}  // namespace platform::hivetext
