// SPDX-License-Identifier: MIT
#include "datacomm/dialog_session.h"

#include "datacomm/core/data_comm_commands.h"

// The notifier is handed the window, so every message box that the read, the write or the clock
// raises belongs to that window.
CDialogSession::CDialogSession(const ProgramState& state, DataCommVariant variant, QWidget* window)
    : CDataCommSession(state, variant), notifier(window) {}

CDialogSession::~CDialogSession() {
  // This runs before the notifier member is destroyed, so the link's reader stops while the
  // notifier it may ask still exists.
  if (Link().IsOpen()) Link().Close();
}

bool CDialogSession::Read(DataCommSettings& settings, std::int32_t& idleDisconnectOn) {
  return ReadTaData(settings, idleDisconnectOn);
}

int CDialogSession::Write(DataCommSettings& settings, std::int32_t idleDisconnectOn) {
  return WriteTaData(settings, idleDisconnectOn);
}

std::optional<std::tm> CDialogSession::SetClock() {
  // The time is taken once, so the value sent and the value returned for the status word are the
  // same.
  const std::tm now = LocalTimeNow();
  if (!SetTaClock(now)) return std::nullopt;
  return now;
}
