// SPDX-License-Identifier: MIT
#include "monitor/core/monitor_link.h"

CMonitorLink::OpenOutcome CMonitorLink::Open() {
  if (state.currentPort == 0) return OpenOutcome::Failed;
  session.reset();
  link.Close();
  // The session sets the owner before the port opens, so the first text of the adapter
  // is shown.
  const LinkSession& opened = session.emplace(link, state, this, kModeConsole);
  if (opened.Opening() == ExchangeStatus::OpenFailed) return OpenOutcome::Failed;
  if (!opened.IsOpen()) return OpenOutcome::LineRefused;
  replyText.clear();
  return OpenOutcome::Opened;
}

void CMonitorLink::Close() {
  session.reset();
  link.Close();
  link.SetOwner(nullptr);
}

void CMonitorLink::WriteTyped(std::string_view bytes) {
  for (char byte : bytes) link.Write(&byte, 1);
}

std::string CMonitorLink::ReplyText() const { return replyText; }

ReplySlot CMonitorLink::Slot(OwnerKind kind) {
  if (kind != OwnerKind::Monitor) return {};
  return {nullptr, &replyText, &ackEvent};
}
