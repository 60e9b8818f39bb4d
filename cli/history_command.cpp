// SPDX-License-Identifier: MIT
// history [show N | diff N | restore N] | undo: the settings kept before each write
// (history/history_store.h), and keeping them before this command line's own writes.
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/adapter_settings.h"
#include "backup/backup_document.h"
#include "cli/cli.h"
#include "cli/locale_text.h"
#include "cli/shown_text.h"
#include "history/history_store.h"
#include "link/comm_link.h"

namespace {

// Stored as the origin of every history entry kept from this command line and shown in parentheses
// by the listing.
constexpr const char* kOrigin = "command line";
constexpr const char* kUsage = "usage: history [show N | diff N | restore N]";

// The history's skipped files, each said once.
std::vector<StoredEntry> Entries() {
  // ListEntries adds one note per history file it skipped. Each note goes to stderr, and the list
  // simply leaves that file out.
  std::vector<std::string> notes;
  std::vector<StoredEntry> entries = ListEntries(HistoryFolder(), notes);
  for (const std::string& note : notes) {
    std::cerr << TextForTerminal(ShownText("quorvel-cli: history: " + note)) << '\n';
  }
  return entries;
}

// `number` counts from 1, the newest; it stays 0 only for the plain listing, when `what` is empty.
struct HistoryRequest {
  std::string what;  // "", "show", "diff", "restore"
  std::size_t number = 0;
};

// Accepts no arguments (the listing) or one of the three verbs followed by a whole number of at
// least 1. One word, three words, "show 0" or "show x" are usage errors. `request` is cleared
// first, and a number past the end is caught only later, by FindEntry.
int ParseHistoryArgs(const Args& args, HistoryRequest& request) {
  request = {};
  if (args.empty()) return kExitOk;
  if (args.size() != 2 || (args[0] != "show" && args[0] != "diff" && args[0] != "restore")) {
    return UsageError(kUsage);
  }
  const std::optional<std::int32_t> number = ParseWholeNumber(args[1]);
  if (!number || *number < 1) {
    return UsageError("history: bad entry number '" + args[1] + "' (1 is the newest)");
  }
  request.what = args[0];
  // The check above rules out zero and negative values before the cast.
  request.number = static_cast<std::size_t>(*number);
  return kExitOk;
}

// Reads the history anew, notes included. Number N picks entries[N - 1] in the order ListEntries
// returns. Asking for entry 3 when the history holds 2 gives a usage error that names both counts.
int FindEntry(std::size_t number, StoredEntry& found) {
  const std::vector<StoredEntry> entries = Entries();
  if (number > entries.size()) {
    return UsageError("history: no entry " + std::to_string(number) + " (the history holds " +
                      std::to_string(entries.size()) + ")");
  }
  found = entries[number - 1];
  return kExitOk;
}

// The adapter kind is taken from the kept document, not from a live adapter.
std::string Kind(const HistoryEntry& entry) { return VariantName(entry.document.variant); }

// JSON output is one array, which is [] for an empty history; the text form then prints nothing.
// In both forms the number is the position plus 1, the same number that show, diff and restore
// accept.
int List(const CliOptions& options) {
  const std::vector<StoredEntry> entries = Entries();
  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const HistoryEntry& entry = entries[i].entry;
      std::vector<std::string> parts;
      // The index pairs entry.parts with kRestoreParts, so the two must keep the same order.
      for (std::size_t p = 0; p < entry.parts.size(); ++p) {
        if (entry.parts[p]) parts.emplace_back(kRestoreParts[p]);
      }
      list.push_back({{"number", i + 1},
                      {"time", entry.time},
                      {"action", entry.action},
                      {"origin", entry.origin},
                      {"variant", Kind(entry)},
                      {"port", entry.port},
                      {"speed", entry.speed},
                      {"parts", parts},
                      {"file", entries[i].file.string()}});
    }
    std::cout << JsonText(list) << '\n';
    return kExitOk;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HistoryEntry& entry = entries[i].entry;
    // The time, action, origin and port come from stored files, so they are passed through
    // ShownText and TextForTerminal before they reach the terminal.
    std::cout << TextForTerminal(ShownText(std::to_string(i + 1) + "  " + entry.time + "  " +
                                           entry.action + " (" + entry.origin + ")  " +
                                           Kind(entry) + "  " + entry.port + "  " +
                                           PartNames(entry.parts)))
              << '\n';
  }
  return kExitOk;
}

// The adapter must be of the entry's kind: checked before anything is sent.
int StartFor(ProgramState& state, const HistoryEntry& entry, const CliOptions& options) {
  // The entry's kind is compared with the kind found by the probe (aodiCapable) only after the
  // adapter has been found; a mismatch is a usage error, and nothing has been sent by then.
  if (const int started = StartAsProgram(state, options.named); started != kExitOk) return started;
  if (const std::string refusal = KindRefusal(entry.document, VariantFor(state.aodiCapable));
      !refusal.empty()) {
    return UsageError("history: " + refusal + "; nothing was sent");
  }
  return kExitOk;
}

// The read uses the entry's kind. Differences are then kept only for parts the entry holds; one
// whose part matches no kRestoreParts name is dropped as well.
int Diff(ProgramState& state, const HistoryEntry& entry, const CliOptions& options) {
  BackupDocument current;
  current.variant = entry.document.variant;
  if (!ReadAdapterOnce(state, current)) return kExitFailed;
  std::vector<SettingDifference> differences = Differences(current, entry.document);
  std::erase_if(differences, [&](const SettingDifference& d) {
    for (std::size_t p = 0; p < entry.parts.size(); ++p) {
      if (d.part == kRestoreParts[p]) return !entry.parts[p];
    }
    return true;
  });
  if (options.json) {
    // Each part the entry holds gets an array even when nothing differs, so an unchanged part
    // shows as [] and parts not held are absent.
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    for (std::size_t p = 0; p < entry.parts.size(); ++p) {
      if (entry.parts[p]) report[kRestoreParts[p]] = nlohmann::ordered_json::array();
    }
    for (const SettingDifference& d : differences) {
      report[d.part].push_back({{"field", d.field}, {"current", d.current}, {"file", d.file}});
    }
    std::cout << JsonText(report) << '\n';
    return kExitOk;
  }
  for (const SettingDifference& d : differences) {
    std::cout << d.part << ' ' << DottedFieldName(d.field) << ": " << ShownText(d.current) << " -> "
              << ShownText(d.file) << '\n';
  }
  return kExitOk;
}

// Writes the entry's parts back, itself kept first so that it can be undone in turn.
int PutBack(ProgramState& state, const HistoryEntry& entry, const std::string& action,
            const CliOptions& options) {
  // The current settings are kept before the write replaces them; if keeping fails, only a warning
  // is printed and the write still goes ahead.
  KeepHistoryFirst(state, action, entry.parts);
  const RestoreOutcome outcome = WriteAdapterSettings(state, entry.document, {}, entry.parts);
  // A negative failedPart means every chosen part was written.
  if (outcome.failedPart >= 0) {
    const std::string failed = kRestoreParts[outcome.failedPart];
    // Refusals are reported only when the sequence ended. Each one names the record "datacomm" for
    // port 0 or "phone N" otherwise.
    if (outcome.sequenceEnded) {
      const int port = PartPort(failed);
      const std::string record =
          port == 0 ? std::string("datacomm") : "phone " + std::to_string(port);
      for (const RestoreRefusal& refused : outcome.refusals) {
        ReportRefusal(refused.command, refused.field, record);
      }
    }
    std::string stored;
    // Joins the parts written before the failure with ", "; the message says "none" when the very
    // first part failed.
    for (const std::string& part : outcome.stored) stored += (stored.empty() ? "" : ", ") + part;
    return Failure(action + " stopped at " + failed +
                   "; stored before it: " + (stored.empty() ? std::string("none") : stored));
  }
  PrintFields(
      std::cout,
      {{"restored", PartNames(entry.parts)}, {"time", entry.time}, {"action", entry.action}},
      options);
  return kExitOk;
}

}  // namespace

// `held` is a document the caller has already read. A problem in keeping it is only reported on
// stderr, and the caller's write goes on.
void KeepHistory(const ProgramState& state, const std::string& action, const PartChoice& parts,
                 const BackupDocument& held) {
  if (const std::string problem = KeepBeforeWrite(state, action, kOrigin, parts, held);
      !problem.empty()) {
    std::cerr << TextForTerminal(ShownText(
                     "quorvel-cli: the settings before this write were not kept in the history (" +
                     problem + "); writing anyway"))
              << '\n';
  }
}

// Reads the adapter itself before keeping. When the read fails, the read has already printed its
// message, and this function adds only a non-empty `problem`.
void KeepHistoryFirst(const ProgramState& state, const std::string& action,
                      const PartChoice& parts) {
  BackupDocument held;
  std::string problem;
  if (!ReadAndKeep(state, action, kOrigin, parts, VariantFor(state.aodiCapable), held, problem)) {
    // The read's own message has been said.
  }
  if (!problem.empty()) {
    std::cerr << TextForTerminal(ShownText(
                     "quorvel-cli: the settings before this write were not kept in the history (" +
                     problem + "); writing anyway"))
              << '\n';
  }
}

int CheckHistoryArgs(const Args& args) {
  HistoryRequest request;
  return ParseHistoryArgs(args, request);
}

// The listing needs no adapter and show reads only the stored file; diff and restore find the
// adapter and check its kind before doing anything else.
int RunHistory(ProgramState& state, const Args& args, const CliOptions& options) {
  HistoryRequest request;
  if (const int check = ParseHistoryArgs(args, request); check != kExitOk) return check;
  if (request.what.empty()) return List(options);
  StoredEntry found;
  if (const int check = FindEntry(request.number, found); check != kExitOk) return check;
  if (request.what == "show") {
    std::cout << EntryText(found.entry);
    return kExitOk;
  }
  if (const int started = StartFor(state, found.entry, options); started != kExitOk) {
    return started;
  }
  if (request.what == "diff") return Diff(state, found.entry, options);
  return PutBack(state, found.entry, "history restore", options);
}

// Entries are read before the adapter is started, so notes about skipped files come first. The
// first entry in listed order (the order whose first item is number 1) that matches both the port
// name and the adapter kind is put back.
int RunUndo(ProgramState& state, const Args& args, const CliOptions& options) {
  if (!args.empty()) return UsageError("undo takes no arguments");
  const std::vector<StoredEntry> entries = Entries();
  if (const int started = StartAsProgram(state, options.named); started != kExitOk) return started;
  const DataCommVariant kind = VariantFor(state.aodiCapable);
  const std::string port = HistoryPortName(state.currentPort, state.portDevice);
  for (const StoredEntry& stored : entries) {
    // Port names are compared as HistoryPortName forms them, so an entry kept for the same kind of
    // adapter on another port is passed over.
    if (stored.entry.port == port && stored.entry.document.variant == kind) {
      return PutBack(state, stored.entry, "undo", options);
    }
  }
  return Failure("nothing to undo: the history holds no settings of an " + VariantName(kind) +
                 " adapter on " + port);
}
