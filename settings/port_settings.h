// SPDX-License-Identifier: MIT
// The port and speed every exchange uses, and where they are remembered between runs.
#pragma once

#include <cstdint>

#include "settings/program_state.h"

class CRegistryKey;

inline constexpr const char* kSettingsKey = "SOFTWARE\\MARONIX";
inline constexpr const char* kComNumValue = "SOFTWARE\\MARONIX\\ComNum";
inline constexpr const char* kPortSpeedValue = "SOFTWARE\\MARONIX\\PortSpeed";

// Reads both values into `state`; a missing or malformed value leaves its member.
void LoadPortSettings(CRegistryKey& key, ProgramState& state);
void SavePortSettings(CRegistryKey& key, const ProgramState& state);
// Store one of the two values alone, leaving the other as the store holds it: two
// processes changing port and speed at the same time each keep their change.
// True when the value was stored.
bool SaveRememberedPort(CRegistryKey& key, const ProgramState& state);
bool SaveRememberedSpeed(CRegistryKey& key, const ProgramState& state);
