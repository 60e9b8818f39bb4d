// SPDX-License-Identifier: MIT
#include "settings/port_settings.h"

#include "settings/registry_key.h"

std::int32_t currentPort = 0;
std::int32_t currentSpeed = kDefaultSpeed;

void LoadPortSettings(CRegistryKey& key) {
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  key.ReadDword(kComNumValue, currentPort);
  key.ReadDword(kPortSpeedValue, currentSpeed);
  key.CloseKey();
}

void SavePortSettings(CRegistryKey& key) {
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  key.WriteDword(kComNumValue, currentPort);
  key.WriteDword(kPortSpeedValue, currentSpeed);
  key.CloseKey();
}

namespace {

bool SaveOne(CRegistryKey& key, const char* valueName, std::int32_t value) {
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  const bool stored = key.IsOpen() && key.WriteDword(valueName, value) == kRegistryOk;
  key.CloseKey();
  return stored;
}

}  // namespace

bool SaveRememberedPort(CRegistryKey& key) { return SaveOne(key, kComNumValue, currentPort); }

bool SaveRememberedSpeed(CRegistryKey& key) { return SaveOne(key, kPortSpeedValue, currentSpeed); }
