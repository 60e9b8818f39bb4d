// SPDX-License-Identifier: MIT
// The adapter's three records as one settings document, read and written with each
// record's normal sequences: the data communication read-out and write, then each
// telephone port's. The waits are the sessions' own (the window keeps painting through
// the program's wait hook); failures are shown through the notifier as in the settings
// windows, and come back as values.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backup/backup_document.h"
#include "settings/program_state.h"

// Reads all three records into `document` (of document.variant); `readOut` receives every
// read-out text, for MissingSettings. False after the failing read's message was shown.
bool ReadAdapterSettings(const ProgramState& state, BackupDocument& document,
                         std::string& readOut);

struct RestoreOutcome {
  int failedPart = -1;             // index into kRestoreParts, -1 when all were stored
  std::string failedCommand;       // the line the adapter refused, or "" (no answer)
  std::vector<std::string> stored;  // the parts written through, each ending with ATW
};

// Writes the three parts in order and stops at the first that fails; `progress` is told
// the index of each part before it starts.
RestoreOutcome WriteAdapterSettings(const ProgramState& state, const BackupDocument& document,
                                    const std::function<void(int part)>& progress = {});
