// SPDX-License-Identifier: MIT
// Soak: 10 000 read-outs (open, command, read-out, verify, parse, close) through one
// program-side session against the simulated adapter. Resident memory and open
// descriptors are sampled after a warm-up and at the end; both must stay flat, so a leak
// of a few bytes or one descriptor per exchange shows up as a growth of tens of kilobytes
// or thousands of descriptors.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench_support.h"
#include "datacomm/core/data_comm_session.h"

namespace {

constexpr int kExchanges = 10000;
constexpr int kWarmUp = 200;

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long OpenDescriptors() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

void BM_SoakReadOuts(benchmark::State& state) {
  static bench::SimLine line;
  if (!line.started) {
    state.SkipWithError("the simulated adapter did not start");
    return;
  }
  CDataCommSession session(line.program, DataCommVariant::Aodi);
  DataCommSettings settings;
  std::int32_t on = 0;
  for (auto _ : state) {
    int failed = 0;
    for (int i = 0; i < kWarmUp; ++i) failed += !session.ReadTaData(settings, on);
    line.adapter.ClearLog();
    const long rssBefore = ResidentKb();
    const long fdsBefore = OpenDescriptors();
    for (int i = kWarmUp; i < kExchanges; ++i) {
      failed += !session.ReadTaData(settings, on);
      // The in-process adapter logs every line it receives; that is its memory, not ours.
      if (i % 100 == 0) line.adapter.ClearLog();
    }
    state.counters["exchanges"] = kExchanges;
    state.counters["failed"] = failed;
    state.counters["rss_kb_after_warmup"] = static_cast<double>(rssBefore);
    state.counters["rss_kb_growth"] = static_cast<double>(ResidentKb() - rssBefore);
    state.counters["fds_growth"] = static_cast<double>(OpenDescriptors() - fdsBefore);
  }
}
BENCHMARK(BM_SoakReadOuts)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
