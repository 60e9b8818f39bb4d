// SPDX-License-Identifier: MIT
// CDialogSession: the data-communication session a window holds. Every box that its
// exchanges raise belongs to that window: the messages of reading, writing and setting
// the clock, and the adapter's "Error" box, which the link's reader asks for.
#pragma once

#include <QWidget>
#include <ctime>
#include <optional>

#include "ui/qt_notifier.h"
#include "datacomm/core/data_comm_session.h"

class CDialogSession final : public CDataCommSession {
 public:
  CDialogSession(const ProgramState& state, DataCommVariant variant, QWidget* window);
  // Closes the link first: its reader may still be asking this object's notifier.
  ~CDialogSession() override;

  platform::Notifier& Notifier() override { return notifier; }

  bool Read(DataCommSettings& settings, std::int32_t& idleDisconnectOn);
  int Write(DataCommSettings& settings, std::int32_t idleDisconnectOn);
  // The local time sent, or nullopt when the clock was not set (its box shown).
  std::optional<std::tm> SetClock();

 private:
  QtNotifier notifier;
};
