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

// Reads the chosen records (all three unless told) into `document` (of document.variant);
// `readOut` receives every read-out text, for MissingSettings. False after the failing
// read's message was shown.
bool ReadAdapterSettings(const ProgramState& state, BackupDocument& document, std::string& readOut,
                         const PartChoice& parts = kAllParts);

// All three records from one read-out (the adapter reports them together): what a write
// that read nothing keeps before it sends (a reset, a restore). False after the read's
// message was shown.
bool ReadAdapterOnce(const ProgramState& state, BackupDocument& document);

// A command of a part's write that the adapter answered with ERROR (the sequence goes on
// after one, as the windows' do).
struct RestoreRefusal {
  std::string command;  // as sent, without its CR/LF
  std::string field;    // what it carried ("speedDial[3]"); "" for the store command
};

struct RestoreOutcome {
  int failedPart = -1;  // index into kRestoreParts, -1 when all were stored
  // The failed part's sequence ran to its end (the adapter answered every line); when it
  // did not, the reason has been shown through the notifier.
  bool sequenceEnded = true;
  std::vector<RestoreRefusal> refusals;  // of the failed part, in the order sent
  std::vector<std::string> stored;       // the parts written through, each ending with ATW

  // The first line the adapter refused, or "" (no answer).
  std::string FailedCommand() const {
    return refusals.empty() ? std::string() : refusals.front().command;
  }
};

// Writes the chosen parts (all three unless told) in order and stops at the first that
// fails (a line the adapter refused, or no answer); `progress` is told the index of each
// part before it starts. The program and the command line both restore through it and
// word the outcome their way.
RestoreOutcome WriteAdapterSettings(const ProgramState& state, const BackupDocument& document,
                                    const std::function<void(int part)>& progress = {},
                                    const PartChoice& parts = kAllParts);
