// SPDX-License-Identifier: MIT
// The document's settings by part and name: the differences from another document, the
// write plan's lines, the settings a read-out lacks, the values no document may hold.
#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "backup/backup_document.h"
#include "backup/document_names.h"
#include "datacomm/core/data_comm_commands.h"
#include "phone/core/phone_commands.h"
#include "phone/core/phone_fields.h"

using namespace backup_names;

// Compares `part` with each port's part name, so "phone1" gives 1, "phone2" gives 2, and
// "datacomm" or any other text gives 0; the result also serves as an index into a PartChoice,
// where 0 is the data-communication record.
int PartPort(std::string_view part) {
  for (const PortNames& port : kPorts) {
    if (part == port.part) return port.number;
  }
  return 0;
}

namespace {

// Each part's lines by the part's name, in the order of the write plan, without the
// CR/LF that ends them.
std::vector<std::pair<std::string, std::vector<std::string>>> PartLines(
    const BackupDocument& backup) {
  // The data-communication record comes first, built from the variant and idleDisconnectOn; then
  // each port is built with its own letter and the pcmLaw that both ports share.
  std::vector<std::pair<std::string, std::vector<std::string>>> parts;
  parts.emplace_back(kDataCommPart,
                     WriteCommands(backup.variant, backup.dataComm, backup.idleDisconnectOn));
  for (std::size_t port = 0; port < std::size(kPorts); ++port) {
    // The reference into the new pair is used only before the next emplace_back, which could
    // reallocate `parts` and leave it dangling.
    std::vector<std::string>& lines =
        parts.emplace_back(kPorts[port].part, std::vector<std::string>{}).second;
    for (const PortCommand& command :
         BuildPortCommands(backup.ports[port], PortLetter(kPorts[port].number), backup.pcmLaw)) {
      lines.push_back(command.line);
    }
  }
  for (auto& [part, lines] : parts) {
    // Strips the line ending, so "X=1\r\n" becomes "X=1"; for a line made only of CR and LF,
    // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole line is erased.
    for (std::string& line : lines) line.erase(line.find_last_not_of("\r\n") + 1);
  }
  return parts;
}

// A key counts as held only where it begins a line and is followed directly by "=", either at the
// very start of the read-out (substr drops the leading newline) or after any newline; the read-out
// is searched as a whole, not part by part.
bool HoldsKey(std::string_view readOut, const std::string& key) {
  const std::string atLineStart = "\n" + key + "=";
  return readOut.starts_with(atLineStart.substr(1)) ||
         readOut.find(atLineStart) != std::string_view::npos;
}

// Every setting of a document as (part, field, value text), in the order of the write
// plan; pcmLaw once, under the first port.
std::vector<SettingDifference> FieldValues(const BackupDocument& backup) {
  std::vector<SettingDifference> values;
  DataCommSettings settings = backup.dataComm;  // the slots hand out references
  for (const DataCommField& field : DataCommFields()) {
    if (HeldBy(field, backup.variant)) {
      // Fields the document's variant does not hold are left out, so Differences never compares
      // them.
      values.push_back(
          {kDataCommPart, std::string(field.name), std::to_string(field.slot(settings)), {}});
    }
  }
  // The value text goes in `current`, and `file` stays empty; Differences reads only part, field
  // and current from these entries.
  values.push_back(
      {kDataCommPart, std::string(kBoxName), std::to_string(backup.idleDisconnectOn), {}});
  // pcmLaw sits after the data-communication record and before both ports' fields, listed once
  // under the first port's part.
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
    // The FieldValues result is a temporary, so its texts can be moved into the map, keyed by
    // (part, field).
    now[{setting.part, setting.field}] = std::move(setting.current);
  }
  std::vector<SettingDifference> differences;
  for (const SettingDifference& wanted : FieldValues(file)) {
    const auto held = now.find({wanted.part, wanted.field});
    // A setting the current document lacks (for example a field only the other variant holds) is
    // skipped; values are compared as text, and the rows keep the file's write-plan order.
    if (held != now.end() && held->second != wanted.current) {
      differences.push_back({wanted.part, wanted.field, held->second, wanted.current});
    }
  }
  return differences;
}

BackupDocument ChosenSettings(const BackupDocument& current, const BackupDocument& wanted,
                              const std::vector<SettingDifference>& chosen, PartChoice& parts) {
  BackupDocument result = current;
  // The "missing" list is dropped, and `parts` is reset so that only parts with a chosen row end
  // up true.
  result.missing.clear();
  parts = {};
  for (const SettingDifference& d : chosen) {
    const int port = PartPort(d.part);
    parts[static_cast<std::size_t>(port)] = true;
    // pcmLaw is tested before the port branch because its part is "phone1", so that branch would
    // otherwise look for it among the port's own fields.
    if (d.field == kPcmLaw) {
      result.pcmLaw = wanted.pcmLaw;
    } else if (port != 0) {
      const std::size_t index = static_cast<std::size_t>(port - 1);
      PhonePortSettings from = wanted.ports[index];
      for (const PhonePortValue& value : PhonePortValues(from)) {
        std::int32_t ignored = 0;
        // Only the value whose name matches is parsed back from its text into the result's port;
        // pcmLaw goes to a scratch variable, so it changes only through its own row.
        if (value.name == d.field)
          RestorePhoneField(value.name, value.value, result.ports[index], ignored);
      }
    } else if (d.field == kBoxName) {
      result.idleDisconnectOn = wanted.idleDisconnectOn;
    } else if (const DataCommField* field = FindDataCommField(d.field)) {
      DataCommSettings from = wanted.dataComm;  // the slots hand out references
      field->slot(result.dataComm) = field->slot(from);
    }
  }
  return result;
}

std::vector<std::string> MissingSettings(const BackupDocument& backup, std::string_view readOut) {
  std::vector<std::string> missing;
  for (const auto& [part, lines] : PartLines(backup)) {
    for (const std::string& line : lines) {
      // Each key is the text before the first "=", and names are "<part> <key>"; a name already
      // listed is not added again, so the first-seen order is kept.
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
    // The lines keep the order data communication, port 1, port 2, each part ending with its store
    // command.
    lines.insert(lines.end(), partLines.begin(), partLines.end());
  }
  return lines;
}

namespace {

InvalidSetting Invalid(std::string part, std::string field, std::string value, std::string rule) {
  // The name is built before the return moves `part` and `field`, which would leave them empty.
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
    // A value inside its field's minimum..maximum is kept; otherwise it is reported as it was,
    // then replaced by the default.
    if (value >= field.minimum && value <= field.maximum) continue;
    invalid.push_back(Invalid(kDataCommPart, std::string(field.name), std::to_string(value),
                              range(field.minimum, field.maximum)));
    value = field.slot(fallback);
  }
  // The dialogs never let a closing threshold exceed its opening one.
  for (std::size_t page = 0; page < backup.dataComm.openThreshold.size(); ++page) {
    std::int32_t& open = backup.dataComm.openThreshold[page];
    std::int32_t& close = backup.dataComm.closeThreshold[page];
    // This check runs after the range check, so both thresholds are already within range here.
    if (close <= open) continue;
    const std::string index = "[" + std::to_string(page) + "]";
    invalid.push_back(Invalid(kDataCommPart, "closeThreshold" + index, std::to_string(close),
                              "at most openThreshold" + index + " " + std::to_string(open)));
    close = defaults.closeThreshold[page];
    // If the default closing threshold still exceeds the kept opening one, the opening threshold
    // is reset as well; for example, with open 10, close 20 and defaults of open 50 and close 40,
    // close becomes 40 and open becomes 50, and only closeThreshold is reported.
    if (close > open) open = defaults.openThreshold[page];
  }
  if (backup.idleDisconnectOn < 0 || backup.idleDisconnectOn > 1) {
    invalid.push_back(Invalid(kDataCommPart, std::string(kBoxName),
                              std::to_string(backup.idleDisconnectOn), range(0, 1)));
    // The replacement is derived from the data-communication record, which is why this comes after
    // that record has been settled.
    backup.idleDisconnectOn = IdleDisconnectOnFor(backup.dataComm);
  }
  if (backup.pcmLaw < 0 || backup.pcmLaw > 1) {
    invalid.push_back(
        Invalid(kPcmLawPart, std::string(kPcmLaw), std::to_string(backup.pcmLaw), range(0, 1)));
    // pcmLaw is settled before the ports because each port's test parse below is given it.
    backup.pcmLaw = 0;
  }
  const std::vector<PhonePortValue> portDefaults = PhonePortValues(PhonePortSettings{});
  for (std::size_t port = 0; port < std::size(kPorts); ++port) {
    PhonePortSettings& record = backup.ports[port];
    for (const PhonePortValue& held : PhonePortValues(record)) {
      PhonePortSettings scratch = record;
      std::int32_t pcmLaw = backup.pcmLaw;
      // Each value is test-parsed into a copy of the record with a copy of pcmLaw, so valid values
      // leave the document untouched; a returned problem carries the rule that is reported.
      const auto bad = RestorePhoneField(held.name, held.value, scratch, pcmLaw);
      if (!bad) continue;
      invalid.push_back(Invalid(kPorts[port].part, held.name, held.value, bad->rule));
      const auto fresh =
          std::find_if(portDefaults.begin(), portDefaults.end(),
                       [&](const PhonePortValue& field) { return field.name == held.name; });
      // The default for the same name, taken as text from a default-built record, is parsed into
      // the real record; a name without a default leaves the value as it was.
      if (fresh != portDefaults.end()) RestorePhoneField(fresh->name, fresh->value, record, pcmLaw);
    }
  }
  return invalid;
}
