// SPDX-License-Identifier: MIT
#include "platform/auto_reset_event.h"

#include <atomic>
#include <thread>
#include <utility>

namespace platform {
namespace {

// Made on first use by a function-local static; one mutex guards both the hook and the thread that
// installed it.
struct HookState {
  std::mutex mutex;
  WaitHook* hook = nullptr;
  std::thread::id thread;
};

HookState& Hook() {
  static HookState state;
  return state;
}

}  // namespace

void SetWaitHook(WaitHook* hook) {
  auto& state = Hook();
  std::lock_guard lock(state.mutex);
  state.hook = hook;
  // Recorded so that Wait() sends only this thread's waits through the hook.
  state.thread = std::this_thread::get_id();
}

namespace {
void HoldInput(bool hold) {
  auto& state = Hook();
  std::lock_guard lock(state.mutex);
  if (state.hook) state.hook->HoldUserInput(hold);
}
}  // namespace

UserInputDuringWaits::UserInputDuringWaits() { HoldInput(false); }
// The destructor always returns to holding input, whatever the hook held before.
UserInputDuringWaits::~UserInputDuringWaits() { HoldInput(true); }

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  // The flag is set under the lock before the notify, so a plain waiter's predicate cannot miss
  // it.
  changed_.notify_one();
  // The hook's thread may be sleeping in its event loop rather than on our condition.
  auto& state = Hook();
  std::lock_guard lock(state.mutex);
  if (state.hook) state.hook->Wake();
}

void AutoResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool AutoResetEvent::TryConsume() {
  std::lock_guard lock(mutex_);
  return std::exchange(signalled_, false);
}

bool AutoResetEvent::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  WaitHook* hook = nullptr;
  {
    auto& state = Hook();
    std::lock_guard lock(state.mutex);
    // The hook is copied out so that its Wait() runs without this mutex, which Set() on other
    // threads needs for Wake().
    if (state.hook && state.thread == std::this_thread::get_id()) hook = state.hook;
  }
  return hook ? hook->Wait(*this, deadline) : WaitPlain(deadline);
}

bool AutoResetEvent::WaitPlain(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wakeups and a signal set before the wait began; on time-out the
  // flag is left as it is.
  if (!changed_.wait_until(lock, deadline, [this] { return signalled_; })) return false;
  signalled_ = false;
  return true;
}

}  // namespace platform
