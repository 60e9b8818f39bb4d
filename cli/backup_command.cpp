// SPDX-License-Identifier: MIT
// backup FILE | restore FILE [--dry-run]: the data-communication settings and both
// telephone ports in one JSON document.
//
//   {"format":"quorvel-backup","version":1,"time":"2026-12-12T14:35:20+09:00",
//    "variant":"aodi",
//    "datacomm":{"callBump":0,...,"idleDisconnectOn":1},
//    "phone":{"pcmLaw":0,"port1":{"forwardNumber":"",...},"port2":{...}}}
//
// Numbers are JSON numbers; dialling numbers are strings (they may start with 0). A
// restore checks the whole document before anything is sent, then writes each record
// with its normal write sequence: data communication, port 1, port 2.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "datacomm/core/data_comm_commands.h"
#include "datacomm/core/data_comm_session.h"
#include "datacomm/core/data_comm_settings.h"
#include "link/comm_link.h"
#include "phone/core/phone_commands.h"
#include "phone/core/phone_page_link.h"
#include "phone/core/phone_port_settings.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "quorvel-backup";
constexpr int kVersion = 1;
constexpr std::string_view kBoxName = "idleDisconnectOn";
constexpr const char* kPortKeys[] = {"port1", "port2"};

std::string VariantName(DataCommVariant variant) {
  return variant == DataCommVariant::Aodi ? "aodi" : "mlppp";
}

// Everything a restore needs, checked.
struct Backup {
  DataCommVariant variant = DataCommVariant::Aodi;
  DataCommSettings dataComm;
  std::int32_t idleDisconnectOn = 0;
  std::int32_t pcmLaw = 0;
  PhonePortSettings ports[2];
};

// Collects every problem of a document, so that one run names them all.
class Problems {
 public:
  void Add(const std::string& text) { texts_.push_back(text); }
  bool Empty() const { return texts_.empty(); }
  int Report(const std::string& file) const {
    for (const std::string& text : texts_) UsageError(file + ": " + text);
    return UsageError(file + ": refused; nothing was sent");
  }

 private:
  std::vector<std::string> texts_;
};

// The object's keys must be exactly `expected`: each missing and each unknown one is named.
void CheckKeys(const Json& object, const std::vector<std::string>& expected,
               const std::string& where, Problems& problems) {
  const std::set<std::string> known(expected.begin(), expected.end());
  for (const std::string& key : expected) {
    if (!object.contains(key)) problems.Add(where + "missing field '" + key + "'");
  }
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) problems.Add(where + "unknown field '" + key + "'");
  }
}

std::optional<std::int32_t> IntegerIn(const Json& value, std::int32_t low, std::int32_t high) {
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

void CheckDataComm(const Json& object, Backup& backup, Problems& problems) {
  if (!object.is_object()) {
    problems.Add("'datacomm' is not an object");
    return;
  }
  std::vector<std::string> names;
  for (const DataCommField& field : DataCommFields()) {
    if (HeldBy(field, backup.variant)) names.emplace_back(field.name);
  }
  names.emplace_back(kBoxName);
  CheckKeys(object, names, "datacomm: ", problems);
  for (const DataCommField& field : DataCommFields()) {
    const std::string name(field.name);
    if (!HeldBy(field, backup.variant) || !object.contains(name)) continue;
    if (const auto value = IntegerIn(object[name], field.minimum, field.maximum)) {
      field.slot(backup.dataComm) = *value;
    } else {
      problems.Add("datacomm: bad value " + object[name].dump() + " for " + name + " (" +
                   std::to_string(field.minimum) + ".." + std::to_string(field.maximum) + ")");
    }
  }
  if (object.contains(kBoxName)) {
    if (const auto value = IntegerIn(object[std::string(kBoxName)], 0, 1)) {
      backup.idleDisconnectOn = *value;
    } else {
      problems.Add("datacomm: bad value " + object[std::string(kBoxName)].dump() +
                   " for idleDisconnectOn (0..1)");
    }
  }
  // The dialogs never let a closing threshold exceed its opening one.
  for (std::size_t page = 0; page < backup.dataComm.openThreshold.size(); ++page) {
    const std::string index = "[" + std::to_string(page) + "]";
    if (!object.contains("openThreshold" + index)) continue;
    if (backup.dataComm.closeThreshold[page] > backup.dataComm.openThreshold[page]) {
      problems.Add("datacomm: closeThreshold" + index + " exceeds openThreshold" + index);
    }
  }
}

void CheckPort(const Json& object, const std::string& key, PhonePortSettings& record,
               std::int32_t& pcmLaw, Problems& problems) {
  const std::string where = "phone." + key + ": ";
  if (!object.is_object()) {
    problems.Add("'phone." + key + "' is not an object");
    return;
  }
  std::vector<PhoneFieldName> fields = PhoneFieldNames();
  fields.erase(fields.begin());  // pcmLaw is the phone object's own, common to both ports
  std::vector<std::string> names;
  for (const PhoneFieldName& field : fields) names.push_back(field.name);
  CheckKeys(object, names, where, problems);
  for (const PhoneFieldName& field : fields) {
    if (!object.contains(field.name)) continue;
    const Json& value = object[field.name];
    std::string text;
    if (field.number && value.is_number_integer()) {
      text = std::to_string(value.get<std::int64_t>());
    } else if (!field.number && value.is_string()) {
      text = value.get<std::string>();
    } else {
      problems.Add(where + "bad value " + value.dump() + " for " + field.name + " (" +
                   (field.number ? "a number" : "a string of digits") + ")");
      continue;
    }
    const std::string problem = RestorePhoneField(field.name, text, record, pcmLaw);
    if (!problem.empty()) {
      // "phone: bad value '12a' for speedDial[2] (digits, at most 31)" -> after "phone: ".
      problems.Add(where + problem.substr(problem.find(' ') + 1));
    }
  }
}

void CheckPhone(const Json& object, Backup& backup, Problems& problems) {
  if (!object.is_object()) {
    problems.Add("'phone' is not an object");
    return;
  }
  CheckKeys(object, {"pcmLaw", kPortKeys[0], kPortKeys[1]}, "phone: ", problems);
  if (object.contains("pcmLaw")) {
    if (const auto value = IntegerIn(object["pcmLaw"], 0, 1)) {
      backup.pcmLaw = *value;
    } else {
      problems.Add("phone: bad value " + object["pcmLaw"].dump() + " for pcmLaw (0..1)");
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (!object.contains(kPortKeys[i])) continue;
    std::int32_t ignored = 0;
    CheckPort(object[kPortKeys[i]], kPortKeys[i], backup.ports[i], ignored, problems);
  }
}

// Reads and checks the whole document; kExitOk only when every field is there and good.
int LoadBackup(const std::string& file, Backup& backup) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return UsageError("cannot read " + file + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  Problems problems;
  // JSON lets a name appear twice in an object and keeps the last; a backup may not.
  std::vector<std::set<std::string>> open;
  const Json::parser_callback_t noRepeats = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) open.emplace_back();
    if (event == Json::parse_event_t::object_end && !open.empty()) open.pop_back();
    if (event == Json::parse_event_t::key && !open.empty() &&
        !open.back().insert(parsed.get<std::string>()).second) {
      problems.Add("field '" + parsed.get<std::string>() + "' given twice");
    }
    return true;
  };
  Json document;
  try {
    document = Json::parse(text.str(), noRepeats);
  } catch (const Json::parse_error& error) {
    return UsageError(file + ": not a JSON document (" + error.what() + "); nothing was sent");
  }
  if (!document.is_object()) {
    problems.Add("not a backup (the document is not a JSON object)");
    return problems.Report(file);
  }
  CheckKeys(document, {"format", "version", "time", "variant", "datacomm", "phone"}, "", problems);
  if (document.contains("format") && document["format"] != kFormat) {
    problems.Add("not a backup of this program (format " + document["format"].dump() + ")");
  }
  if (document.contains("version") && document["version"] != kVersion) {
    problems.Add("backup format version " + document["version"].dump() +
                 " is not known (this program reads version 1)");
  }
  if (document.contains("time") && !document["time"].is_string()) {
    problems.Add("bad value " + document["time"].dump() + " for time (a text)");
  }
  bool variantKnown = false;
  if (document.contains("variant")) {
    if (document["variant"] == "aodi" || document["variant"] == "mlppp") {
      backup.variant =
          document["variant"] == "aodi" ? DataCommVariant::Aodi : DataCommVariant::Mlppp;
      variantKnown = true;
    } else {
      problems.Add("bad value " + document["variant"].dump() +
                   " for variant (\"aodi\" or \"mlppp\")");
    }
  }
  if (variantKnown && document.contains("datacomm")) {
    CheckDataComm(document["datacomm"], backup, problems);
  }
  if (document.contains("phone")) CheckPhone(document["phone"], backup, problems);
  return problems.Empty() ? kExitOk : problems.Report(file);
}

// Every line the restore sends, in order, without the CR/LF that ends it.
std::vector<std::string> RestoreLines(const Backup& backup) {
  std::vector<std::string> lines =
      WriteCommands(backup.variant, backup.dataComm, backup.idleDisconnectOn);
  for (int i = 0; i < 2; ++i) {
    const char letter = PortLetter(i + 1);
    for (const PortCommand& command : BuildPortCommands(backup.ports[i], letter, backup.pcmLaw)) {
      lines.push_back(command.line);
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of("\r\n") + 1);
  return lines;
}

// Written beside the target and renamed over it, so a failed run never leaves half a file.
int WriteFileWhole(const std::string& file, const std::string& text) {
  const std::string temporary = file + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      const int error = errno;
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return Failure("cannot write " + file + ": " + std::strerror(error));
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return Failure("cannot write " + file + ": " + error.message());
  }
  return kExitOk;
}

bool ParseRestoreArgs(const Args& args, std::string& file, bool& dryRun) {
  dryRun = false;
  file.clear();
  for (const std::string& arg : args) {
    if (arg == "--dry-run" && !dryRun) {
      dryRun = true;
    } else if (file.empty() && !arg.starts_with("--")) {
      file = arg;
    } else {
      return false;
    }
  }
  return !file.empty();
}

}  // namespace

int CheckBackupArgs(const Args& args) {
  if (args.size() != 1 || args[0].starts_with("--")) return UsageError("usage: backup FILE");
  // Found out before the adapter is asked anything.
  const std::filesystem::path parent = std::filesystem::absolute(args[0]).parent_path();
  std::error_code error;
  if (!std::filesystem::is_directory(parent, error)) {
    return UsageError("cannot write " + args[0] + ": the folder " + parent.string() +
                      " does not exist");
  }
  return kExitOk;
}

int RunBackup(const Args& args, const CliOptions& options) {
  if (const int check = CheckBackupArgs(args); check != kExitOk) return check;
  const std::tm now = LocalTimeNow();
  const DataCommVariant variant = VariantFor(aodiCapable.load());

  DataCommSettings dataComm;
  std::int32_t idleDisconnectOn = 0;
  {
    CDataCommSession session(variant);
    if (!session.ReadTaData(dataComm, idleDisconnectOn)) return kExitFailed;
  }
  Json phone = Json::object();
  for (int port = 1; port <= 2; ++port) {
    CPhonePageLink pageLink;
    PhonePortSettings record;
    std::int32_t pcmLaw = 0;
    if (!ReadPhonePort(pageLink, port, record, pcmLaw)) return kExitFailed;
    if (port == 1) phone["pcmLaw"] = pcmLaw;
    Json fields = Json::object();
    const Fields shown = PhoneRecordFields(record, pcmLaw);
    const std::vector<PhoneFieldName> names = PhoneFieldNames();
    for (std::size_t i = 1; i < shown.size() && i < names.size(); ++i) {
      if (names[i].number) {
        fields[shown[i].first] = std::stoll(shown[i].second);
      } else {
        fields[shown[i].first] = shown[i].second;  // digits stay text: "0512345678"
      }
    }
    phone[kPortKeys[port - 1]] = std::move(fields);
  }

  Json document = Json::object();
  document["format"] = kFormat;
  document["version"] = kVersion;
  document["time"] = IsoTime(now);
  document["variant"] = VariantName(variant);
  document["datacomm"] = FieldsToJson(DataCommRecordFields(dataComm, variant, idleDisconnectOn));
  document["phone"] = std::move(phone);
  const int written = WriteFileWhole(args[0], JsonText(document, 2) + "\n");
  if (written != kExitOk) return written;
  PrintFields(std::cout,
              {{"file", args[0]}, {"time", IsoTime(now)}, {"variant", VariantName(variant)}},
              options);
  return kExitOk;
}

int CheckRestoreArgs(const Args& args) {
  std::string file;
  bool dryRun = false;
  if (!ParseRestoreArgs(args, file, dryRun)) return UsageError("usage: restore FILE [--dry-run]");
  Backup backup;
  return LoadBackup(file, backup);
}

int RunRestore(const Args& args, const CliOptions& options) {
  std::string file;
  bool dryRun = false;
  if (!ParseRestoreArgs(args, file, dryRun)) return UsageError("usage: restore FILE [--dry-run]");
  Backup backup;
  if (const int loaded = LoadBackup(file, backup); loaded != kExitOk) return loaded;

  if (dryRun) {
    for (const std::string& line : RestoreLines(backup)) std::cout << line << '\n';
    return kExitOk;
  }
  if (const int started = StartAsProgram(); started != kExitOk) return started;
  const DataCommVariant adapter = VariantFor(aodiCapable.load());
  if (adapter != backup.variant) {
    return UsageError(file + ": the backup holds " + VariantName(backup.variant) +
                      " settings, but this adapter is " + VariantName(adapter) +
                      "; nothing was sent");
  }
  {
    CDataCommSession session(backup.variant);
    DataCommSettings settings = backup.dataComm;
    if (session.WriteTaData(settings, backup.idleDisconnectOn) != 1) return kExitFailed;
    if (const int refused = ReportDataCommRefusals(session); refused != kExitOk) return refused;
  }
  for (int port = 1; port <= 2; ++port) {
    CPhonePageLink pageLink;
    if (const int written = WritePhonePort(pageLink, port, backup.ports[port - 1], backup.pcmLaw);
        written != kExitOk) {
      return written;
    }
  }
  PrintFields(std::cout, {{"file", file}, {"restored", "datacomm phone1 phone2"}}, options);
  return kExitOk;
}
