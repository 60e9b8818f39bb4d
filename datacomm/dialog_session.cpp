// SPDX-License-Identifier: MIT
#include "datacomm/dialog_session.h"

#include "datacomm/core/data_comm_commands.h"

namespace {

// The core shows its messages through the program's notifier; for the length of one
// exchange that is the window's own.
class WindowMessages {
 public:
  explicit WindowMessages(platform::Notifier& window) : previous(&platform::CurrentNotifier()) {
    platform::SetNotifier(&window);
  }
  ~WindowMessages() { platform::SetNotifier(previous); }
  WindowMessages(const WindowMessages&) = delete;
  WindowMessages& operator=(const WindowMessages&) = delete;

 private:
  platform::Notifier* previous;
};

}  // namespace

CDialogSession::CDialogSession(const ProgramState& state, DataCommVariant variant,
                               QWidget* window)
    : CDataCommSession(state, variant), notifier(window) {}

CDialogSession::~CDialogSession() {
  if (Link().IsOpen()) Link().Close();
}

bool CDialogSession::Read(DataCommSettings& settings, std::int32_t& idleDisconnectOn) {
  WindowMessages messages(notifier);
  return ReadTaData(settings, idleDisconnectOn);
}

int CDialogSession::Write(DataCommSettings& settings, std::int32_t idleDisconnectOn) {
  WindowMessages messages(notifier);
  return WriteTaData(settings, idleDisconnectOn);
}

bool CDialogSession::SetClock() {
  WindowMessages messages(notifier);
  return SetTaClock(LocalTimeNow());
}
