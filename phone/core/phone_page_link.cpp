// SPDX-License-Identifier: MIT
#include "phone/core/phone_page_link.h"

#include "datacomm/core/read_out.h"
#include "link/exchange.h"
#include "link/exchange_messages.h"
#include "phone/core/phone_commands.h"
#include "platform/notifier.h"

void CPhonePageLink::Warn(std::string_view text) {
  Notifier().Show(platform::Message{platform::kProgramCaption, std::string(text),
                                    platform::MessageIcon::Warning});
}

// Registers this object as the link's owner, so replies land in the buffers that Slot hands out.
CPhonePageLink::CPhonePageLink(const ProgramState& programState) : state(programState) {
  link.SetReceiveMode(kModePhoneWrite);
  link.SetOwner(this);
}

CPhonePageLink::~CPhonePageLink() { link.Close(); }

// Only a phone page owner gets the reply buffers; any other kind gets an empty slot. The pointers
// stay valid as long as this object lives.
ReplySlot CPhonePageLink::Slot(OwnerKind kind) {
  if (kind != OwnerKind::PhonePage) return {};
  return {&receiveBuffer, &replyText, &ackEvent};
}

// In the worst case this makes 3 × 2 read-outs and 3 × 2 verifications. For example, if read-out 1
// fails and read-out 2 arrives but both checks fail, attempt 2 starts over.
bool CPhonePageLink::ReadPortSettings() {
  link.SetOwner(this);
  bool verified = false;
  // Reset so that ReadFailureText speaks only of this read.
  readOpened = false;
  for (int attempt = 0; attempt < kReadAttempts && !verified; ++attempt) {
    bool received = false;
    for (int i = 0; i < kReadOutsPerAttempt && !received; ++i) {
      received = link.ReadOut(state, kModePhoneReadOut) != 0;
      // This is checked after every request, failed or not, so one opened request is enough.
      if (link.LastOpenFailure().problem == platform::OpenProblem::None) readOpened = true;
    }
    if (!received) continue;
    for (int i = 0; i < kVerificationsPerAttempt && !verified; ++i) {
      verified = VerifyTaData(ReadOutText());
    }
  }
  // ReadOut closes after itself; make sure the next write opens the port anew.
  link.Close();
  return verified;
}

std::string CPhonePageLink::ReadFailureText() const { return ReadErrorText(link, readOpened); }

std::string_view CPhonePageLink::ReadOutText() const {
  return ReceivedText(receiveBuffer.data(), receiveBuffer.size());
}

// Refusals and writeError are cleared before any early return, so after a failed call they never
// describe an earlier write.
bool CPhonePageLink::WritePortSettings(int port, const PhonePortSettings& record,
                                       std::int32_t pcmLaw) {
  link.SetReceiveMode(kModePhoneWrite);
  refusals.clear();
  writeError = 0;
  if (state.currentPort == 0) {
    Warn(kNoPortChosen);
    return false;
  }
  const std::vector<PortCommand> commands = BuildPortCommands(record, PortLetter(port), pcmLaw);
  // Checked before the session opens, so a refused value leaves the port untouched.
  if (const auto unsendable = FindUnsendableCommand(commands)) {
    Warn(UnsendableMessage(*unsendable));
    return false;
  }

  // The session drops a reply that came after an earlier exchange gave up, so it cannot
  // acknowledge our first line.
  LinkSession session(link, state, this, kModePhoneWrite);
  if (const auto problem = OpeningProblem(session, kPortUnusable, kLinkNotUp); !problem.empty()) {
    Warn(problem);
    return false;
  }
  for (const PortCommand& command : commands) {
    const ExchangeResult result = session.Send(command.line, command.wait);
    if (const std::string problem = StepProblem(result, command.timeoutMessage, link);
        !problem.empty()) {
      // Only a failed write sets the errno; a timeout ends the write with WriteError() still 0.
      if (result.status == ExchangeStatus::WriteFailed) writeError = result.writeError;
      Warn(problem);
      return false;
    }
    // An ERROR answer is not a step problem; the line is recorded and the next one is still sent.
    // A true result may therefore carry refusals.
    if (result.status == ExchangeStatus::ErrorReply) refusals.push_back(command);
  }
  return true;
}
