// SPDX-License-Identifier: MIT
// Windows implementation of the registry store: the real registry, not hive files
// (HivePath and the lock wait have no meaning here and are not defined).
// Key names are the same full names ("HKEY_LOCAL_MACHINE\SOFTWARE\MARONIX"); a new key
// made for the volatile hive is created with REG_OPTION_VOLATILE, so Windows drops it
// and its values at the next restart just as the volatile hive is dropped on Linux.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <array>
#include <string_view>
#include <utility>

#include "platform/registry_hive.h"

namespace platform {
namespace {

struct Root {
  std::string_view name;
  HKEY key;
};

const std::array<Root, 2> kRoots{{
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
}};

// "HKEY_LOCAL_MACHINE\SOFTWARE\MARONIX" -> (HKEY_LOCAL_MACHINE, "SOFTWARE\MARONIX").
std::optional<std::pair<HKEY, std::string>> Split(const std::string& key) {
  for (const Root& root : kRoots) {
    if (!key.starts_with(root.name)) continue;
    std::string_view rest = std::string_view(key).substr(root.name.size());
    if (rest.empty()) return std::pair{root.key, std::string()};
    if (rest.front() != '\\') continue;
    return std::pair{root.key, std::string(rest.substr(1))};
  }
  return std::nullopt;
}

// Closes an opened key when it goes out of scope.
class OpenedKey {
 public:
  OpenedKey() = default;
  ~OpenedKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool Open(const std::string& key, REGSAM access, OpenedKey& opened) {
  auto split = Split(key);
  return split && RegOpenKeyExA(split->first, split->second.c_str(), 0, access, opened.Out()) ==
                      ERROR_SUCCESS;
}

}  // namespace

// No hive files on Windows, so nothing for a reporter to hear about: the registry's own
// failures come back as the results below.
void SetHiveReporter(HiveReporter*) {}

std::optional<HiveKind> RegistryStore::FindKey(const std::string& key) {
  OpenedKey opened;
  if (!Open(key, KEY_QUERY_VALUE, opened)) return std::nullopt;
  // Windows does not tell an opener whether a key is volatile; a key that exists is
  // reported as persistent, which is what it is unless we made it ourselves.
  return HiveKind::Persistent;
}

std::optional<HiveKind> RegistryStore::CreateKey(const std::string& key, HiveKind kindIfNew) {
  auto split = Split(key);
  if (!split) return std::nullopt;
  OpenedKey opened;
  DWORD disposition = 0;
  const DWORD options =
      kindIfNew == HiveKind::Volatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE;
  if (RegCreateKeyExA(split->first, split->second.c_str(), 0, nullptr, options,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, opened.Out(),
                      &disposition) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return disposition == REG_CREATED_NEW_KEY ? kindIfNew : HiveKind::Persistent;
}

bool RegistryStore::SetValue(const std::string& key, const std::string& name,
                             const RegistryValue& value) {
  OpenedKey opened;
  if (!Open(key, KEY_SET_VALUE, opened)) return false;
  const bool dword = value.type == RegistryValue::Type::Dword;
  if (dword && value.data.size() != 4) return false;
  return RegSetValueExA(opened.Get(), name.c_str(), 0, dword ? REG_DWORD : REG_BINARY,
                        value.data.data(), static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

std::optional<RegistryValue> RegistryStore::GetValue(const std::string& key,
                                                     const std::string& name) {
  OpenedKey opened;
  if (!Open(key, KEY_QUERY_VALUE, opened)) return std::nullopt;
  // The value may grow between asking its size and reading it; ask again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(opened.Get(), name.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    RegistryValue value;
    value.type = type == REG_DWORD ? RegistryValue::Type::Dword : RegistryValue::Type::Binary;
    value.data.resize(size);
    const LONG status =
        RegQueryValueExA(opened.Get(), name.c_str(), nullptr, &type, value.data.data(), &size);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.data.resize(size);
    return value;
  }
  return std::nullopt;
}

}  // namespace platform
