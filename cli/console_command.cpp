// SPDX-License-Identifier: MIT
// quorvel-cli console: the adapter's console in the user's terminal. Keys go to the
// adapter one byte at a time; Ctrl+] (or the end of piped input, once the adapter has
// been quiet for a second) ends it. The terminal is restored on every way out: the end
// key, end of input, SIGINT, SIGTERM and SIGHUP.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

#include "cli/cli.h"
#include "cli/cli_console.h"
#include "platform/eintr.h"
#include "platform/serial_port.h"
#include "settings/port_settings.h"

namespace {

constexpr char kEndKey = 0x1D;  // Ctrl+]
constexpr auto kQuietAfterInput = std::chrono::seconds(1);

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Signals end the loop below, so the terminal is restored by the normal way out.
class SignalsEndTheConsole {
 public:
  SignalsEndTheConsole() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous[i]);
  }
  ~SignalsEndTheConsole() {
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
    for (int& fd : signalPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  int Fd() const { return signalPipe[0]; }

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> previous{};
};

std::string Variant(FirmwareVariant variant) {
  return std::string(RulesOf(variant).announcement);
}

}  // namespace

int CheckConsoleArgs(const Args& args) {
  return args.empty() ? kExitOk : UsageError("console takes no arguments");
}

int RunConsole(const Args&, const CliOptions&) {
  CliConsole console(STDOUT_FILENO);
  if (!console.Open()) return kExitFailed;
  SignalsEndTheConsole signals;
  // Raw before the greeting: whatever the user types once it shows goes out as typed.
  RawTerminal raw(STDIN_FILENO);
  const std::string hello = "quorvel-cli: console on " +
                            platform::PortName(static_cast<unsigned>(currentPort)) + " at " +
                            std::to_string(currentSpeed) + " bit/s; Ctrl+] ends it\n";
  WriteAll(STDERR_FILENO, hello);
  bool inputOpen = true;
  for (;;) {
    if (const auto variant = console.TakeAnnouncement()) {
      WriteAll(STDERR_FILENO, "\nquorvel-cli: the adapter asks for a firmware image (" +
                                  Variant(*variant) +
                                  "). End the console with Ctrl+] and run\n"
                                  "  quorvel-cli flash FILE --send TEXT\n"
                                  "with the console command that starts the download as TEXT.\n");
    }
    if (!inputOpen && std::chrono::steady_clock::now() - console.LastText() >= kQuietAfterInput) {
      break;
    }
    std::array<pollfd, 2> fds{{{inputOpen ? STDIN_FILENO : -1, POLLIN, 0}, {signals.Fd(), POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), 100);
    if (ready < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) break;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    std::array<char, 256> keys;
    const ssize_t n = platform::RetryOnEintr([&] { return ::read(STDIN_FILENO, keys.data(), keys.size()); });
    if (n <= 0) {
      inputOpen = false;
      continue;
    }
    const std::string_view typed(keys.data(), static_cast<std::size_t>(n));
    const std::size_t end = typed.find(kEndKey);
    console.Monitor().WriteTyped(typed.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  return kExitOk;
}
