// SPDX-License-Identifier: MIT
#include "monitor/core/monitor_link.h"

CMonitorLink::OpenOutcome CMonitorLink::Open() {
  if (state.currentPort == 0) return OpenOutcome::Failed;
  link.Close();
  // The owner is set before the port opens, so the first text of the adapter is shown.
  link.SetOwner(this);
  link.SetReceiveMode(kModeConsole);
  if (link.OpenAt(state.currentPort, state.currentSpeed) == -1) return OpenOutcome::Failed;
  if (!link.IsOpen()) return OpenOutcome::LineRefused;
  replyText.clear();
  return OpenOutcome::Opened;
}

void CMonitorLink::Close() {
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
