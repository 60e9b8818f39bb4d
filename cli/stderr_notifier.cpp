// SPDX-License-Identifier: MIT
// The boxes the windows would show, written to stderr word for word: the text alone,
// since a script reads the message, not the box's caption; in the terminal's codeset.
#include <cstdio>
#include <mutex>

#include "cli/cli.h"
#include "cli/locale_text.h"
#include "cli/shown_text.h"
#include "platform/notifier.h"

namespace {

class StderrNotifier final : public platform::Notifier {
 public:
  void Show(const platform::Message& message) override {
    std::lock_guard lock(mutex_);
    // The "Error" box quotes the adapter's reply: its control bytes show as text.
    std::fputs(TextForTerminal(ShownText(message.text, true)).c_str(), stderr);
    if (message.text.empty() || message.text.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  std::mutex mutex_;  // reader threads may show the "Error" box too
};

}  // namespace

void InstallStderrNotifier() {
  static StderrNotifier notifier;
  platform::SetNotifier(&notifier);
}
