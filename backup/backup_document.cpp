// SPDX-License-Identifier: MIT
#include "backup/backup_document.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "datacomm/core/data_comm_commands.h"
#include "phone/core/phone_commands.h"
#include "phone/core/phone_fields.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "quorvel-backup";
constexpr int kVersion = 1;
constexpr std::string_view kBoxName = "idleDisconnectOn";
// Each telephone port as the document names it: its object under "phone", and its part.
struct PortNames {
  const char* key;
  const char* part;
  int number;  // as the telephone commands count ports
};
constexpr PortNames kPorts[] = {{"port1", "phone1", 1}, {"port2", "phone2", 2}};
constexpr const char* kDataCommPart = "datacomm";
// pcmLaw is common to both ports: a setting of the first port's part, named once.
constexpr const char* kPcmLawPart = "phone1";

using Problems = std::vector<std::string>;

// Far above any real document (three levels), far below what the parser's stack takes.
constexpr int kNestingLimit = 64;
// A real object holds at most some sixty fields; a flood of keys would cost the parser
// quadratic time (each insertion into an ordered object looks for a twin).
constexpr std::size_t kFieldLimit = 1000;
// Problems shown of one document: the rest are counted.
constexpr std::size_t kProblemLimit = 50;
// Characters of a bad value quoted in a message.
constexpr std::size_t kQuoteLimit = 40;

struct TooManyFields {};

std::string Cut(std::string text) {
  if (text.size() > kQuoteLimit) text = text.substr(0, kQuoteLimit) + "...";
  return text;
}

// A value as a message shows it: JSON text, cut short.
std::string Shown(const Json& value) {
  return Cut(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Deepest nesting of arrays and objects, outside strings; stops counting past the limit.
int Nesting(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= kNestingLimit; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The object's keys must be exactly `expected`: each missing and each unknown one is named.
void CheckKeys(const Json& object, const std::vector<std::string>& expected,
               const std::string& where, Problems& problems) {
  const std::set<std::string> known(expected.begin(), expected.end());
  for (const std::string& key : expected) {
    if (!object.contains(key)) problems.push_back(where + "missing field '" + key + "'");
  }
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) problems.push_back(where + "unknown field '" + Cut(key) + "'");
  }
}

std::optional<std::int32_t> IntegerIn(const Json& value, std::int32_t low, std::int32_t high) {
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

void CheckDataComm(const Json& object, BackupDocument& backup, Problems& problems) {
  if (!object.is_object()) {
    problems.push_back("'datacomm' is not an object");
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
      problems.push_back("datacomm: bad value " + Shown(object[name]) + " for " + name + " (" +
                         std::to_string(field.minimum) + ".." + std::to_string(field.maximum) + ")");
    }
  }
  if (object.contains(kBoxName)) {
    if (const auto value = IntegerIn(object[std::string(kBoxName)], 0, 1)) {
      backup.idleDisconnectOn = *value;
    } else {
      problems.push_back("datacomm: bad value " + Shown(object[std::string(kBoxName)]) +
                         " for idleDisconnectOn (0..1)");
    }
  }
  // The dialogs never let a closing threshold exceed its opening one.
  for (std::size_t page = 0; page < backup.dataComm.openThreshold.size(); ++page) {
    const std::string index = "[" + std::to_string(page) + "]";
    if (!object.contains("openThreshold" + index)) continue;
    if (backup.dataComm.closeThreshold[page] > backup.dataComm.openThreshold[page]) {
      problems.push_back("datacomm: closeThreshold" + index + " exceeds openThreshold" + index);
    }
  }
}

// The fields of a port's object: pcmLaw is the phone object's own, common to both ports.
std::vector<PhoneFieldName> PortFieldNames() {
  std::vector<PhoneFieldName> fields = PhoneFieldNames();
  std::erase_if(fields, [](const PhoneFieldName& field) { return field.name == kPcmLaw; });
  return fields;
}

void CheckPort(const Json& object, const std::string& key, PhonePortSettings& record,
               std::int32_t& pcmLaw, Problems& problems) {
  const std::string where = "phone." + key + ": ";
  if (!object.is_object()) {
    problems.push_back("'phone." + key + "' is not an object");
    return;
  }
  const std::vector<PhoneFieldName> fields = PortFieldNames();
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
      problems.push_back(where + "bad value " + Shown(value) + " for " + field.name + " (" +
                         (field.number ? "a number" : "a string of digits") + ")");
      continue;
    }
    if (const auto bad = RestorePhoneField(field.name, text, record, pcmLaw)) {
      problems.push_back(where + BadValueText(*bad));
    }
  }
}

void CheckPhone(const Json& object, BackupDocument& backup, Problems& problems) {
  if (!object.is_object()) {
    problems.push_back("'phone' is not an object");
    return;
  }
  const std::string pcmLaw(kPcmLaw);
  std::vector<std::string> keys{pcmLaw};
  for (const PortNames& port : kPorts) keys.emplace_back(port.key);
  CheckKeys(object, keys, "phone: ", problems);
  if (object.contains(pcmLaw)) {
    if (const auto value = IntegerIn(object[pcmLaw], 0, 1)) {
      backup.pcmLaw = *value;
    } else {
      problems.push_back("phone: bad value " + Shown(object[pcmLaw]) + " for pcmLaw (0..1)");
    }
  }
  for (std::size_t i = 0; i < std::size(kPorts); ++i) {
    if (!object.contains(kPorts[i].key)) continue;
    std::int32_t ignored = 0;
    CheckPort(object[kPorts[i].key], kPorts[i].key, backup.ports[i], ignored, problems);
  }
}

}  // namespace

int PartPort(std::string_view part) {
  for (const PortNames& port : kPorts) {
    if (part == port.part) return port.number;
  }
  return 0;
}

std::string VariantName(DataCommVariant variant) {
  return variant == DataCommVariant::Aodi ? "aodi" : "mlppp";
}

std::string BackupText(const BackupDocument& backup, const std::string& time) {
  Json dataComm = Json::object();
  DataCommSettings settings = backup.dataComm;  // the slots hand out references
  for (const DataCommField& field : DataCommFields()) {
    if (HeldBy(field, backup.variant)) dataComm[std::string(field.name)] = field.slot(settings);
  }
  dataComm[std::string(kBoxName)] = backup.idleDisconnectOn;
  Json phone = Json::object();
  phone[std::string(kPcmLaw)] = backup.pcmLaw;
  for (std::size_t port = 0; port < std::size(kPorts); ++port) {
    Json fields = Json::object();
    for (const PhonePortValue& field : PhonePortValues(backup.ports[port])) {
      if (field.number) {
        fields[field.name] = std::stoll(field.value);
      } else {
        fields[field.name] = field.value;  // digits stay text: "0512345678"
      }
    }
    phone[kPorts[port].key] = std::move(fields);
  }
  Json document = Json::object();
  document["format"] = kFormat;
  document["version"] = kVersion;
  document["time"] = time;
  document["variant"] = VariantName(backup.variant);
  document["datacomm"] = std::move(dataComm);
  document["phone"] = std::move(phone);
  if (!backup.missing.empty()) document["missing"] = backup.missing;
  // Text from the adapter is not promised to be UTF-8; a stray byte must not end the run.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<std::string> ParseBackup(std::string_view text, BackupDocument& backup) {
  if (Nesting(text) > kNestingLimit) {
    return {"not a backup (arrays or objects nested deeper than " + std::to_string(kNestingLimit) +
            " levels)"};
  }
  Problems problems;
  // JSON lets a name appear twice in an object and keeps the last; a backup may not.
  std::vector<std::set<std::string>> open;
  const Json::parser_callback_t noRepeats = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) open.emplace_back();
    if (event == Json::parse_event_t::object_end && !open.empty()) open.pop_back();
    if (event == Json::parse_event_t::key && !open.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      if (!open.back().insert(key).second) {
        problems.push_back("field '" + Cut(key) + "' given twice");
      }
      if (open.back().size() > kFieldLimit) throw TooManyFields{};
    }
    return true;
  };
  Json document;
  try {
    document = Json::parse(text, noRepeats);
  } catch (const TooManyFields&) {
    return {"not a backup (an object holds more than " + std::to_string(kFieldLimit) + " fields)"};
  } catch (const Json::exception& error) {
    // The parser's text quotes the last token read, which may be long.
    std::string what = error.what();
    if (what.size() > 4 * kQuoteLimit) what = what.substr(0, 4 * kQuoteLimit) + "...";
    return {"not a JSON document (" + what + ")"};
  }
  if (!document.is_object()) {
    problems.push_back("not a backup (the document is not a JSON object)");
    return problems;
  }
  std::vector<std::string> keys{"format", "version", "time", "variant", "datacomm", "phone"};
  if (document.contains("missing")) {
    keys.emplace_back("missing");
    const Json& missing = document["missing"];
    if (!missing.is_array() || missing.size() > kFieldLimit ||
        !std::all_of(missing.begin(), missing.end(), [](const Json& v) { return v.is_string(); })) {
      problems.push_back("bad value " + Shown(missing) + " for missing (a list of texts)");
    } else {
      for (const Json& name : missing) backup.missing.push_back(Cut(name.get<std::string>()));
    }
  }
  CheckKeys(document, keys, "", problems);
  if (document.contains("format") && document["format"] != kFormat) {
    problems.push_back("not a backup of this program (format " + Shown(document["format"]) + ")");
  }
  if (document.contains("version") && document["version"] != kVersion) {
    problems.push_back("backup format version " + Shown(document["version"]) +
                       " is not known (this program reads version 1)");
  }
  if (document.contains("time") && !document["time"].is_string()) {
    problems.push_back("bad value " + Shown(document["time"]) + " for time (a text)");
  }
  bool variantKnown = false;
  if (document.contains("variant")) {
    if (document["variant"] == "aodi" || document["variant"] == "mlppp") {
      backup.variant =
          document["variant"] == "aodi" ? DataCommVariant::Aodi : DataCommVariant::Mlppp;
      variantKnown = true;
    } else {
      problems.push_back("bad value " + Shown(document["variant"]) +
                         " for variant (\"aodi\" or \"mlppp\")");
    }
  }
  if (variantKnown && document.contains("datacomm")) {
    CheckDataComm(document["datacomm"], backup, problems);
  }
  if (document.contains("phone")) CheckPhone(document["phone"], backup, problems);
  if (problems.size() > kProblemLimit) {
    const std::size_t more = problems.size() - kProblemLimit;
    problems.resize(kProblemLimit);
    problems.push_back("... and " + std::to_string(more) + " more problems");
  }
  return problems;
}

std::string KindRefusal(const BackupDocument& backup, DataCommVariant adapter) {
  if (adapter == backup.variant) return {};
  return "the backup holds " + VariantName(backup.variant) + " settings, but this adapter is " +
         VariantName(adapter);
}

namespace {

// Each part's lines by the part's name, in the order of the write plan, without the
// CR/LF that ends them.
std::vector<std::pair<std::string, std::vector<std::string>>> PartLines(const BackupDocument& backup) {
  std::vector<std::pair<std::string, std::vector<std::string>>> parts;
  parts.emplace_back(kDataCommPart,
                     WriteCommands(backup.variant, backup.dataComm, backup.idleDisconnectOn));
  for (std::size_t port = 0; port < std::size(kPorts); ++port) {
    std::vector<std::string>& lines = parts.emplace_back(kPorts[port].part, std::vector<std::string>{}).second;
    for (const PortCommand& command :
         BuildPortCommands(backup.ports[port], PortLetter(kPorts[port].number), backup.pcmLaw)) {
      lines.push_back(command.line);
    }
  }
  for (auto& [part, lines] : parts) {
    for (std::string& line : lines) line.erase(line.find_last_not_of("\r\n") + 1);
  }
  return parts;
}

bool HoldsKey(std::string_view readOut, const std::string& key) {
  const std::string atLineStart = "\n" + key + "=";
  return readOut.starts_with(atLineStart.substr(1)) || readOut.find(atLineStart) != std::string_view::npos;
}

// Every setting of a document as (part, field, value text), in the order of the write
// plan; pcmLaw once, under the first port.
std::vector<SettingDifference> FieldValues(const BackupDocument& backup) {
  std::vector<SettingDifference> values;
  DataCommSettings settings = backup.dataComm;  // the slots hand out references
  for (const DataCommField& field : DataCommFields()) {
    if (HeldBy(field, backup.variant)) {
      values.push_back({kDataCommPart, std::string(field.name), std::to_string(field.slot(settings)), {}});
    }
  }
  values.push_back({kDataCommPart, std::string(kBoxName), std::to_string(backup.idleDisconnectOn), {}});
  values.push_back({kPcmLawPart, std::string(kPcmLaw), std::to_string(backup.pcmLaw), {}});
  for (std::size_t port = 0; port < std::size(kPorts); ++port) {
    for (const PhonePortValue& field : PhonePortValues(backup.ports[port])) {
      values.push_back({kPorts[port].part, field.name, field.value, {}});
    }
  }
  return values;
}

}  // namespace

std::vector<SettingDifference> Differences(const BackupDocument& current,
                                           const BackupDocument& file) {
  std::map<std::pair<std::string, std::string>, std::string> now;
  for (SettingDifference& setting : FieldValues(current)) {
    now[{setting.part, setting.field}] = std::move(setting.current);
  }
  std::vector<SettingDifference> differences;
  for (const SettingDifference& wanted : FieldValues(file)) {
    const auto held = now.find({wanted.part, wanted.field});
    if (held != now.end() && held->second != wanted.current) {
      differences.push_back({wanted.part, wanted.field, held->second, wanted.current});
    }
  }
  return differences;
}

std::vector<std::string> MissingSettings(const BackupDocument& backup, std::string_view readOut) {
  std::vector<std::string> missing;
  for (const auto& [part, lines] : PartLines(backup)) {
    for (const std::string& line : lines) {
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos) continue;  // the store command
      const std::string key = line.substr(0, equals);
      const std::string name = part + " " + key;
      if (!HoldsKey(readOut, key) &&
          std::find(missing.begin(), missing.end(), name) == missing.end()) {
        missing.push_back(name);
      }
    }
  }
  return missing;
}

std::vector<std::string> RestoreLines(const BackupDocument& backup) {
  std::vector<std::string> lines;
  for (const auto& [part, partLines] : PartLines(backup)) {
    lines.insert(lines.end(), partLines.begin(), partLines.end());
  }
  return lines;
}

namespace {

InvalidSetting Invalid(std::string part, std::string field, std::string value, std::string rule) {
  std::string name = part + " " + field;
  return {std::move(part), std::move(field), std::move(name), std::move(value), std::move(rule)};
}

}  // namespace

std::vector<InvalidSetting> SettleInvalidSettings(BackupDocument& backup) {
  std::vector<InvalidSetting> invalid;
  const auto range = [](std::int32_t low, std::int32_t high) {
    return std::to_string(low) + ".." + std::to_string(high);
  };
  const DataCommSettings defaults;
  DataCommSettings fallback = defaults;  // the slots hand out references
  for (const DataCommField& field : DataCommFields()) {
    if (!HeldBy(field, backup.variant)) continue;
    std::int32_t& value = field.slot(backup.dataComm);
    if (value >= field.minimum && value <= field.maximum) continue;
    invalid.push_back(Invalid(kDataCommPart, std::string(field.name), std::to_string(value),
                              range(field.minimum, field.maximum)));
    value = field.slot(fallback);
  }
  // The dialogs never let a closing threshold exceed its opening one.
  for (std::size_t page = 0; page < backup.dataComm.openThreshold.size(); ++page) {
    std::int32_t& open = backup.dataComm.openThreshold[page];
    std::int32_t& close = backup.dataComm.closeThreshold[page];
    if (close <= open) continue;
    const std::string index = "[" + std::to_string(page) + "]";
    invalid.push_back(Invalid(kDataCommPart, "closeThreshold" + index, std::to_string(close),
                              "at most openThreshold" + index + " " + std::to_string(open)));
    close = defaults.closeThreshold[page];
    if (close > open) open = defaults.openThreshold[page];
  }
  if (backup.idleDisconnectOn < 0 || backup.idleDisconnectOn > 1) {
    invalid.push_back(Invalid(kDataCommPart, std::string(kBoxName),
                              std::to_string(backup.idleDisconnectOn), range(0, 1)));
    backup.idleDisconnectOn = IdleDisconnectOnFor(backup.dataComm);
  }
  if (backup.pcmLaw < 0 || backup.pcmLaw > 1) {
    invalid.push_back(Invalid(kPcmLawPart, std::string(kPcmLaw), std::to_string(backup.pcmLaw),
                              range(0, 1)));
    backup.pcmLaw = 0;
  }
  const std::vector<PhonePortValue> portDefaults = PhonePortValues(PhonePortSettings{});
  for (std::size_t port = 0; port < std::size(kPorts); ++port) {
    PhonePortSettings& record = backup.ports[port];
    for (const PhonePortValue& held : PhonePortValues(record)) {
      PhonePortSettings scratch = record;
      std::int32_t pcmLaw = backup.pcmLaw;
      const auto bad = RestorePhoneField(held.name, held.value, scratch, pcmLaw);
      if (!bad) continue;
      invalid.push_back(Invalid(kPorts[port].part, held.name, held.value, bad->rule));
      const auto fresh = std::find_if(portDefaults.begin(), portDefaults.end(),
                                      [&](const PhonePortValue& field) { return field.name == held.name; });
      if (fresh != portDefaults.end()) RestorePhoneField(fresh->name, fresh->value, record, pcmLaw);
    }
  }
  return invalid;
}
