// SPDX-License-Identifier: MIT
// The monitor console taking in the adapter's text through the whole path: a far end on
// a pseudo-terminal, the console's link and reader, the hand-over to the window and the
// offscreen painting of the page.
//   BM_ConsoleIngest      1 MB of 80-column lines as fast as the line takes them; its
//                         bytes per second against the 230 400 bit/s line rate
//   BM_ConsoleAtLineRate  2 s of text paced at 230 400 bit/s, 7 times (the median is
//                         reported: CPU time on a shared machine is noisy); the CPU share of the
//                         program's threads (the far end's writer thread not counted)
//   BM_ConsoleAtLineRateLogged  the same with the session log running, time stamps on
//   then the resident memory with the 10 000-line history full.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench_support.h"
#include "monitor/monitor_dlg.h"
#include "platform/pseudo_terminal.h"
#include "settings/port_settings.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr double kLineRateBytes = 230400.0 / 10.0;  // 8N1: ten bits a byte
constexpr std::size_t kIngestBytes = 1 << 20;

std::string Lines(std::size_t bytes, int& serial) {
  std::string text;
  while (text.size() < bytes) {
    char line[96];
    std::snprintf(
        line, sizeof line,
        "%06d quick brown fox jumps over the lazy dog 0123456789 abcdefghij klmnopqrstu\r\n",
        serial++);
    text += line;
  }
  return text;
}

// The last line of `text` (which ends in CR LF) as the page holds it.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.size() - 2;
  const std::size_t start = text.rfind("\r\n", end - 1) + 2;
  return text.substr(start, end - start);
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Console {
  Console() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    fs::create_symlink(far.SlavePath(), dir / "COM1");
    ::setenv("QUORVEL_PORTS_DIR", dir.c_str(), 1);
    opened = dialog.OpenConsole();
    dialog.show();
  }
  ~Console() {
    dialog.reject();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // Writes `text` from a thread, `chunk` bytes every `gap` (0: as fast as the line takes).
  std::jthread Send(std::string text, std::size_t chunk, std::chrono::microseconds gap) {
    return std::jthread([this, text = std::move(text), chunk, gap] {
      const double cpuBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      auto next = std::chrono::steady_clock::now();
      for (std::size_t at = 0; at < text.size(); at += chunk) {
        bench::WriteAll(far.MasterFd(), std::string_view(text).substr(at, chunk));
        if (gap.count() > 0) {
          next += gap;
          std::this_thread::sleep_until(next);
        }
      }
      farEndCpuSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    });
  }
  // Runs the window until the line `last` is in the page.
  bool RunUntil(const std::string& last, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Sleeps between events as the program's event loop does; the timer only bounds it.
    QTimer tick;
    tick.start(50);
    while (std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      const CConsoleText& text = dialog.Text();
      if (text.LineCount() >= 2 && text.Line(text.LineCount() - 2) == last) return true;
    }
    return false;
  }

  platform::PseudoTerminal far;
  fs::path dir;
  ProgramState program{.currentPort = 1, .currentSpeed = 115200};
  CMonitorDlg dialog{program};
  bool opened = false;
  std::atomic<double> farEndCpuSeconds = 0;  // the writers' own, not the program's
};

Console* theConsole = nullptr;
int serial = 0;

void BM_ConsoleIngest(benchmark::State& state) {
  if (!theConsole->opened) return state.SkipWithError("console did not open");
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = Lines(kIngestBytes, serial);
    const std::string last = LastLine(text);
    state.ResumeTiming();
    auto writer = theConsole->Send(std::move(text), 4096, 0us);
    if (!theConsole->RunUntil(last, 60s)) {
      state.SkipWithError("text did not arrive");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kIngestBytes));
}

void LineRate(benchmark::State& state, bool logged) {
  if (!theConsole->opened) return state.SkipWithError("console did not open");
  const fs::path log = theConsole->dir / "session.log";
  if (logged) {
    theConsole->dialog.Run(ConsoleCommand::LogTimestamps);
    if (!theConsole->dialog.StartLog(QString::fromStdString(log.string())))
      return state.SkipWithError("the log did not start");
  }
  double cpuShare = 0;
  double farEndShare = 0;
  for (auto _ : state) {
    // 2 s at the line rate, in 10 ms slices as a UART's reads would come.
    std::string text = Lines(static_cast<std::size_t>(kLineRateBytes * 2), serial);
    const std::string last = LastLine(text);
    const std::size_t slice = static_cast<std::size_t>(kLineRateBytes / 100);
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double farEndBefore = theConsole->farEndCpuSeconds;
    auto writer = theConsole->Send(std::move(text), slice, 10000us);
    if (!theConsole->RunUntil(last, 30s)) {
      state.SkipWithError("text did not arrive");
      break;
    }
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    writer.join();
    // The window waits as the program would between events, not in a busy loop.
    const double farEnd = theConsole->farEndCpuSeconds - farEndBefore;
    cpuShare = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - farEnd) / seconds;
    farEndShare = farEnd / seconds;
  }
  if (logged) {
    theConsole->dialog.StopLog();
    theConsole->dialog.Run(ConsoleCommand::LogTimestamps);
    std::error_code ignored;
    fs::remove(log, ignored);
  }
  state.counters["cpu_percent"] = cpuShare * 100;
  state.counters["far_end_cpu_percent"] = farEndShare * 100;
  if (std::getenv("QUORVEL_BENCH_THREADS")) {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      std::ifstream stat(task.path() / "stat");
      std::string all((std::istreambuf_iterator<char>(stat)), {});
      std::fprintf(stderr, "%s\n", all.substr(0, 120).c_str());
    }
  }
}

void BM_ConsoleAtLineRate(benchmark::State& state) { LineRate(state, false); }
void BM_ConsoleAtLineRateLogged(benchmark::State& state) { LineRate(state, true); }

BENCHMARK(BM_ConsoleIngest)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_ConsoleAtLineRate)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);
BENCHMARK(BM_ConsoleAtLineRateLogged)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Console console;
  theConsole = &console;
  const int result = bench::RunThenPrint(argc, argv,
                                         [](const bench::Timings& timings) {
                                           if (auto ns = timings.RealNs("BM_ConsoleIngest")) {
                                             const double bytesPerSecond =
                                                 static_cast<double>(kIngestBytes) / (*ns / 1e9);
                                             std::printf(
                                                 "console ingest = %.0f bytes/s = %.1f times the "
                                                 "230400 bit/s line rate (aim: at least 10)\n",
                                                 bytesPerSecond, bytesPerSecond / kLineRateBytes);
                                           }
                                         },
                                         {"--benchmark_report_aggregates_only=true"});
  // The history full: 12 000 lines more than fill its 10 000.
  std::string text = Lines(12000 * 80, serial);
  const std::string last = LastLine(text);
  auto writer = console.Send(std::move(text), 4096, 0us);
  if (console.RunUntil(last, 120s)) {
    std::printf("resident memory with %zu history lines = %.1f MB (aim: at most 80)\n",
                console.dialog.Text().LineCount(), ResidentMegabytes());
  }
  writer.join();
  return result;
}
