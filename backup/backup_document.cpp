// SPDX-License-Identifier: MIT
#include "backup/backup_document.h"

#include <algorithm>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "backup/document_names.h"
#include "phone/core/phone_fields.h"

namespace {

using Json = nlohmann::ordered_json;

// BackupText writes this format and version, and ParseBackup accepts no other values.
constexpr const char* kFormat = "quorvel-backup";
constexpr int kVersion = 1;

using namespace backup_names;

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

// Thrown from the parser callback to stop parsing as soon as an object has too many keys;
// ParseBackup catches it.
struct TooManyFields {};

// A text longer than 40 characters becomes its first 40 followed by "...", so at most 43
// characters.
std::string Cut(std::string text) {
  if (text.size() > kQuoteLimit) text = text.substr(0, kQuoteLimit) + "...";
  return text;
}

// A value as a message shows it: JSON text, cut short.
std::string Shown(const Json& value) {
  // A one-line dump; invalid UTF-8 is replaced instead of throwing.
  return Cut(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Deepest nesting of arrays and objects, outside strings; stops counting past the limit.
int Nesting(std::string_view text) {
  // Counts only brackets outside strings: a quote turns string mode on and off, and a backslash
  // skips the next character, so that \" does not end the string. For {"a":[1,{"b":"[["}]} the
  // result is 3. The count stops once it passes the limit, so deep input returns 65.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= kNestingLimit; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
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

// Where the parser stopped, in words a user can find in an editor: "line 3, column 14:
// unexpected '}'" (the parser's `byte` counts from 1 and is the byte it stopped at).
std::string WhereAndWhat(std::string_view text, std::size_t byte) {
  // A byte of 0, or one past the text, means the parser ran off the end; text made only of
  // whitespace is called empty.
  if (byte == 0 || byte > text.size()) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos
               ? "the file is empty"
               : "the text ends before the document does: cut short";
  }
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // a character, not the middle of one
    }
  }
  const unsigned char at = static_cast<unsigned char>(text[byte - 1]);
  std::string what;
  // When the parser stops on a quote with an earlier quote on the same line, the stop is the
  // closing quote of a misplaced string, and the column is moved back to its opening quote. For
  // {"a" "b"} the stop is byte 8, the opening quote is byte 6, and the column goes from 8 to 6.
  const std::size_t opening =
      at == '"' && byte >= 2 ? text.rfind('"', byte - 2) : std::string_view::npos;
  if (opening != std::string_view::npos &&
      text.substr(opening, byte - opening).find('\n') == std::string_view::npos) {
    // A whole text where none may stand: the parser stops at its closing quote.
    const std::string_view quoted = text.substr(opening, byte - opening);
    column -= static_cast<std::size_t>(std::count_if(quoted.begin(), quoted.end() - 1, [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    what = "unexpected " + Cut(std::string(quoted)) + " (a comma or a colon missing before it?)";
  } else if (at < 0x20 || at >= 0x7F) {
    what = "an unexpected character (byte " + std::to_string(at) + ")";
  } else {
    what = std::string("unexpected '") + static_cast<char>(at) + "'";
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

// The object's keys must be exactly `expected`: each missing and each unknown one is named.
void CheckKeys(const Json& object, const std::vector<std::string>& expected,
               const std::string& where, Problems& problems) {
  // Every missing key is reported before any unknown one, and unknown keys are cut short in the
  // message.
  const std::set<std::string> known(expected.begin(), expected.end());
  for (const std::string& key : expected) {
    if (!object.contains(key)) problems.push_back(where + "missing field '" + key + "'");
  }
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) problems.push_back(where + "unknown field '" + Cut(key) + "'");
  }
}

// Takes only JSON integers, so 1.0 and "1" fail. The value is read as 64-bit and checked against
// the range before narrowing, so 4294967296 is refused rather than wrapped.
std::optional<std::int32_t> IntegerIn(const Json& value, std::int32_t low, std::int32_t high) {
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

// The expected keys depend on backup.variant: only the fields that variant holds, plus the
// idle-disconnect box. A value that is out of range is reported, and its slot keeps what `backup`
// held before.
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
                         std::to_string(field.minimum) + ".." + std::to_string(field.maximum) +
                         ")");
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
    // The thresholds are compared only where the file gives openThreshold[i], using the values
    // held once the fields above were read.
    const std::string index = "[" + std::to_string(page) + "]";
    if (!object.contains("openThreshold" + index)) continue;
    if (backup.dataComm.closeThreshold[page] > backup.dataComm.openThreshold[page]) {
      problems.push_back("datacomm: closeThreshold" + index + " exceeds openThreshold" + index);
    }
  }
}

// The fields of a port's object: pcmLaw is the phone object's own, common to both ports.
std::vector<PhoneFieldName> PortFieldNames() {
  // pcmLaw is removed from each port's fields, because the phone object carries it once for both
  // ports.
  std::vector<PhoneFieldName> fields = PhoneFieldNames();
  std::erase_if(fields, [](const PhoneFieldName& field) { return field.name == kPcmLaw; });
  return fields;
}

// Number fields must be JSON integers and the others strings, since the digits stay text. Each
// value is passed as text to RestorePhoneField, which fills `record`; a returned value describes a
// bad value.
void CheckPort(const Json& object, const std::string& key, PhonePortSettings& record,
               std::int32_t& pcmLaw, Problems& problems) {
  const std::string where = "phone." + key + ": ";
  if (!object.is_object()) {
    problems.push_back("'phone." + key + "' is not an object");
    return;
  }
  const std::vector<PhoneFieldName> fields = PortFieldNames();
  std::vector<std::string> names;
  names.reserve(fields.size());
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
    // A port's own pcmLaw result is thrown away; the phone object's pcmLaw, read above, is the one
    // kept.
    std::int32_t ignored = 0;
    CheckPort(object[kPorts[i].key], kPorts[i].key, backup.ports[i], ignored, problems);
  }
}

}  // namespace

// Any variant other than Aodi is named "mlppp".
std::string VariantName(DataCommVariant variant) {
  return variant == DataCommVariant::Aodi ? "aodi" : "mlppp";
}

// With ordered_json, keys come out in insertion order: format, version, time, variant, datacomm,
// phone and, only when something is missing, missing. ParseBackup accepts that key being absent.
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
        // Number fields are held as text in PhonePortValues and are written as JSON integers
        // through stoll.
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

// Returns the problems found; an empty list means the whole document was read into `backup`, and
// fields with bad values keep what `backup` held before. Depth is checked before parsing so that
// the parser's recursion stays bounded.
std::vector<std::string> ParseBackup(std::string_view text, BackupDocument& backup) {
  if (Nesting(text) > kNestingLimit) {
    return {"not a backup (arrays or objects nested deeper than " + std::to_string(kNestingLimit) +
            " levels)"};
  }
  Problems problems;
  // JSON lets a name appear twice in an object and keeps the last; a backup may not.
  std::vector<std::set<std::string>> open;
  // Keeps one key set per object that is open: object_start pushes one, object_end pops one, and a
  // key already in the innermost set is reported. A set growing past 1000 keys stops the parse.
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
    // Too many fields, a syntax error, or any other parser exception each ends the check with a
    // single problem.
    document = Json::parse(text, noRepeats);
  } catch (const TooManyFields&) {
    return {"not a backup (an object holds more than " + std::to_string(kFieldLimit) + " fields)"};
  } catch (const Json::parse_error& error) {
    return {"not a JSON document (" + WhereAndWhat(text, error.byte) + ")"};
  } catch (const Json::exception& error) {
    // The parser's text quotes the last token read, which may be long.
    std::string what = error.what();
    // Cut to 160 characters (four times the quote limit).
    if (what.size() > 4 * kQuoteLimit) what = what.substr(0, 4 * kQuoteLimit) + "...";
    return {"not a JSON document (" + what + ")"};
  }
  if (!document.is_object()) {
    problems.push_back("not a backup (the document is not a JSON object)");
    return problems;
  }
  std::vector<std::string> keys{"format", "version", "time", "variant", "datacomm", "phone"};
  // "missing" is optional. It is accepted only as an array of at most 1000 strings, and each name
  // is cut short as it is stored.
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
  // Runs after "missing" may have been added, so a document that has it is not told the key is
  // unknown.
  CheckKeys(document, keys, "", problems);
  // Comparing the JSON value with the text makes a non-string format count as a mismatch too.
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
  // The data-communication fields are checked only when the variant is known, because the variant
  // decides which keys are expected; the phone object is checked either way.
  if (variantKnown && document.contains("datacomm")) {
    CheckDataComm(document["datacomm"], backup, problems);
  }
  if (document.contains("phone")) CheckPhone(document["phone"], backup, problems);
  // At most 50 problems are kept: 63 become the first 50 plus "... and 13 more problems".
  if (problems.size() > kProblemLimit) {
    const std::size_t more = problems.size() - kProblemLimit;
    problems.resize(kProblemLimit);
    problems.push_back("... and " + std::to_string(more) + " more problems");
  }
  return problems;
}

bool JsonTooDeep(std::string_view text) { return Nesting(text) > kNestingLimit; }

// Returns an empty text when the backup's kind matches the adapter's.
std::string KindRefusal(const BackupDocument& backup, DataCommVariant adapter) {
  if (adapter == backup.variant) return {};
  return "the backup holds " + VariantName(backup.variant) + " settings, but this adapter is " +
         VariantName(adapter);
}
