// SPDX-License-Identifier: MIT
// backup FILE | restore FILE [--dry-run | --diff]: the data-communication settings and both
// telephone ports in one settings document (backup/backup_document.h).
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/adapter_settings.h"
#include "backup/backup_document.h"
#include "cli/cli.h"
#include "cli/locale_text.h"
#include "cli/shown_text.h"
#include "datacomm/core/data_comm_commands.h"
#include "datacomm/core/data_comm_settings.h"
#include "link/comm_link.h"
#include "platform/user_file.h"

namespace {

constexpr std::size_t kQuotedValue = 40;  // characters of a bad value a message quotes

std::string Quoted(const std::string& value) {
  return value.size() > kQuotedValue ? value.substr(0, kQuotedValue) + "..." : value;
}

int Refuse(const std::string& file, const std::vector<std::string>& problems) {
  if (problems.size() == 1 && problems[0].starts_with("not a JSON document")) {
    return UsageError(file + ": " + problems[0] + "; nothing was sent");
  }
  for (const std::string& text : problems) UsageError(file + ": " + text);
  return UsageError(file + ": refused; nothing was sent");
}

// Reads and checks the whole document; kExitOk only when every field is there and good.
int LoadBackup(const std::string& file, BackupDocument& backup) {
  std::string text;
  if (const std::string problem = platform::ReadUserFile(file, kBackupFileLimit, text);
      !problem.empty()) {
    return UsageError("cannot read " + file + ": " + problem);
  }
  const std::vector<std::string> problems = ParseBackup(text, backup);
  return problems.empty() ? kExitOk : Refuse(file, problems);
}

std::string Listed(const std::vector<std::string>& parts) {
  return parts.empty() ? std::string("none") : NameList(parts);
}

// After the failing part's own message: what the adapter holds now.
void ReportStop(const std::string& failed, const std::vector<std::string>& stored,
                const std::vector<std::string>& notSent, const std::string& file,
                const CliOptions& options) {
  Failure("restore stopped at " + failed + "; stored before it: " + Listed(stored) +
          "; not sent: " + Listed(notSent));
  if (!options.json) return;
  nlohmann::ordered_json report = nlohmann::ordered_json::object();
  report["file"] = file;
  report["failed"] = failed;
  report["stored"] = stored;
  report["notSent"] = notSent;
  std::cout << JsonText(report) << '\n';
}

// The adapter's three records as a document; kExitFailed after the read's message.
int ReadAdapter(const ProgramState& state, BackupDocument& backup, std::string& readOut) {
  return ReadAdapterSettings(state, backup, readOut) ? kExitOk : kExitFailed;
}

bool ParseRestoreArgs(const Args& args, std::string& file, bool& dryRun, bool& diff) {
  dryRun = false;
  diff = false;
  file.clear();
  for (const std::string& arg : args) {
    if (arg == "--dry-run" && !dryRun && !diff) {
      dryRun = true;
    } else if (arg == "--diff" && !diff && !dryRun) {
      diff = true;
    } else if (file.empty() && !arg.starts_with("--")) {
      file = arg;
    } else {
      return false;
    }
  }
  return !file.empty();
}

// restore --diff: what a restore would change, read from the adapter; nothing is written.
int PrintDifferences(const ProgramState& state, const BackupDocument& file,
                     const CliOptions& options) {
  BackupDocument current;
  current.variant = file.variant;
  std::string readOut;
  if (const int read = ReadAdapter(state, current, readOut); read != kExitOk) return read;
  const std::vector<SettingDifference> differences = Differences(current, file);
  if (options.json) {
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    for (const char* part : kRestoreParts) report[part] = nlohmann::ordered_json::array();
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

}  // namespace

int RefuseInvalidHeld(DataCommVariant variant, const DataCommSettings& settings,
                      std::int32_t idleDisconnectOn) {
  BackupDocument held;  // the telephone ports as made: nothing to name there
  held.variant = variant;
  held.dataComm = settings;
  held.idleDisconnectOn = idleDisconnectOn;
  const std::vector<InvalidSetting> invalid = SettleInvalidSettings(held);
  if (invalid.empty()) return kExitOk;
  for (const InvalidSetting& bad : invalid) {
    const std::string field = DottedFieldName(bad.field);
    const std::string value = Quoted(bad.value);
    Failure("the adapter holds " + field + "='" + value + "', outside " + bad.rule);
  }
  return Failure("nothing was sent: give those fields a value in the same set");
}

int CheckBackupArgs(const Args& args) {
  if (args.size() != 1 || args[0].starts_with("--")) return UsageError("usage: backup FILE");
  // Found out before the adapter is asked anything.
  const std::filesystem::path parent = std::filesystem::absolute(args[0]).parent_path();
  std::error_code error;
  if (!std::filesystem::is_directory(parent, error)) {
    return UsageError("cannot write " + args[0] + ": the folder " + parent.string() +
                      " does not exist");
  }
  // A device, a FIFO or a folder at FILE stays as it is.
  if (const std::string problem = platform::WriteTargetProblem(args[0]); !problem.empty()) {
    return UsageError("cannot write " + args[0] + ": " + problem);
  }
  return kExitOk;
}

int RunBackup(ProgramState& state, const Args& args, const CliOptions& options) {
  if (const int check = CheckBackupArgs(args); check != kExitOk) return check;
  const std::tm now = LocalTimeNow();
  const DataCommVariant variant = VariantFor(state.aodiCapable);

  BackupDocument backup;
  backup.variant = variant;
  std::string readOut;  // every read-out, to find the settings the adapter did not report
  if (const int read = ReadAdapter(state, backup, readOut); read != kExitOk) return read;
  backup.missing = MissingSettings(backup, readOut);
  for (const std::string& name : backup.missing) {
    std::cerr << "quorvel-cli: the adapter did not report " << name
              << "; the backup holds its default and lists it under \"missing\"\n";
  }
  // A value the document could not hold would make the backup one restore refuses.
  for (const InvalidSetting& bad : SettleInvalidSettings(backup)) {
    const std::string value = Quoted(bad.value);
    std::cerr << TextForTerminal(
                     ShownText("quorvel-cli: the adapter reported " + bad.name + " as '" + value +
                               "', outside " + bad.rule +
                               "; the backup holds its default and lists it under \"missing\""))
              << '\n';
    backup.missing.push_back(bad.name);
  }
  if (const std::string problem =
          platform::WriteUserFile(args[0], BackupText(backup, IsoTime(now)));
      !problem.empty()) {
    return Failure("cannot write " + args[0] + ": " + problem);
  }
  PrintFields(std::cout,
              {{"file", args[0]}, {"time", IsoTime(now)}, {"variant", VariantName(variant)}},
              options);
  return kExitOk;
}

int CheckRestoreArgs(const Args& args) {
  std::string file;
  bool dryRun = false;
  bool diff = false;
  if (!ParseRestoreArgs(args, file, dryRun, diff)) {
    return UsageError("usage: restore FILE [--dry-run | --diff]");
  }
  // The file is read and checked once, by RunRestore, before it looks for the adapter: a
  // second read could find another file than the one checked.
  return kExitOk;
}

int RunRestore(ProgramState& state, const Args& args, const CliOptions& options) {
  std::string file;
  bool dryRun = false;
  bool diff = false;
  if (!ParseRestoreArgs(args, file, dryRun, diff)) {
    return UsageError("usage: restore FILE [--dry-run | --diff]");
  }
  BackupDocument backup;
  if (const int loaded = LoadBackup(file, backup); loaded != kExitOk) return loaded;

  for (const std::string& name : backup.missing) {
    std::cerr << TextForTerminal(ShownText("quorvel-cli: " + file +
                                           ": the adapter did not report " + name +
                                           " when this backup was made; its default is written"))
              << '\n';
  }
  if (dryRun) {
    if (options.json) {
      nlohmann::ordered_json report{{"file", file}, {"lines", RestoreLines(backup)}};
      if (!backup.missing.empty()) report["missing"] = backup.missing;
      std::cout << JsonText(report) << '\n';
      return kExitOk;
    }
    for (const std::string& line : RestoreLines(backup)) std::cout << line << '\n';
    return kExitOk;
  }
  if (const int started = StartAsProgram(state, options.named); started != kExitOk) return started;
  const DataCommVariant adapter = VariantFor(state.aodiCapable);
  if (const std::string refusal = KindRefusal(backup, adapter); !refusal.empty()) {
    return UsageError(file + ": " + refusal + "; nothing was sent");
  }
  if (diff) return PrintDifferences(state, backup, options);
  KeepHistoryFirst(state, "restore", kAllParts);
  // Each part ends with the store command; once one fails, the rest are not sent.
  const RestoreOutcome outcome = WriteAdapterSettings(state, backup);
  if (outcome.failedPart >= 0) {
    const std::string failed = kRestoreParts[outcome.failedPart];
    // A sequence cut short has had its message; a refused line is named here, as
    // `datacomm set` and `phone set` name theirs.
    if (outcome.sequenceEnded) {
      const int port = PartPort(failed);
      const std::string record =
          port == 0 ? std::string("datacomm") : "phone " + std::to_string(port);
      for (const RestoreRefusal& refused : outcome.refusals) {
        ReportRefusal(refused.command, refused.field, record);
      }
    }
    const std::vector<std::string> notSent(std::begin(kRestoreParts) + outcome.failedPart + 1,
                                           std::end(kRestoreParts));
    ReportStop(failed, outcome.stored, notSent, file, options);
    return kExitFailed;
  }
  PrintFields(std::cout, {{"file", file}, {"restored", "datacomm phone1 phone2"}}, options);
  return kExitOk;
}
