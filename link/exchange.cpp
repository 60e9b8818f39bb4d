// SPDX-License-Identifier: MIT
#include "link/exchange.h"

#include <cstring>

#include "link/comm_link.h"
#include "link/exchange_messages.h"
#include "settings/program_state.h"

namespace {

ExchangeStatus OpeningStatus(int opened) {
  if (opened == 1) return ExchangeStatus::Reply;
  return opened == 0 ? ExchangeStatus::LineRefused : ExchangeStatus::OpenFailed;
}

// True when `command` was queued in full. On an open port a write that fell short makes
// `result` a write error: no reply can answer bytes that never left. A port whose line
// settings were refused is not open and writes nothing; its wait goes on as it always
// has (the read-out counts on it).
bool Written(CCommLink& link, std::string_view command, ExchangeResult& result) {
  if (link.Write(command.data(), command.size()) || !link.IsOpen()) return true;
  result.status = ExchangeStatus::WriteFailed;
  result.writeError = link.LastWriteError();
  return false;
}

}  // namespace

LinkSession::LinkSession(CCommLink& commLink, const LinkLine& line, CLinkOwner* owner,
                         std::int32_t mode)
    : link(commLink), opening(ExchangeStatus::OpenFailed) {
  link.SetOwner(owner);
  link.SetReceiveMode(mode);
  link.DropLeftovers(mode == kModeProbe);
  opening = OpeningStatus(link.OpenAt(line.port, line.speed, line.device));
}

LinkSession::LinkSession(CCommLink& commLink, const ProgramState& state, CLinkOwner* owner,
                         std::int32_t mode)
    : LinkSession(commLink, LineOf(state), owner, mode) {}

LinkLine LineOf(const ProgramState& state) {
  return {state.currentPort, state.currentSpeed, state.portDevice};
}

LinkSession::~LinkSession() { Close(); }

void LinkSession::Close() { link.Close(); }

ExchangeResult LinkSession::Send(std::string_view command, std::chrono::milliseconds wait) {
  return SendOnOpenLink(link, command, wait);
}

ExchangeResult LinkSession::Post(std::string_view command) {
  ExchangeResult result;
  if (Written(link, command, result)) result.status = ExchangeStatus::Reply;
  return result;
}

ExchangeResult SendOnOpenLink(CCommLink& link, std::string_view command,
                              std::chrono::milliseconds wait) {
  ExchangeResult result;
  if (!Written(link, command, result)) return result;
  platform::AutoResetEvent* event = link.ReplyEvent();
  if (event == nullptr || !event->Wait(wait)) return result;
  // The reader stored the reply before it set the event that just ended the wait.
  result.reply = link.ReplyText();
  const bool refused = link.ReceiveModeValue() == kModeAodiQuery ? link.AodiAnswer() == 0
                                                                 : IsErrorReply(result.reply);
  result.status = refused ? ExchangeStatus::ErrorReply : ExchangeStatus::Reply;
  return result;
}

ExchangeResult Exchange(CCommLink& link, const ProgramState& state, CLinkOwner* owner,
                        std::int32_t mode, std::string_view command,
                        std::chrono::milliseconds wait) {
  LinkSession session(link, state, owner, mode);
  if (!session.IsOpen()) {
    ExchangeResult result;
    result.status = session.Opening();
    return result;
  }
  return session.Send(command, wait);
}

std::string_view OpeningProblem(const LinkSession& session, std::string_view cannotOpen,
                                std::string_view notUp) {
  if (session.IsOpen()) return {};
  return session.Opening() == ExchangeStatus::OpenFailed ? cannotOpen : notUp;
}

std::string StepProblem(const ExchangeResult& result, std::string_view timeoutMessage,
                        const CCommLink& link) {
  if (result.status == ExchangeStatus::WriteFailed) {
    return WriteErrorText(timeoutMessage, link, result.writeError);
  }
  return result.Replied() ? std::string() : std::string(timeoutMessage);
}

std::string WriteFailedText(int error) {
  return std::string("write failed: ") + std::strerror(error);
}
