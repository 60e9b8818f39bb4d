// SPDX-License-Identifier: MIT
// The settings history: before every write of settings, what the adapter held is kept as
// one entry in the user's state folder (platform::StateFolder()/quorvel/history), so that
// a write can be undone. No Qt; the program and the command line both keep and read it.
//
// An entry is one file, "<UTC time>Z.json", holding the settings document of the parts
// the write was about to change, and what wrote, where and when:
//
//   {"format":"quorvel-history","version":1,"time":"2026-12-14T11:38:49+09:00",
//    "action":"phone set 1","origin":"command line","port":"COM1","speed":115200,
//    "parts":["phone1"],"settings":{ <the settings document, as `backup` writes it> }}
//
// The folder is the user's alone (0700), each entry 0600, written beside its name and
// renamed over it after a flush, so a kill leaves at most a temporary file, which listing
// ignores and the next keep removes. The history keeps the newest kHistoryEntryLimit
// entries within kHistoryByteLimit bytes; the oldest go first. A file that is not an
// entry this program wrote (a link, another user's, damaged, a document that `restore`
// would refuse) is skipped with a note and never read as settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_document.h"

inline constexpr std::size_t kHistoryEntryLimit = 500;
inline constexpr std::uint64_t kHistoryByteLimit = 20 * 1024 * 1024;

struct HistoryEntry {
  std::string time;    // ISO 8601 local time of the keeping
  std::string action;  // what was about to write: "datacomm set", "reset", "phone OK", ...
  std::string origin;  // "command line" or "program"
  std::string port;    // "COM1", or the device the command line named
  std::int32_t speed = 0;
  PartChoice parts{};  // the parts of `document` that hold the adapter's values
  BackupDocument document;
};

// A kept entry and the file it came from.
struct StoredEntry {
  std::filesystem::path file;
  HistoryEntry entry;
};

// platform::StateFolder()/quorvel/history.
std::filesystem::path HistoryFolder();

// "COM1", or the named device.
std::string HistoryPortName(std::int32_t port, const std::string& device);

// The entry as its file holds it.
std::string EntryText(const HistoryEntry& entry);
// Parses and checks an entry whole (its document with the checks of `restore`); every
// problem found, none when `entry` is good.
std::vector<std::string> ParseEntry(std::string_view text, HistoryEntry& entry);

// Keeps `entry` in `folder`, then drops the oldest beyond the bound. "" when kept, else
// why not (nothing partial is left behind either way).
std::string KeepEntry(const std::filesystem::path& folder, const HistoryEntry& entry);

// The good entries, newest first; `notes` receives one line per file skipped.
std::vector<StoredEntry> ListEntries(const std::filesystem::path& folder,
                                     std::vector<std::string>& notes);

// The parts' names ("datacomm phone1"), as lists and messages show them.
std::string PartNames(const PartChoice& parts);

struct ProgramState;

// False when QUORVEL_HISTORY=off: nothing is kept and nothing read for it, so a script
// sends exactly the commands it asks for.
bool HistoryWanted();

// Keeps what the adapter on the state's port holds in `parts` of `held`, before `action`
// writes over it, in HistoryFolder(). "" when kept, else why not.
std::string KeepBeforeWrite(const ProgramState& state, const std::string& action,
                            const std::string& origin, const PartChoice& parts,
                            const BackupDocument& held);

// Where nothing was read before a write (a reset, a restore): reads `parts` of an adapter
// of `variant` first and keeps them. False when the read failed (its message shown; the
// caller decides whether to write anyway); `problem` says why an entry was not kept.
bool ReadAndKeep(const ProgramState& state, const std::string& action, const std::string& origin,
                 const PartChoice& parts, DataCommVariant variant, BackupDocument& held,
                 std::string& problem);
