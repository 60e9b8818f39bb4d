// SPDX-License-Identifier: MIT
// The console at the line rate in the real program: `quorvel` on an X server (Xvfb, started
// here when DISPLAY is unset), its monitor opened by its automation hooks on the paced
// simulated adapter, which streams 80-column text at 230 400 bit/s for 30 s. Prints the
// program's own CPU share over the stream (utime + stime of its process from /proc, the
// simulator in this process not counted) for each run, their median and worst, and
// whether the page shows every byte that was sent (the console's history written out by
// the program, compared with the text's last 10 000 lines when more than that was sent).
//
//   quorvel_bench_console_program [--runs N] [--seconds S]
#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "plain_options.h"
#include "settings/port_settings.h"
#include "settings/registry_key.h"
#include "sim/sim_adapter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRate = 230400;
constexpr double kBytesPerSecond = kRate / 10.0;  // 8N1: ten bits a byte

pid_t Spawn(const std::vector<std::string>& argv, bool quiet) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(100ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// utime + stime of the process, in seconds.
std::optional<double> CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string Text(double seconds) {
  std::string text;
  const auto bytes = static_cast<std::size_t>(seconds * kBytesPerSecond);
  for (int serial = 0; text.size() < bytes; ++serial) {
    char line[96];
    std::snprintf(
        line, sizeof line,
        "%06d quick brown fox jumps over the lazy dog 0123456789 abcdefghij klmnopqrstu\r\n",
        serial);
    text += line;
  }
  return text;
}

// The page as the console's history holds it: lines joined by LF, an empty last line. The
// history keeps its newest 10 000 lines, the empty one among them.
std::string AsPage(const std::string& sent) {
  constexpr std::size_t kHistoryLines = 10000;
  std::vector<std::string_view> lines;
  const std::string_view all(sent);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find("\r\n", at);
    lines.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  const std::size_t first = lines.size() >= kHistoryLines ? lines.size() - (kHistoryLines - 1) : 0;
  std::string page;
  for (std::size_t i = first; i < lines.size(); ++i) {
    page += lines[i];
    page += '\n';
  }
  return page;
}

struct Outcome {
  double cpuShare = 0;
  bool everyByte = false;
  std::string problem;
};

std::optional<Outcome> RunOnce(const fs::path& dir, const std::string& program, double seconds) {
  sim::Options options;
  options.paced = true;
  options.speeds = {kRate};
  sim::SimAdapter adapter(options, dir / "ports");
  if (!adapter.Start()) return std::nullopt;
  ::setenv("QUORVEL_PORTS_DIR", adapter.PortsDir().c_str(), 1);
  const fs::path page = dir / "page.txt";
  fs::remove(page);

  constexpr auto kSettle = 6s;  // start-up, detection and the console opening
  const auto dumpAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
      kSettle + std::chrono::duration<double>(seconds) + 3s);
  ::setenv("QUORVEL_TEST_ACTIONS",
           ("monitor,wait=" + std::to_string(dumpAfter.count()) + ",console-text=" + page.string())
               .c_str(),
           1);
  ::setenv("QUORVEL_TEST_LOG", (dir / "boxes.log").c_str(), 1);
  const pid_t pid = Spawn({program}, true);
  if (pid <= 0) return std::nullopt;
  std::this_thread::sleep_for(kSettle);

  const std::string text = Text(seconds);
  const auto cpuBefore = CpuSeconds(pid);
  const Clock::time_point start = Clock::now();
  adapter.Emit(text);
  // The pace carries it in `seconds`; the program then shows the last of it.
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds) + 500ms);
  const auto cpuAfter = CpuSeconds(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();

  Outcome outcome;
  if (!cpuBefore || !cpuAfter) {
    Stop(pid);
    outcome.problem = "the program ended";
    return outcome;
  }
  outcome.cpuShare = (*cpuAfter - *cpuBefore) / wall;
  const Clock::time_point deadline = Clock::now() + dumpAfter + 30s;
  while (!fs::exists(page) && Clock::now() < deadline) std::this_thread::sleep_for(200ms);
  std::ifstream in(page, std::ios::binary);
  const std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Stop(pid);
  const std::string expected = AsPage(text);
  outcome.everyByte = shown == expected;
  if (!outcome.everyByte) {
    const auto diff = std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end());
    outcome.problem = "page differs from the text sent at byte " +
                      std::to_string(diff.first - shown.begin()) + " (page " +
                      std::to_string(shown.size()) + " bytes, sent " +
                      std::to_string(expected.size()) + " as lines)";
  }
  adapter.Stop();
  return outcome;
}

constexpr const char* kUsage =
    "usage: quorvel_bench_console_program [--runs N] [--seconds S]\n"
    "  Streams text at 230400 bit/s into the real program's console for S seconds (30),\n"
    "  N times (5), and prints the program's CPU share and whether every byte was shown.\n"
    "  Starts its own Xvfb on a free display when DISPLAY is unset.\n";

// Xvfb on a display it chooses itself: a fixed number collides with another run's server.
pid_t StartXvfb(std::string& display) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                           "1280x1024x24", "-nolisten", "tcp"},
                          true);
  ::close(fds[1]);
  std::string number;
  char c = 0;
  pollfd in{fds[0], POLLIN, 0};
  while (::poll(&in, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    Stop(pid);
    return -1;
  }
  display = ":" + number;
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  double seconds = 30;
  if (const auto exitCode = bench::ParseOptions(
          argc, argv, "quorvel_bench_console_program", kUsage,
          {{"--runs", [&](const char* value) { runs = std::max(1, std::atoi(value)); }},
           {"--seconds", [&](const char* value) { seconds = std::max(1.0, std::atof(value)); }}})) {
    return *exitCode;
  }
  std::string pattern = (fs::temp_directory_path() / "quorvel-console-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  fs::create_directories(dir / "registry");
  fs::create_directories(dir / "config");
  ::setenv("QUORVEL_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  // The remembered port and speed, so that the start-up finds the adapter at once.
  {
    const ProgramState remembered{.currentPort = 1,
                                  .currentSpeed = static_cast<std::int32_t>(kRate)};
    CRegistryKey key;
    SavePortSettings(key, remembered);
  }

  pid_t xvfb = -1;
  if (const char* given = std::getenv("DISPLAY"); given == nullptr || *given == '\0') {
    std::string display;
    xvfb = StartXvfb(display);
    if (xvfb <= 0) {
      std::fprintf(stderr, "quorvel_bench_console_program: cannot start Xvfb\n");
      return 1;
    }
    ::setenv("DISPLAY", display.c_str(), 1);
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);

  std::vector<double> shares;
  bool everyByte = true;
  for (int i = 0; i < runs; ++i) {
    const auto outcome = RunOnce(dir, QUORVEL_PROGRAM, seconds);
    if (!outcome) {
      std::printf("run %d: could not start\n", i + 1);
      everyByte = false;
      continue;
    }
    std::printf("run %d: program CPU %.2f %% of one core over %.0f s at %u bit/s; page %s%s\n",
                i + 1, outcome->cpuShare * 100, seconds, kRate,
                outcome->everyByte ? "shows every byte" : "INCOMPLETE: ", outcome->problem.c_str());
    std::fflush(stdout);
    shares.push_back(outcome->cpuShare);
    everyByte = everyByte && outcome->everyByte;
  }
  Stop(xvfb);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (shares.empty()) return 1;
  std::sort(shares.begin(), shares.end());
  std::printf(
      "program CPU at the line rate: median %.2f %%, worst %.2f %% of one core "
      "(%zu runs; aim: at most 2 %%); every byte shown: %s\n",
      shares[shares.size() / 2] * 100, shares.back() * 100, shares.size(),
      everyByte ? "yes" : "NO");
  return everyByte ? 0 : 1;
}
