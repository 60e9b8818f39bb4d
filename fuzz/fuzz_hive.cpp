// SPDX-License-Identifier: MIT
// A hive file as found on disk: parse it, make the changes the program and the library
// make (a new value in an existing key, a new key), write it and parse it again. The
// second parse must succeed, hold the new values, and keep every key and every line of
// the first parse that was not changed (the store never loses what it does not own).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "platform/hive_text.h"

namespace ht = platform::hivetext;

namespace {

const platform::RegistryValue kDword{platform::RegistryValue::Type::Dword, {3, 0, 0, 0}};
const platform::RegistryValue kBinary{platform::RegistryValue::Type::Binary, {0x0a, 0x1b, 0xff}};
const std::string kNewKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\FUZZ\\New";

bool SameValue(const ht::Entry* entry, const platform::RegistryValue& value) {
  return entry && entry->value && entry->value->type == value.type &&
         entry->value->data == value.data;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto hive = ht::ParseHive(text);
  if (!hive) return 0;
  const ht::Hive before = *hive;

  std::string changedKey;
  if (!hive->keys.empty()) {
    changedKey = hive->keys.front().name;
    ht::SetValue(*hive, hive->keys.front(), "SOFTWARE\\MARONIX\\ComNum", kDword);
  }
  if (!ht::FindKey(*hive, kNewKey)) ht::AddKey(*hive, kNewKey);
  ht::SetValue(*hive, *ht::FindKey(*hive, kNewKey), "blob", kBinary);

  auto again = ht::ParseHive(ht::SerializeHive(*hive));
  if (!again) __builtin_trap();
  ht::Key* added = ht::FindKey(*again, kNewKey);
  if (!added || !SameValue(ht::FindValue(*added, "blob"), kBinary)) __builtin_trap();
  if (!changedKey.empty()) {
    ht::Key* changed = ht::FindKey(*again, changedKey);
    if (!changed || !SameValue(ht::FindValue(*changed, "SOFTWARE\\MARONIX\\ComNum"), kDword)) {
      __builtin_trap();
    }
  }
  // Every key that was there is still there, and every line of it that does not hold a
  // value we set is still there word for word (its line end aside: a last line without
  // one gets one when something is added after it).
  std::set<std::string> linesAfter;
  for (const ht::Key& key : again->keys) {
    linesAfter.insert(WithoutLineEnd(key.rawHeader));
    for (const ht::Entry& entry : key.entries) linesAfter.insert(WithoutLineEnd(entry.raw));
  }
  for (const ht::Key& key : before.keys) {
    if (!ht::FindKey(*again, key.name)) __builtin_trap();
    for (const ht::Entry& entry : key.entries) {
      if (entry.name &&
          (SameName(*entry.name, "SOFTWARE\\MARONIX\\ComNum") || SameName(*entry.name, "blob"))) {
        continue;
      }
      if (!linesAfter.count(WithoutLineEnd(entry.raw))) {
        std::fprintf(stderr, "line lost from [%s]: [%s]\n", key.name.c_str(), entry.raw.c_str());
        __builtin_trap();
      }
    }
  }
  return 0;
}
