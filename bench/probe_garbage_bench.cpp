// SPDX-License-Identifier: MIT
// Detection's probe on a line that sends text which never answers it (a fast line full of
// garbage): what the reader spends per received byte must stay the same however much the
// line has sent, since a search can go on for several candidates.
//
// BM_ProbeGarbageThroughTheLink: the link open in receive mode 5 on a pseudo-terminal,
// range(0) bytes sent by the far end, done when the link has handled them all. The time is
// the whole process's CPU time (the reader thread included), so bytes_per_second is bytes
// per CPU-second and cpu_per_byte the cost of one byte.
// BM_ProbeScannerFeed: the same text fed straight to the probe's scanner in reader-sized
// chunks, without the line.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_support.h"
#include "link/comm_link.h"
#include "link/probe_scanner.h"
#include "platform/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;

// Lower-case text with the adapter's name in it but neither "OK" nor the prompt, so every
// byte is upper-cased and searched and nothing ever completes.
std::string Garbage(std::size_t size) {
  static const std::string kPattern = "0123456789 abcdefghij mrnix xyz\r\n";
  std::string text;
  text.reserve(size);
  while (text.size() < size) text += kPattern;
  text.resize(size);
  return text;
}

// A pseudo-terminal as COM1 of a ports directory of its own.
struct GarbageLine {
  GarbageLine() {
    char pattern[] = "/tmp/quorvel-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || !pty.IsOpen()) return;
    dir = pattern;
    std::error_code error;
    std::filesystem::create_symlink(pty.SlavePath(), dir / "COM1", error);
    if (error) return;
    ::setenv("QUORVEL_PORTS_DIR", dir.c_str(), 1);
    ready = true;
  }
  ~GarbageLine() {
    std::error_code error;
    if (!dir.empty()) std::filesystem::remove_all(dir, error);
  }
  platform::PseudoTerminal pty;
  std::filesystem::path dir;
  bool ready = false;
};

void SetPerByteCounters(benchmark::State& state, std::size_t size) {
  const auto bytes = static_cast<std::int64_t>(size) * state.iterations();
  state.SetBytesProcessed(bytes);
  state.counters["cpu_per_byte"] = benchmark::Counter(
      static_cast<double>(bytes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProbeGarbageThroughTheLink(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  GarbageLine line;
  if (!line.ready) return state.SkipWithError("no pseudo-terminal");
  CCommLink link;
  link.SetReceiveMode(kModeProbe);
  link.Configure(1, 115200);
  if (link.Open() != 1) return state.SkipWithError("cannot open the link");
  const std::string text = Garbage(size);
  for (auto _ : state) {
    link.ClearPendingReply();  // one search: the text of earlier runs would add up
    const std::uint64_t target = link.HandledBytes() + size;
    if (!bench::WriteAll(line.pty.MasterFd(), text)) {
      state.SkipWithError("the line stayed full");
      break;
    }
    while (link.HandledBytes() < target) std::this_thread::sleep_for(100us);
  }
  link.Close();
  SetPerByteCounters(state, size);
}

void BM_ProbeScannerFeed(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string text = Garbage(size);
  const std::string_view all(text);
  ProbeScanner scanner;
  for (auto _ : state) {
    scanner.Clear();
    bool answered = false;
    for (std::size_t at = 0; at < all.size(); at += kReaderChunkSize - 1) {
      answered |= scanner.Feed(all.substr(at, kReaderChunkSize - 1));
    }
    benchmark::DoNotOptimize(answered);
  }
  SetPerByteCounters(state, size);
}

BENCHMARK(BM_ProbeGarbageThroughTheLink)
    ->RangeMultiplier(16)
    ->Range(1 << 10, 4 << 20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeScannerFeed)
    ->RangeMultiplier(16)
    ->Range(1 << 10, 4 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
