// SPDX-License-Identifier: MIT
// quorvel-cli console [--raw] [--log FILE] [--image FILE]: the adapter's console in the
// user's terminal, as a serial terminal behaves. Keys go to the adapter as typed; Ctrl+]
// (or the end of piped input, once the adapter has been quiet for a second) ends it, exit 0.
// A hang-up of the line (device unplugged, far end gone) is said on stderr at once, exit 1;
// so is an output that went away (a pipe's reader gone), and a log that could not be
// written (said once, the console goes on). The log is a regular file, or a new one.
// An announcement of a firmware download runs the transfer here: the --image file, or a
// path asked for on the terminal (empty or Ctrl+C: nothing is sent); then the console goes
// on. The terminal is restored on every way out (SIGINT, SIGTERM, SIGHUP and SIGQUIT
// included, which end it with 128 + the signal), given back while stopped (SIGTSTP) and
// made raw again on SIGCONT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "cli/cli_console.h"
#include "cli/terminal_text.h"
#include "monitor/core/firmware_image.h"
#include "monitor/core/firmware_transfer.h"
#include "platform/eintr.h"
#include "platform/serial_port.h"
#include "settings/port_settings.h"

namespace {

constexpr char kEndKey = 0x1D;  // Ctrl+]
constexpr auto kQuietAfterInput = std::chrono::seconds(1);

// A signal handler can reach nothing but namespace-scope state.
int signalPipe[2] = {-1, -1};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void OnSignal(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Signals become bytes on a pipe, so the loop below handles them with the terminal in hand.
class ConsoleSignals {
 public:
  ConsoleSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      ::sigaction(kSignals[i], &action, &previous[i]);
  }
  ~ConsoleSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      ::sigaction(kSignals[i], &previous[i], nullptr);
    for (int& fd : signalPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  int Fd() const { return signalPipe[0]; }
  // The next signal that came, 0 when none.
  int Take() const {
    char byte = 0;
    return ::read(signalPipe[0], &byte, 1) == 1 ? static_cast<unsigned char>(byte) : 0;
  }
  // Stops the process as SIGTSTP would have, with the terminal given back meanwhile.
  static void StopHere(RawTerminal& raw) {
    raw.Restore();
    struct sigaction ours {};
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(SIGTSTP, &plain, &ours);
    ::raise(SIGTSTP);  // returns once continued
    ::sigaction(SIGTSTP, &ours, nullptr);
    raw.MakeRaw();
  }

 private:
  static constexpr std::array<int, 6> kSignals = {SIGINT,  SIGTERM, SIGHUP,
                                                  SIGQUIT, SIGTSTP, SIGCONT};
  std::array<struct sigaction, 6> previous{};
};

struct ConsoleArgs {
  bool raw = false;
  std::optional<std::string> log;
  std::optional<std::string> image;
};

std::optional<ConsoleArgs> ParseConsoleArgs(const Args& args) {
  ConsoleArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--raw") {
      parsed.raw = true;
    } else if (args[i] == "--log" || args[i] == "--image") {
      if (i + 1 >= args.size()) {
        UsageError(args[i] + " needs a FILE");
        return std::nullopt;
      }
      (args[i] == "--log" ? parsed.log : parsed.image) = args[i + 1];
      ++i;
    } else {
      UsageError("unknown argument '" + args[i] + "' for console");
      return std::nullopt;
    }
  }
  return parsed;
}

// The rules (monitor/core/session_log.h) are the console window's too; the words are ours.
int LogRefused(const std::string& path, const LogRefusal& refusal) {
  if (refusal.kind == LogRefusal::Kind::CannotOpen)
    return UsageError("cannot open the log '" + path + "' (" + refusal.reason + ")");
  return UsageError("cannot use the log '" + path + "': it " + refusal.reason);
}

// What opening the log would refuse, found before the adapter is looked for; nothing is made.
int CheckLog(const std::string& path) {
  if (const LogRefusal refusal = CheckLogTarget(path)) return LogRefused(path, refusal);
  return kExitOk;
}

// Asks in the terminal's own (cooked) mode, set before the question shows so that a quick
// answer is never read raw; nothing on Ctrl+C, end of input or a signal that ends the
// console (`endedBy` set to it then).
std::optional<std::string> AskLine(const std::string& question, const ConsoleSignals& signals,
                                   RawTerminal& raw, int& endedBy) {
  raw.Restore();
  WriteAll(STDERR_FILENO, question);
  std::string line;
  for (;;) {
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {signals.Fd(), POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      const int signal = signals.Take();
      if (signal == SIGTSTP) {
        ConsoleSignals::StopHere(raw);
        raw.Restore();
        continue;
      }
      if (signal == SIGCONT) continue;
      if (signal != SIGINT) endedBy = signal;
      WriteAll(STDERR_FILENO, "\n");
      raw.MakeRaw();
      return std::nullopt;
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char c = 0;
    const ssize_t n = platform::RetryOnEintr([&] { return ::read(STDIN_FILENO, &c, 1); });
    if (n <= 0) break;
    if (c == '\n' || c == '\r') {
      raw.MakeRaw();
      return line;
    }
    line += c;
  }
  raw.MakeRaw();
  return std::nullopt;
}

// The download the adapter announced; the console goes on afterwards whatever came of it.
void RunDownload(CliConsole& console, FirmwareVariant variant, const ConsoleArgs& parsed,
                 const ConsoleSignals& signals, RawTerminal& raw, int& endedBy) {
  const std::string name(RulesOf(variant).announcement);
  std::string path;
  if (parsed.image) {
    path = *parsed.image;
    WriteAll(STDERR_FILENO, "\r\nquorvel-cli: the adapter asks for a firmware image (" + name +
                                "); sending " + path + "\r\n");
  } else {
    const std::optional<std::string> answer =
        AskLine("\r\nquorvel-cli: the adapter asks for a firmware image (" + name +
                    "). Image file (empty: send nothing): ",
                signals, raw, endedBy);
    if (!answer || answer->empty()) {
      WriteAll(STDERR_FILENO, "quorvel-cli: nothing sent\r\n");
      return;
    }
    path = *answer;
  }
  const std::optional<FirmwareImage> image = FirmwareImage::Open(path);
  if (!image) {
    WriteAll(STDERR_FILENO, "quorvel-cli: cannot read the image '" + path + "'; nothing sent\r\n");
    return;
  }
  const bool bar = ::isatty(STDERR_FILENO) != 0;
  const TransferReport report =
      RunFirmwareTransfer(console.Monitor().Link(), console.Monitor().AckEvent(), variant, *image,
                          [bar](std::uint64_t remaining, std::uint64_t total) {
                            if (bar) DrawProgressBar(remaining, total);
                          });
  if (report.outcome == TransferOutcome::Done) {
    WriteAll(STDERR_FILENO, "\rquorvel-cli: sent " + std::to_string(report.bytesAcknowledged) +
                                " bytes in " + std::to_string(report.blocksAcknowledged) +
                                " blocks (" + name + ")\r\n");
    return;
  }
  const TransferFailure failure = DescribeFailure(report, console.Monitor().Link().HungUp());
  WriteAll(STDERR_FILENO, "\r\nquorvel-cli: " + FailureText(report, failure) + "\r\n");
}

std::string PortLabel(const ProgramState& state, const NamedPort& named) {
  if (named.device) return *named.device;
  return platform::PortName(static_cast<unsigned>(state.currentPort));
}

}  // namespace

int CheckConsoleArgs(const Args& args) {
  const std::optional<ConsoleArgs> parsed = ParseConsoleArgs(args);
  if (!parsed) return kExitUsage;
  // Found out now, not once the adapter waits for a block and would take keys for one.
  if (parsed->image) {
    if (const int refused = ImageRefusal(*parsed->image); refused != kExitOk) return refused;
  }
  if (parsed->log) return CheckLog(*parsed->log);
  return kExitOk;
}

int RunConsole(ProgramState& state, const Args& args, const CliOptions& options) {
  const std::optional<ConsoleArgs> parsed = ParseConsoleArgs(args);
  if (!parsed) return kExitUsage;
  SessionLog log;
  if (parsed->log) {
    if (const LogRefusal refusal = log.Open(*parsed->log)) return LogRefused(*parsed->log, refusal);
  }
  const TerminalMode mode = parsed->raw ? TerminalMode::Raw : TerminalMode::Text;
  const bool utf8 = LocaleIsUtf8();
  int exitCode = kExitOk;
  int endedBy = 0;  // the signal that ends the console
  {
    CliConsole console(state, STDOUT_FILENO, mode, utf8, parsed->log ? &log : nullptr);
    if (!console.Open()) return kExitFailed;
    TypedToAdapter typed(mode, utf8);
    ConsoleSignals signals;
    // Raw before the greeting: whatever the user types once it shows goes out as typed.
    RawTerminal raw(STDIN_FILENO);
    WriteAll(STDERR_FILENO, "quorvel-cli: console on " + PortLabel(state, options.named) + " at " +
                                std::to_string(state.currentSpeed) + " bit/s; Ctrl+] ends it\r\n");
    bool inputOpen = true;
    bool logReported = false;
    while (endedBy == 0) {
      if (console.Monitor().Link().HungUp()) {
        raw.Restore();
        WriteAll(STDERR_FILENO, "\nquorvel-cli: the port hung up\n");
        exitCode = kExitFailed;
        break;
      }
      if (console.OutputLost()) {
        raw.Restore();
        WriteAll(STDERR_FILENO, "\nquorvel-cli: the output was closed; the console ends\n");
        exitCode = kExitFailed;
        break;
      }
      if (const int error = console.LogError(); error != 0 && !logReported) {
        logReported = true;
        WriteAll(STDERR_FILENO, "\r\nquorvel-cli: cannot write the log '" + *parsed->log + "' (" +
                                    std::strerror(error) + "); the console goes on without it\r\n");
      }
      if (const auto variant = console.TakeAnnouncement()) {
        RunDownload(console, *variant, *parsed, signals, raw, endedBy);
        continue;
      }
      if (!inputOpen && std::chrono::steady_clock::now() - console.LastText() >= kQuietAfterInput) {
        break;
      }
      std::array<pollfd, 2> fds{
          {{inputOpen ? STDIN_FILENO : -1, POLLIN, 0}, {signals.Fd(), POLLIN, 0}}};
      const int ready = ::poll(fds.data(), fds.size(), 100);
      if (ready < 0 && errno != EINTR) break;
      if (fds[1].revents & POLLIN) {
        const int signal = signals.Take();
        if (signal == SIGTSTP) {
          ConsoleSignals::StopHere(raw);
        } else if (signal == SIGCONT) {
          raw.MakeRaw();  // continued after a stop we did not see (SIGSTOP)
        } else if (signal != 0) {
          endedBy = signal;
        }
        continue;
      }
      if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      std::array<char, 256> keys;
      const ssize_t n =
          platform::RetryOnEintr([&] { return ::read(STDIN_FILENO, keys.data(), keys.size()); });
      if (n <= 0) {
        inputOpen = false;
        continue;
      }
      const std::string_view got(keys.data(), static_cast<std::size_t>(n));
      const std::size_t end = got.find(kEndKey);
      console.Monitor().WriteTyped(typed.Feed(got.substr(0, end)));
      if (end != std::string_view::npos) break;
    }
    if (const int error = console.LogError(); error != 0) {
      if (!logReported) {
        raw.Restore();
        WriteAll(STDERR_FILENO, "quorvel-cli: cannot write the log '" + *parsed->log + "' (" +
                                    std::strerror(error) + ")\n");
      }
      if (exitCode == kExitOk) exitCode = kExitFailed;  // the log promised every byte
    }
  }
  log.Close();
  if (endedBy != 0) return 128 + endedBy;  // as the shell reports a command the signal ended
  return exitCode;
}
