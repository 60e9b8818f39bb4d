// SPDX-License-Identifier: MIT
// The program's platform::WaitHook: while an exchange waits for the adapter on the
// user-interface thread, windows keep painting and timers keep running, but the user's
// input is held back (it is delivered after the wait) and the cursor shows a wait cursor.
// The wait sleeps in the event dispatcher: the event's Wake(), a window-system event or
// the deadline's timer ends each sleep; it never spins.
//
// The input may be let through where the window on screen takes the keys it wants and
// drops the rest: the start-up picture (Esc during the search, not after it) and the
// console during a transfer (Esc asks to stop it).
#pragma once

#include <QAbstractEventDispatcher>

#include "platform/auto_reset_event.h"

class QtWaitHook final : public platform::WaitHook {
 public:
  // Binds the hook to the calling thread's event dispatcher (the user-interface thread).
  QtWaitHook();

  bool Wait(platform::AutoResetEvent& event,
            std::chrono::steady_clock::time_point deadline) override;
  void Wake() override;
  void HoldUserInput(bool hold) override { holdUserInput = hold; }

 private:
  // Set once; the dispatcher lives as long as the thread, and the hook is removed
  // before the application object goes away.
  QAbstractEventDispatcher* const dispatcher;
  bool holdUserInput = true;
};
