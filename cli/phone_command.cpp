// SPDX-License-Identifier: MIT
// quorvel-cli phone show 1|2 | phone set 1|2 field=value...
//
// Reads the port as the page does when it opens; "set" then applies the changes in the
// order given, with the page's own couplings (a number sets its check box, the call
// waiting boxes follow the mode), and sends the port's whole write sequence as Apply does.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "settings/port_settings.h"
#include "cli/cli.h"
#include "datacomm/core/data_comm_settings.h"
#include "link/exchange_messages.h"
#include "phone/core/phone_fields.h"
#include "phone/core/phone_page_link.h"
#include "phone/core/phone_port_settings.h"
#include "phone/core/phone_read_out.h"
#include "platform/notifier.h"

namespace {

constexpr const char* kUsage = "usage: phone show 1|2 | phone set 1|2 field=value...";

using Change = PhoneChange;

struct PhoneRequest {
  bool set = false;
  int port = 0;
  std::vector<Change> changes;
};

int ParseChange(const std::string& assignment, Change& change) {
  // The core reads the tables' bracket names; the shell-safe dotted form is the command line's.
  std::string field;
  std::string value;
  const std::string problem = ParsePhoneChange(
      SplitAssignment(assignment, field, value) ? field + "=" + value : assignment, change);
  return problem.empty() ? kExitOk : UsageError(problem);
}

int ParseRequest(const Args& args, PhoneRequest& request) {
  if (args.size() < 2 || (args[0] != "show" && args[0] != "set")) return UsageError(kUsage);
  request.set = args[0] == "set";
  if (args[1] != "1" && args[1] != "2") return UsageError("phone: port must be 1 or 2");
  request.port = args[1] == "1" ? 1 : 2;
  if (!request.set && args.size() > 2) return UsageError(kUsage);
  if (request.set && args.size() == 2) return UsageError("phone set: nothing to set");
  std::vector<std::string> given;
  for (std::size_t i = 2; i < args.size(); ++i) {
    Change change;
    if (const int status = ParseChange(args[i], change); status != kExitOk) return status;
    const std::string name = args[i].substr(0, args[i].find('='));
    if (std::find(given.begin(), given.end(), name) != given.end()) {
      return UsageError("phone: field '" + name + "' given twice");
    }
    given.push_back(name);
    request.changes.push_back(std::move(change));
  }
  return kExitOk;
}

void Apply(const Change& change, PhonePortSettings& record, std::int32_t& pcmLaw) {
  const PhoneField* field = change.field;
  if (field == nullptr) {
    pcmLaw = change.number;
    return;
  }
  if (field->number != nullptr) record.*field->number = change.number;
  if (field->digits != nullptr) record.*field->digits = change.value;
  if (field->list != nullptr) (record.*field->list)[change.index] = change.value;
  if (field->after != nullptr) field->after(record);
}

}  // namespace

// As the page's start: read, verify, parse into the record, derive the edit state.
bool ReadPhonePort(const ProgramState& state, CPhonePageLink& pageLink, int port,
                   PhonePortSettings& record, std::int32_t& pcmLaw) {
  if (state.currentPort == 0) {
    platform::Warn(std::string(kPortUnusable));
    return false;
  }
  record.forwardWait = 0;
  if (!pageLink.ReadPortSettings()) {
    platform::Warn(pageLink.ReadFailureText());
    return false;
  }
  ParsePortSettings(pageLink.ReadOutText(), PortLetter(port), record, pcmLaw);
  DeriveEditState(record);
  return true;
}

int WritePhonePort(CPhonePageLink& pageLink, int port, const PhonePortSettings& record,
                   std::int32_t pcmLaw) {
  if (!pageLink.WritePortSettings(port, record, pcmLaw)) return WriteStopped(pageLink.WriteError());
  for (const PortCommand& refused : pageLink.Refusals()) {
    const std::string line = refused.line.substr(0, refused.line.find_last_not_of("\r\n") + 1);
    ReportRefusal(line, refused.field, "phone " + std::to_string(port));
  }
  return pageLink.Refusals().empty() ? kExitOk : kExitFailed;
}

int CheckPhoneArgs(const Args& args) {
  PhoneRequest request;
  return ParseRequest(args, request);
}

int RunPhone(ProgramState& state, const Args& args, const CliOptions& options) {
  PhoneRequest request;
  if (const int status = ParseRequest(args, request); status != kExitOk) return status;

  CPhonePageLink pageLink(state);
  PhonePortSettings record;
  std::int32_t pcmLaw = 0;
  if (!ReadPhonePort(state, pageLink, request.port, record, pcmLaw)) return kExitFailed;
  if (request.set) {
    BackupDocument held;  // what the write goes over, for the history
    held.variant = VariantFor(state.aodiCapable);
    held.ports[request.port - 1] = record;
    held.pcmLaw = pcmLaw;
    for (const Change& change : request.changes) Apply(change, record, pcmLaw);
    KeepHistory(state, "phone set " + std::to_string(request.port),
                {false, request.port == 1, request.port == 2}, held);
    if (const int written = WritePhonePort(pageLink, request.port, record, pcmLaw);
        written != kExitOk) {
      return written;
    }
  }
  PrintFields(std::cout, PhoneRecordFields(record, pcmLaw), options);
  return kExitOk;
}
