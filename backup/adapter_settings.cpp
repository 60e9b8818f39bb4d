// SPDX-License-Identifier: MIT
#include "backup/adapter_settings.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "datacomm/core/data_comm_session.h"
#include "link/comm_link.h"
#include "link/exchange_messages.h"
#include "phone/core/phone_page_link.h"
#include "phone/core/phone_read_out.h"
#include "platform/notifier.h"

// Clears `readOut`, then reads the data-communication part if it is chosen, then each chosen phone
// port. Returns false at the first failure, with `document` filled only as far as the read got.
bool ReadAdapterSettings(const ProgramState& state, BackupDocument& document, std::string& readOut,
                         const PartChoice& parts) {
  readOut.clear();
  if (parts[0]) {
    CDataCommSession session(state, document.variant);
    if (!session.ReadTaData(document.dataComm, document.idleDisconnectOn)) return false;
    readOut += session.ReadOutText();
  }
  for (int port = 1; port <= 2; ++port) {
    if (!parts[static_cast<std::size_t>(port)]) continue;
    // As the page's start: read, verify, parse into the record, derive the edit state.
    if (state.currentPort == 0) {
      platform::Warn(std::string(kPortUnusable));
      return false;
    }
    CPhonePageLink pageLink(state);
    PhonePortSettings& record = document.ports[port - 1];
    record.forwardWait = 0;
    if (!pageLink.ReadPortSettings()) {
      platform::Warn(pageLink.ReadFailureText());
      return false;
    }
    std::int32_t pcmLaw = 0;
    ParsePortSettings(pageLink.ReadOutText(), PortLetter(port), record, pcmLaw);
    DeriveEditState(record);
    // pcmLaw is shared by both ports. It is taken from port 1, or from port 2 when port 1 is not
    // chosen: with parts {off, off, on} it comes from port 2's read-out.
    if (port == 1 || !parts[1]) document.pcmLaw = pcmLaw;
    // A newline goes between read-outs, and none goes before the first one.
    if (!readOut.empty()) readOut += "\n";
    readOut += pageLink.ReadOutText();
  }
  return true;
}

// Runs a single data-communication read and parses both ports out of that same read-out text;
// pcmLaw comes from port 1. Unlike ReadAdapterSettings, this checks no port here.
bool ReadAdapterOnce(const ProgramState& state, BackupDocument& document) {
  CDataCommSession session(state, document.variant);
  if (!session.ReadTaData(document.dataComm, document.idleDisconnectOn)) return false;
  for (int port = 1; port <= 2; ++port) {
    PhonePortSettings& record = document.ports[port - 1];
    record.forwardWait = 0;
    std::int32_t pcmLaw = 0;
    ParsePortSettings(session.ReadOutText(), PortLetter(port), record, pcmLaw);
    DeriveEditState(record);
    if (port == 1) document.pcmLaw = pcmLaw;
  }
  return true;
}

namespace {

// How one part's write ended.
struct PartWrite {
  // True when the adapter answered every line of the part's sequence.
  bool sequenceEnded = false;
  std::vector<RestoreRefusal> refusals;
};

PartWrite WriteDataComm(const ProgramState& state, const BackupDocument& document) {
  CDataCommSession session(state, document.variant);
  DataCommSettings settings = document.dataComm;
  PartWrite write;
  // Works on a copy because `document` is const; a result of 1 from WriteTaData counts as the
  // sequence ending.
  write.sequenceEnded = session.WriteTaData(settings, document.idleDisconnectOn) == 1;
  for (const CDataCommSession::Refusal& refusal : session.Refusals()) {
    write.refusals.push_back({refusal.command, std::string(refusal.fields)});
  }
  return write;
}

PartWrite WritePort(const ProgramState& state, const BackupDocument& document, int port) {
  CPhonePageLink pageLink(state);
  PartWrite write;
  write.sequenceEnded = pageLink.WritePortSettings(port, document.ports[port - 1], document.pcmLaw);
  for (const PortCommand& refused : pageLink.Refusals()) {
    write.refusals.push_back(
        {refused.line.substr(0, refused.line.find_last_not_of("\r\n") + 1), refused.field});
  }
  return write;
}

}  // namespace

// Goes through kRestoreParts in order and skips parts not chosen; a port of 0 from PartPort means
// the data-communication part. Any refusal, or a sequence that did not end, marks the part as
// failed, and later parts are not attempted; `stored` holds only the parts before it.
RestoreOutcome WriteAdapterSettings(const ProgramState& state, const BackupDocument& document,
                                    const std::function<void(int part)>& progress,
                                    const PartChoice& parts) {
  RestoreOutcome outcome;
  for (int part = 0; part < static_cast<int>(std::size(kRestoreParts)); ++part) {
    if (!parts[static_cast<std::size_t>(part)]) continue;
    if (progress) progress(part);
    const int port = PartPort(kRestoreParts[part]);
    PartWrite write = port == 0 ? WriteDataComm(state, document) : WritePort(state, document, port);
    if (!write.sequenceEnded || !write.refusals.empty()) {
      outcome.failedPart = part;
      outcome.sequenceEnded = write.sequenceEnded;
      outcome.refusals = std::move(write.refusals);
      return outcome;
    }
    outcome.stored.emplace_back(kRestoreParts[part]);
  }
  return outcome;
}
