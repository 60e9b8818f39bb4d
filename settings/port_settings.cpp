// SPDX-License-Identifier: MIT
#include "settings/port_settings.h"

#include "settings/registry_key.h"

void LoadPortSettings(CRegistryKey& key, ProgramState& state) {
  // Opening creates the key as volatile when it is missing; if that fails the key stays closed,
  // both reads return failure and the members of `state` keep their values.
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  key.ReadDword(kComNumValue, state.currentPort);
  key.ReadDword(kPortSpeedValue, state.currentSpeed);
  key.CloseKey();
}

void SavePortSettings(CRegistryKey& key, const ProgramState& state) {
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  key.WriteDword(kComNumValue, state.currentPort);
  key.WriteDword(kPortSpeedValue, state.currentSpeed);
  key.CloseKey();
}

namespace {

// The key is opened and closed around the single write, so no handle outlasts the call; false when
// the key could not be opened or the store refused the value.
bool SaveOne(CRegistryKey& key, const char* valueName, std::int32_t value) {
  key.OpenKey(RegistryRoot::LocalMachine, kSettingsKey);
  const bool stored = key.IsOpen() && key.WriteDword(valueName, value) == kRegistryOk;
  key.CloseKey();
  return stored;
}

}  // namespace

bool SaveRememberedPort(CRegistryKey& key, const ProgramState& state) {
  return SaveOne(key, kComNumValue, state.currentPort);
}

bool SaveRememberedSpeed(CRegistryKey& key, const ProgramState& state) {
  return SaveOne(key, kPortSpeedValue, state.currentSpeed);
}
