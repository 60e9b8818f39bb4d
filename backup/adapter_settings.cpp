// SPDX-License-Identifier: MIT
#include "backup/adapter_settings.h"

#include <string_view>

#include "datacomm/core/data_comm_session.h"
#include "link/comm_link.h"
#include "link/exchange_messages.h"
#include "phone/core/phone_page_link.h"
#include "phone/core/phone_read_out.h"
#include "platform/notifier.h"

bool ReadAdapterSettings(const ProgramState& state, BackupDocument& document,
                         std::string& readOut) {
  readOut.clear();
  {
    CDataCommSession session(state, document.variant);
    if (!session.ReadTaData(document.dataComm, document.idleDisconnectOn)) return false;
    readOut += session.ReadOutText();
  }
  for (int port = 1; port <= 2; ++port) {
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
    if (port == 1) document.pcmLaw = pcmLaw;
    readOut += "\n";
    readOut += pageLink.ReadOutText();
  }
  return true;
}

RestoreOutcome WriteAdapterSettings(const ProgramState& state, const BackupDocument& document,
                                    const std::function<void(int part)>& progress) {
  RestoreOutcome outcome;
  for (int part = 0; part < 3; ++part) {
    if (progress) progress(part);
    bool written = false;
    if (part == 0) {
      CDataCommSession session(state, document.variant);
      DataCommSettings settings = document.dataComm;
      written = session.WriteTaData(settings, document.idleDisconnectOn) == 1 &&
                session.Refusals().empty();
      if (!session.Refusals().empty()) outcome.failedCommand = session.Refusals().front().command;
    } else {
      CPhonePageLink pageLink(state);
      written = pageLink.WritePortSettings(part, document.ports[part - 1], document.pcmLaw) &&
                pageLink.Refusals().empty();
      if (!pageLink.Refusals().empty()) {
        const std::string& line = pageLink.Refusals().front().line;
        outcome.failedCommand = line.substr(0, line.find_last_not_of("\r\n") + 1);
      }
    }
    if (!written) {
      outcome.failedPart = part;
      return outcome;
    }
    outcome.stored.emplace_back(kRestoreParts[part]);
  }
  return outcome;
}
