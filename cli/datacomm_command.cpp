// SPDX-License-Identifier: MIT
// datacomm show | datacomm set field=value... | clock: the data-communication dialogs'
// work on the same core session, for the variant that the AODI flag names.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "datacomm/core/data_comm_commands.h"
#include "datacomm/core/data_comm_session.h"
#include "datacomm/core/data_comm_settings.h"
#include "link/comm_link.h"

namespace {

// The check box beside the record; set like a field, but not one of the record.
constexpr std::string_view kBoxName = "idleDisconnectOn";

// One parsed assignment: the table entry that FindDataCommField returned for the name, and a value
// already checked against that entry's range.
struct Change {
  const DataCommField* field;
  std::int32_t value;
};

// Record fields are kept in the order they were given; idleDisconnectOn is set only when the box's
// own name was assigned.
struct Changes {
  std::vector<Change> fields;
  std::optional<std::int32_t> idleDisconnectOn;
};

// For example, 0 and 1 give "0..1", the range quoted for the box.
std::string RangeText(std::int32_t minimum, std::int32_t maximum) {
  return std::to_string(minimum) + ".." + std::to_string(maximum);
}

// Builds the bracket form, for example "closeThreshold[3]", which Given compares against the names
// of the changed fields.
std::string PageName(std::string_view array, std::size_t page) {
  return std::string(array) + "[" + std::to_string(page) + "]";
}

// Each page's closing threshold may not exceed its opening one, as in the dialogs.
int CheckThresholdOrder(std::size_t page, std::int32_t open, std::int32_t close) {
  // Equal thresholds pass: open 10 with close 10 is accepted, and close 11 is refused with a
  // message naming both pages' fields.
  if (close <= open) return kExitOk;
  return UsageError(PageName("closeThreshold", page) + " " + std::to_string(close) + " exceeds " +
                    PageName("openThreshold", page) + " " + std::to_string(open));
}

// A linear search that returns the first change with that field name, or nullptr; ParseChanges
// also uses it to catch a field given twice.
const Change* Given(const Changes& changes, std::string_view name) {
  for (const Change& change : changes.fields) {
    if (change.field->name == name) return &change;
  }
  return nullptr;
}

// The pages whose thresholds were changed; the adapter's own values elsewhere stand.
int CheckThresholdOrder(const DataCommSettings& settings, const Changes& changes) {
  // Pages the user did not touch are skipped. An order the adapter already holds therefore never
  // blocks an unrelated change, while lowering only openThreshold[0] below the stored
  // closeThreshold[0] is refused here.
  for (std::size_t page = 0; page < settings.openThreshold.size(); ++page) {
    if (!Given(changes, PageName("openThreshold", page)) &&
        !Given(changes, PageName("closeThreshold", page))) {
      continue;
    }
    const int check =
        CheckThresholdOrder(page, settings.openThreshold[page], settings.closeThreshold[page]);
    if (check != kExitOk) return check;
  }
  return kExitOk;
}

// Names, numbers and ranges of "field=value" arguments; nothing is sent before this passes.
int ParseChanges(const Args& assignments, Changes& changes) {
  // An empty list is refused, so "datacomm set" alone never reaches the adapter.
  if (assignments.empty()) return UsageError("datacomm set needs field=value arguments");
  for (const std::string& assignment : assignments) {
    std::string name;
    std::string text;
    if (!SplitAssignment(assignment, name, text)) {
      return UsageError("expected field=value, got '" + assignment + "'");
    }
    const DataCommField* field = FindDataCommField(name);
    // The box is not in the field table, so a null field together with kBoxName means the check
    // box.
    if (field == nullptr && name != kBoxName) {
      std::vector<std::string> names;
      for (const DataCommField& known : DataCommFields()) names.emplace_back(known.name);
      names.emplace_back(kBoxName);
      return UsageError("unknown data-communication field '" + name +
                        "' (fields: " + NameList(names) + ")");
    }
    // Record fields are found by name among earlier changes; the box counts as given once
    // idleDisconnectOn holds a value.
    if (Given(changes, name) || (field == nullptr && changes.idleDisconnectOn)) {
      return UsageError("field '" + name + "' given twice");
    }
    // The box accepts only 0 or 1, so "idleDisconnectOn=2" fails with "bad value '2' for
    // idleDisconnectOn (0..1)".
    const std::int32_t minimum = field ? field->minimum : 0;
    const std::int32_t maximum = field ? field->maximum : 1;
    // ParseWholeNumber refuses empty text, trailing characters and values outside 32 bits; only
    // then is the range checked.
    const std::optional<std::int32_t> value = ParseWholeNumber(text);
    if (!value || *value < minimum || *value > maximum) {
      return UsageError("bad value '" + text + "' for " + name + " (" +
                        RangeText(minimum, maximum) + ")");
    }
    if (field) {
      changes.fields.push_back({field, *value});
    } else {
      changes.idleDisconnectOn = *value;
    }
  }
  // When both thresholds of a page are given, their order is known before anything is sent.
  for (std::size_t page = 0; page < DataCommSettings{}.openThreshold.size(); ++page) {
    // Default settings are used only for the page count. A page with just one threshold given is
    // checked in Set, once the adapter's other value is known.
    const Change* open = Given(changes, PageName("openThreshold", page));
    const Change* close = Given(changes, PageName("closeThreshold", page));
    if (open && close) {
      if (const int check = CheckThresholdOrder(page, open->value, close->value);
          check != kExitOk) {
        return check;
      }
    }
  }
  return kExitOk;
}

int Show(CDataCommSession& session, const CliOptions& options) {
  DataCommSettings settings;
  std::int32_t idleDisconnectOn = 0;
  // Nothing is printed when the read fails; the exit code alone reports it.
  if (!session.ReadTaData(settings, idleDisconnectOn)) return kExitFailed;
  PrintFields(std::cout, DataCommRecordFields(settings, session.Variant(), idleDisconnectOn),
              options);
  return kExitOk;
}

int Set(const ProgramState& state, CDataCommSession& session, const Changes& changes,
        const CliOptions& options) {
  // Checked before the read, so nothing is sent for a field this variant lacks.
  for (const Change& change : changes.fields) {
    if (!HeldBy(*change.field, session.Variant())) {
      return UsageError("field '" + std::string(change.field->name) +
                        "' is not held by this adapter (ML-PPP)");
    }
  }
  DataCommSettings settings;
  std::int32_t idleDisconnectOn = 0;
  if (!session.ReadTaData(settings, idleDisconnectOn)) return kExitFailed;
  // Filled from the read before any change is applied, so the history holds what the write
  // replaces.
  BackupDocument before;  // what the write goes over, for the history
  before.variant = session.Variant();
  before.dataComm = settings;
  before.idleDisconnectOn = idleDisconnectOn;
  // Each slot returns a reference into settings, so the changes land in the copy that is written.
  for (const Change& change : changes.fields) change.field->slot(settings) = change.value;
  // Runs on the merged record, so a changed threshold is compared with the adapter's stored
  // partner.
  if (const int order = CheckThresholdOrder(settings, changes); order != kExitOk) return order;
  // Without an explicit box state the box follows the value, as after a read-out.
  if (changes.idleDisconnectOn) {
    SetIdleDisconnectBox(settings, idleDisconnectOn, *changes.idleDisconnectOn != 0);
  } else {
    // Without an explicit box value, the box state is derived from the merged values.
    idleDisconnectOn = IdleDisconnectOnFor(settings);
  }
  if (const int held = RefuseInvalidHeld(session.Variant(), settings, idleDisconnectOn);
      held != kExitOk) {
    return held;
  }
  // The history is kept before the write, so it exists even when the write fails.
  KeepHistory(state, "datacomm set", {true, false, false}, before);
  // Any result other than 1 stops here; WriteStopped prints a message only when WriteError is
  // nonzero.
  if (session.WriteTaData(settings, idleDisconnectOn) != 1)
    return WriteStopped(session.WriteError());
  // A field the adapter refused fails the run, and the record is then not printed.
  if (const int refused = ReportDataCommRefusals(session); refused != kExitOk) return refused;
  PrintFields(std::cout, DataCommRecordFields(settings, session.Variant(), idleDisconnectOn),
              options);
  return kExitOk;
}

}  // namespace

// Fields appear in table order, only those the variant holds, with the box always last.
Fields DataCommRecordFields(const DataCommSettings& record, DataCommVariant variant,
                            std::int32_t idleDisconnectOn) {
  DataCommSettings settings = record;  // the slots hand out references
  Fields fields;
  for (const DataCommField& field : DataCommFields()) {
    if (HeldBy(field, variant)) {
      fields.emplace_back(std::string(field.name), std::to_string(field.slot(settings)));
    }
  }
  fields.emplace_back(std::string(kBoxName), std::to_string(idleDisconnectOn));
  return fields;
}

void ReportRefusal(const std::string& command, std::string_view field, const std::string& record) {
  // For example, record "datacomm" and field "openThreshold[0]" give "datacomm openThreshold[0]";
  // an empty field replaces all of this with "storing the settings".
  std::string what = record.empty() ? std::string(field) : record + " " + std::string(field);
  if (field.empty()) what = "storing the settings";
  Failure("the adapter answered ERROR to " + command + " (" + what + ")");
}

int ReportDataCommRefusals(const CDataCommSession& session) {
  // Every refusal is printed, not just the first, before the failure code is returned.
  for (const CDataCommSession::Refusal& refusal : session.Refusals()) {
    // The clock is a record of its own, not one of the data-communication fields.
    ReportRefusal(refusal.command, refusal.fields, refusal.fields == "clock" ? "" : "datacomm");
  }
  return session.Refusals().empty() ? kExitOk : kExitFailed;
}

int CheckDatacommArgs(const Args& args) {
  // "show" must stand alone; "set" needs at least one assignment, which ParseChanges enforces.
  if (args.size() == 1 && args[0] == "show") return kExitOk;
  if (!args.empty() && args[0] == "set") {
    Changes changes;
    return ParseChanges(Args(args.begin() + 1, args.end()), changes);
  }
  return UsageError("usage: datacomm show | datacomm set field=value...");
}

int RunDatacomm(ProgramState& state, const Args& args, const CliOptions& options) {
  if (const int check = CheckDatacommArgs(args); check != kExitOk) return check;
  CDataCommSession session(state, VariantFor(state.aodiCapable));
  // args is not empty here, because the check above passed.
  if (args[0] == "show") return Show(session, options);
  Changes changes;
  // The result is ignored because the check above already parsed the same arguments successfully.
  ParseChanges(Args(args.begin() + 1, args.end()), changes);
  return Set(state, session, changes, options);
}

int RunClock(ProgramState& state, const Args& args, const CliOptions& options) {
  if (!args.empty()) return UsageError("clock takes no arguments");
  // The time is taken once, so the printed clock is exactly the value that was sent.
  const std::tm now = LocalTimeNow();
  CDataCommSession session(state, VariantFor(state.aodiCapable));
  if (!session.SetTaClock(now)) return WriteStopped(session.WriteError());
  if (const int refused = ReportDataCommRefusals(session); refused != kExitOk) return refused;
  // Text keeps the dialog's format; JSON is for programs, which read ISO 8601.
  PrintFields(std::cout, {{"clock", options.json ? IsoTime(now) : FormatClockText(now)}}, options);
  return kExitOk;
}
