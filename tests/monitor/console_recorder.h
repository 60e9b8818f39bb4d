// SPDX-License-Identifier: MIT
// ConsoleRecorder: a ConsoleSink that keeps what the console link delivers, so tests can
// wait for text from the simulated adapter. Thread-safe (the link calls it on its reader).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "link/link_owner.h"

class ConsoleRecorder final : public ConsoleSink {
 public:
  void AdapterText(std::string_view text) override {
    std::lock_guard lock(mutex);
    received.append(text);
    changed.notify_all();
  }
  void DownloadRequested(Announcement) override {
    std::lock_guard lock(mutex);
    received += '\n';
    ++requests;
    changed.notify_all();
  }
  // True when `text` has arrived (anywhere in what was received) within `timeout`.
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout,
                            [&] { return received.find(text) != std::string::npos; });
  }
  bool WaitForRequest(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return requests > 0; });
  }
  std::string Text() {
    std::lock_guard lock(mutex);
    return received;
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  std::string received;
  int requests = 0;
};
