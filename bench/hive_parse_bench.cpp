// SPDX-License-Identifier: MIT
// Hive parsing of a foreign value wrapped over many backslash-continued lines, as
// `reg export` writes binary data (25 bytes a line): the cost must grow with the size,
// not with its square. The same bytes on one line are the floor.
//
// BM_HiveWrappedBlob/range(0): a hive with one hex value of range(0) bytes, wrapped.
// BM_HiveOneLineBlob/range(0): the same value on a single line.
// bytes_per_second stays flat from 1 MB to 8 MB when the parse is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/hive_text.h"

namespace {

std::string Blob(std::size_t bytes, bool wrapped) {
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\FOREIGN]\r\n"
      "\"Blob\"=hex:";
  text.reserve(bytes * 3 + bytes / 8 + 200);
  for (std::size_t i = 0; i < bytes; ++i) {
    static const char kDigits[] = "0123456789abcdef";
    text += kDigits[(i * 7) >> 4 & 0xF];
    text += kDigits[(i * 7) & 0xF];
    if (i + 1 < bytes) {
      text += ',';
      if (wrapped && i % 25 == 24) text += "\\\r\n  ";
    }
  }
  text += "\r\n";
  return text;
}

void Parse(benchmark::State& state, bool wrapped) {
  const std::string text = Blob(static_cast<std::size_t>(state.range(0)), wrapped);
  for (auto _ : state) {
    auto hive = platform::hivetext::ParseHive(text);
    if (!hive || hive->keys.size() != 1) state.SkipWithError("the hive did not parse");
    benchmark::DoNotOptimize(hive);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void BM_HiveWrappedBlob(benchmark::State& state) { Parse(state, true); }
void BM_HiveOneLineBlob(benchmark::State& state) { Parse(state, false); }

}  // namespace

BENCHMARK(BM_HiveWrappedBlob)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiveOneLineBlob)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
