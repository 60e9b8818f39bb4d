// SPDX-License-Identifier: MIT
#include "datacomm/core/data_comm_session.h"

#include <string>

#include "datacomm/core/data_comm_commands.h"
#include "datacomm/core/data_comm_parse.h"
#include "datacomm/core/read_out.h"
#include "link/exchange.h"
#include "link/exchange_messages.h"
#include "platform/notifier.h"

namespace {

// The attempt count of ReadTaData's outer loop. Each attempt sends one or two read-out requests,
// so at most six are sent.
constexpr int kReadAttempts = 3;

}  // namespace

// Through the owner's own notifier: a window's session shows its boxes on that window.
void CDataCommSession::Warn(std::string_view text) {
  // Always a warning box with the program caption. The view is turned into a std::string for the
  // message.
  Notifier().Show(platform::Message{platform::kProgramCaption, std::string(text),
                                    platform::MessageIcon::Warning});
}

CDataCommSession::CDataCommSession(const ProgramState& state, DataCommVariant variant)
    : state_(state), variant_(variant) {
  // The link starts in write mode. ReadTaData's requests pass their own read-out mode, and
  // WriteTaData and SetTaClock set write mode again.
  link_.SetReceiveMode(kModeDataCommWrite);
}

// Closes the port explicitly before the members are destroyed.
CDataCommSession::~CDataCommSession() { CloseIfOpen(); }

std::optional<OwnerKind> CDataCommSession::DataCommKind() const {
  return variant_ == DataCommVariant::Aodi ? OwnerKind::DataCommAodi : OwnerKind::DataCommMlppp;
}

ReplySlot CDataCommSession::Slot(OwnerKind kind) {
  // Any other owner kind gets an empty slot. So this object is filled only for a dialog of its own
  // variant.
  if (kind != DataCommKind()) return {};
  return {&receiveBuffer_, &reply_, &done_};
}

std::string_view CDataCommSession::ReadOutText() const {
  return ReceivedText(receiveBuffer_.data(), receiveBuffer_.size());
}

bool CDataCommSession::ReadTaData(DataCommSettings& settings, std::int32_t& idleDisconnectOn) {
  // Port 0 means no port is chosen. state_ is read as it is at this moment.
  if (state_.currentPort == 0) {
    Warn(kPortUnusable);
    return false;
  }
  link_.SetOwner(this);
  bool valid = false;
  bool everOpened = false;
  // Notes whether any request got the port open, so ReadErrorText can choose its message by that.
  const auto request = [&] {
    const int replied = link_.ReadOut(state_, kModeDataCommReadOut);
    if (link_.LastOpenFailure().problem == platform::OpenProblem::None) everOpened = true;
    return replied;
  };
  for (int attempt = 0; attempt < kReadAttempts && !valid; ++attempt) {
    // An empty buffer cannot pass for a reply that never came.
    receiveBuffer_[0] = '\0';
    // A second request goes out only when the first got no reply. Two silent requests use up the
    // attempt without verifying anything.
    if (request() == 0 && request() == 0) continue;
    // Only a text that passes the checksum check up to its OK ends the loop. Otherwise the next
    // attempt starts with a cleared buffer.
    valid = VerifyTaData(ReadOutText());
  }
  if (!valid) {
    Warn(ReadErrorText(link_, everOpened));
    return false;
  }
  // Parses the same buffer that passed verification.
  ParseTaData(ReadOutText(), variant_, settings, idleDisconnectOn);
  return true;
}

bool CDataCommSession::Opened(const LinkSession& session, std::string_view cannotOpen,
                              std::string_view notUp) {
  // An empty result means the session is open. Otherwise it is the text chosen from the two
  // messages given.
  const std::string_view problem = OpeningProblem(session, cannotOpen, notUp);
  if (!problem.empty()) Warn(problem);
  return problem.empty();
}

bool CDataCommSession::Answered(const ExchangeResult& result, std::string_view timeoutMessage) {
  // Keeps the errno only when the write itself failed. Any other outcome leaves writeError_ at the
  // 0 the operation set.
  if (result.status == ExchangeStatus::WriteFailed) writeError_ = result.writeError;
  const std::string problem = StepProblem(result, timeoutMessage, link_);
  if (!problem.empty()) Warn(problem);
  return problem.empty();
}

void CDataCommSession::CloseIfOpen() {
  if (link_.IsOpen()) link_.Close();
}

int CDataCommSession::WriteTaData(DataCommSettings& settings, std::int32_t idleDisconnectOn) {
  link_.SetReceiveMode(kModeDataCommWrite);
  // Cleared first so Refusals and WriteError describe only this call, even when it stops at the
  // port check.
  refusals_.clear();
  writeError_ = 0;
  if (state_.currentPort == 0) {
    Warn(kNoPortChosen);
    return 0;
  }
  // The session drops a reply that completed after an earlier wait had given up.
  LinkSession session(link_, state_, this, kModeDataCommWrite);
  if (!Opened(session, kPortUnusable, kLinkNotUp)) return 0;
  // Changes the caller's record. So with the box off, the dialog's record also holds 0 after the
  // write.
  if (idleDisconnectOn == 0) settings.idleDisconnect = 0;

  for (const WriteStep& step : WriteSequence(variant_)) {
    const std::string command = FormatCommand(step, settings);
    const ExchangeResult result = session.Send(command, step.wait);
    // Stops at the first step that got no answer at all. Steps already sent stay sent, and later
    // steps are not sent.
    if (!Answered(result, step.timeoutMessage)) return 0;
    if (result.status == ExchangeStatus::ErrorReply) {
      // An ERROR reply does not stop the sequence. The command is recorded without its trailing
      // CR/LF characters, e.g. "AT$DISC=2\r" becomes "AT$DISC=2".
      refusals_.push_back({command.substr(0, command.find_last_not_of("\r\n") + 1), step.fields});
    }
  }
  return 1;
}

bool CDataCommSession::SetTaClock(const std::tm& localTime) {
  link_.SetReceiveMode(kModeDataCommWrite);
  refusals_.clear();
  writeError_ = 0;
  if (state_.currentPort == 0) {
    Warn(kCannotWrite);
    return false;
  }
  LinkSession session(link_, state_, this, kModeDataCommWrite);
  if (!Opened(session, kClockPortUnusable, kCannotWrite)) return false;
  // Date first, then time, each waiting kClockReplyWait for its reply.
  for (const std::string& command : {ClockDateCommand(localTime), ClockTimeCommand(localTime)}) {
    const ExchangeResult result = session.Send(command, kClockReplyWait);
    if (!Answered(result, kCannotWrite)) return false;
    if (result.status == ExchangeStatus::ErrorReply) {
      // Each clock command ends with a single CR, so dropping the last character removes it.
      refusals_.push_back({command.substr(0, command.size() - 1), "clock"});
    }
  }
  return true;
}
