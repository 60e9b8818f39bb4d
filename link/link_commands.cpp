// SPDX-License-Identifier: MIT
// The link's own commands: reset, read-out, AODI query and the probe of the detection.
#include <mutex>
#include <string_view>

#include "link/comm_link.h"
#include "link/exchange.h"

namespace {

using namespace std::string_view_literals;

constexpr auto kReadOutCommand = "\rAT$OUTCUR\r\n"sv;
constexpr auto kAodiQueryCommand = "AT$AODI\r\n"sv;
constexpr auto kProbeCommand = "\rAT*MRNIX\r\n"sv;

}  // namespace

// A reply that completed after its wait had given up leaves its event signalled (and
// its text already taken). Without discarding it the next exchange would return at once
// and use the old reply or none: a read-out reported as read with the previous buffer,
// or a probe answered on one port counted for the next candidate.
void CCommLink::DropLeftovers(bool keepCollected) {
  std::lock_guard lock(pendingMutex);
  if (!keepCollected) {
    pendingReply.clear();
    probeScanner.Clear();
  }
  if (platform::AutoResetEvent* event = ReplyEvent()) event->Reset();
}

ReplySlot CCommLink::OwnerReplySlot() const {
  switch (receiveMode.load()) {
    case kModePhoneWrite: return SlotFor(OwnerKind::PhonePage);
    case kModeDataCommWrite: return SlotFor(OwnerDataCommKind());
    case kModeDot: return SlotFor(OwnerKind::Monitor);
    default: return {};
  }
}

platform::AutoResetEvent* CCommLink::ReplyEvent() {
  switch (receiveMode.load()) {
    case kModeProbe:
    case kModePhoneReadOut:
    case kModeDataCommReadOut:
    case kModeAodiQuery: return &replyEvent;
    default: return OwnerReplySlot().done;
  }
}

std::string CCommLink::ReplyText() const {
  const ReplySlot slot = OwnerReplySlot();
  return slot.reply ? *slot.reply : std::string();
}

void CCommLink::SendReset(const ProgramState& state) {
  LinkSession session(*this, state, Owner(), kModeDot);
  if (session.IsOpen()) session.Post(kResetCommand);
}

int CCommLink::ReadOut(const ProgramState& state, std::int32_t mode) {
  LinkSession session(*this, state, Owner(), mode);
  // No reply can come from a port that is not there: waiting out the bound would only make
  // a missing device cost every request its full wait.
  if (session.Opening() == ExchangeStatus::OpenFailed) return 0;
  return session.Send(kReadOutCommand, kReadOutWait).Replied() ? 1 : 0;
}

void CCommLink::QueryAodi(std::int32_t& aodiCapable) {
  SetReceiveMode(kModeAodiQuery);
  DropLeftovers(false);
  // No answer: the flag keeps its value. The reader stored the answer before it signalled.
  if (SendOnOpenLink(*this, kAodiQueryCommand, kAodiQueryWait).Replied()) {
    aodiCapable = aodiAnswer.load();
  }
}

// The detection empties what the probe collected itself, once, so that text of one
// candidate is searched together with the next; only the stale signal is dropped here.
bool CCommLink::Probe(std::chrono::milliseconds wait) {
  SetReceiveMode(kModeProbe);
  DropLeftovers(true);
  return SendOnOpenLink(*this, kProbeCommand, wait).Replied();
}
