// SPDX-License-Identifier: MIT
// The settings document: the data-communication record and both telephone ports in one
// JSON text, as `backup` writes it and `restore` (or the program's Setup menu) reads it.
//
//   {"format":"quorvel-backup","version":1,"time":"2026-12-12T14:35:20+09:00",
//    "variant":"aodi",
//    "datacomm":{"callBump":0,...,"idleDisconnectOn":1},
//    "phone":{"pcmLaw":0,"port1":{"forwardNumber":"",...},"port2":{...}}}
//
// Numbers are JSON numbers; dialling numbers are strings (they may start with 0). A
// document is checked whole before anything is sent: every problem is named at once.
// The write plan is each record's normal write sequence: data communication, port 1,
// port 2.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "datacomm/core/data_comm_settings.h"
#include "phone/core/phone_port_settings.h"

// A settings document is a few kilobytes; anything larger is not one.
inline constexpr std::uint64_t kBackupFileLimit = 1024 * 1024;

// Everything a restore needs, checked.
// clang-tidy names the loop that copies `ports` "__i0" when a lambda captures a document
// by value; no name of ours is reserved.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct BackupDocument {
  DataCommVariant variant = DataCommVariant::Aodi;
  DataCommSettings dataComm;
  std::int32_t idleDisconnectOn = 0;
  std::int32_t pcmLaw = 0;
  PhonePortSettings ports[2];
  // Settings the adapter's read-out lacked when the backup was made ("phone1 AT#ICFNA"):
  // the document holds their defaults. Written as the optional "missing" list only when
  // there are any, so a complete backup stays as every reader of version 1 knows it.
  std::vector<std::string> missing;
};

// "aodi" or "mlppp".
std::string VariantName(DataCommVariant variant);

// The document as text (indented, ending in a newline); `time` is an ISO 8601 local time.
std::string BackupText(const BackupDocument& document, const std::string& time);

// Parses and checks a whole document; every problem found, none when `document` is good.
// A text that is not JSON at all gives one problem starting "not a JSON document".
std::vector<std::string> ParseBackup(std::string_view text, BackupDocument& document);

// True when arrays and objects in `text` nest deeper than any settings document may, so
// that a parser's stack is never spent on it (a text holding a document checks this too).
bool JsonTooDeep(std::string_view text);

// "" when a document of this kind may be written to an adapter of `adapter`'s kind;
// else why not.
std::string KindRefusal(const BackupDocument& document, DataCommVariant adapter);

// The three parts a restore writes, in order, each ending with the store command.
inline constexpr const char* kRestoreParts[] = {"datacomm", "phone1", "phone2"};
// Which of those parts an action reads or writes, by their index.
using PartChoice = std::array<bool, std::size(kRestoreParts)>;
inline constexpr PartChoice kAllParts{true, true, true};
// The telephone port a part holds (1 for "phone1"), 0 for the data-communication record.
int PartPort(std::string_view part);

// The settings of the write plan that `readOut` (the adapter's read-out texts) does not
// hold, each as "<part> <key>".
std::vector<std::string> MissingSettings(const BackupDocument& document, std::string_view readOut);

// One setting whose value on the adapter differs from the document's.
struct SettingDifference {
  std::string part;   // "datacomm", "phone1", "phone2"
  std::string field;  // as `datacomm show` / `phone show` name it; pcmLaw under phone1
  std::string current;
  std::string file;
};
// What a restore of `file` would change on an adapter that holds `current` (both of the
// same kind), in the order of the write plan; each setting is matched by part and name.
std::vector<SettingDifference> Differences(const BackupDocument& current,
                                           const BackupDocument& file);

// `current` with the values `wanted` gives the chosen differences (the rows of a difference
// view left checked), the rest of each part as `current` holds it; `parts` receives the
// parts that hold a chosen setting (pcmLaw counts as the first port's).
BackupDocument ChosenSettings(const BackupDocument& current, const BackupDocument& wanted,
                              const std::vector<SettingDifference>& chosen, PartChoice& parts);

// A value a read-out gave that no document may hold (a number out of its range, a dialling
// number that is not digits).
struct InvalidSetting {
  std::string part;   // "datacomm", "phone1", "phone2"
  std::string field;  // as `datacomm show` / `phone show` name it: "idleDisconnect"
  std::string name;   // "<part> <field>", as the document's "missing" list names it
  std::string value;  // as the read-out gave it (may hold any byte)
  std::string rule;   // "0..3", "digits, at most 31"
};
// Puts each such value of `document` back to its default, so that the document restores,
// and names it; none for a document ParseBackup would take.
std::vector<InvalidSetting> SettleInvalidSettings(BackupDocument& document);

// Every line a restore sends, in order, without the CR/LF that ends it.
std::vector<std::string> RestoreLines(const BackupDocument& document);
