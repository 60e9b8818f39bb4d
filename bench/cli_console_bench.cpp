// SPDX-License-Identifier: MIT
// The command-line console taking a long stream: `quorvel-cli --port COM1 console` as a
// child on the simulated adapter, which sends N lines of 75 characters; the child's
// resident memory (VmRSS from /proc) before the stream, at its highest and after it, and
// every byte it showed counted. The user's terminal keeps the scroll-back, so the figure
// must stay flat however long the stream (under 8 MiB).
//
//   quorvel_bench_cli_console [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/serial_port.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLineLength = 75;  // with CR LF: 77 bytes a line
constexpr std::size_t kLinesPerEmit = 1000;

// VmRSS of a process in KiB, 0 when it cannot be read.
std::int64_t ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      std::int64_t kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

std::string Lines(std::size_t count, std::size_t first) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(first + i) + " ";
    line.resize(kLineLength, static_cast<char>('a' + (first + i) % 26));
    text += line + "\r\n";
  }
  return text;
}

void BM_CliConsoleStream(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  bench::SimLine line;
  if (!line.started) {
    state.SkipWithError("the simulated adapter did not start");
    return;
  }
  char registry[] = "/tmp/quorvel-bench-XXXXXX";
  if (::mkdtemp(registry) == nullptr) {
    state.SkipWithError("no registry folder");
    return;
  }
  ::setenv("QUORVEL_REGISTRY_DIR", registry, 1);

  for (auto _ : state) {
    int keys[2];
    int shown[2];
    if (::pipe2(keys, O_CLOEXEC) != 0 || ::pipe2(shown, O_CLOEXEC) != 0) {
      state.SkipWithError("no pipes");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keys[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, shown[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI_PROGRAM),
                            const_cast<char*>("--port"),
                            const_cast<char*>("COM1"),
                            const_cast<char*>("--speed"),
                            const_cast<char*>("115200"),
                            const_cast<char*>("console"),
                            nullptr};
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, QUORVEL_CLI_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(keys[0]);
    ::close(shown[1]);
    if (spawned != 0) {
      state.SkipWithError("quorvel-cli did not start");
      return;
    }
    // Every byte shown is counted as it comes, so the stream's end is known.
    std::atomic<std::uint64_t> received{0};
    std::thread reader([&] {
      char buffer[65536];
      for (;;) {
        const ssize_t n = ::read(shown[0], buffer, sizeof buffer);
        if (n <= 0) return;
        received += static_cast<std::uint64_t>(n);
      }
    });
    // Measured from when the console holds its port.
    const auto opening = Clock::now();
    while (platform::LockHolder(line.adapter.SlavePath("COM1")) != std::optional<long>(pid) &&
           Clock::now() - opening < 10s) {
      std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(100ms);
    const std::int64_t before = ResidentKiB(pid);
    std::int64_t peak = before;
    const std::uint64_t total = lines * (kLineLength + 2);
    const auto start = Clock::now();
    for (std::size_t sent = 0; sent < lines; sent += kLinesPerEmit) {
      line.adapter.Emit(Lines(std::min(kLinesPerEmit, lines - sent), sent));
      // Keep the simulator's queue short: what is measured is the console, not the queue.
      while (received.load() + 4 * kLinesPerEmit * (kLineLength + 2) <
                 (sent + kLinesPerEmit) * (kLineLength + 2) &&
             Clock::now() - start < 600s) {
        std::this_thread::sleep_for(1ms);
        peak = std::max(peak, ResidentKiB(pid));
      }
      peak = std::max(peak, ResidentKiB(pid));
    }
    while (received.load() < total && Clock::now() - start < 600s) {
      std::this_thread::sleep_for(5ms);
      peak = std::max(peak, ResidentKiB(pid));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::int64_t after = ResidentKiB(pid);
    const char end = 0x1D;  // Ctrl+]
    [[maybe_unused]] const ssize_t n = ::write(keys[1], &end, 1);
    ::close(keys[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    reader.join();
    ::close(shown[0]);
    state.SetIterationTime(seconds);
    state.counters["rss_before_KiB"] = static_cast<double>(before);
    state.counters["rss_peak_KiB"] = static_cast<double>(peak);
    state.counters["rss_after_KiB"] = static_cast<double>(after);
    state.counters["shown_bytes"] = static_cast<double>(received.load());
    state.counters["sent_bytes"] = static_cast<double>(total);
    if (received.load() < total) state.SkipWithError("not every byte was shown");
  }
  std::filesystem::remove_all(registry);
}

BENCHMARK(BM_CliConsoleStream)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
