// SPDX-License-Identifier: MIT
#include "bench_support.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "settings/port_settings.h"
#include "platform/eintr.h"

namespace bench {
namespace {

using namespace std::chrono_literals;
using platform::RetryOnEintr;

// Waits up to one second, retrying after signals; it is true only when poll reports the descriptor
// ready, so a timeout or an error gives false.
bool WaitFor(int fd, short events) {
  pollfd wanted{fd, events, 0};
  return RetryOnEintr([&] { return ::poll(&wanted, 1, 1000); }) > 0;
}

// `readSome(buffer, capacity)` gives the bytes it read (0: none yet), or nothing when
// no more will come.
template <typename ReadSome>
bool CollectUntilOk(ReadSome readSome) {
  std::string got;
  char buffer[256];
  // The whole accumulated text is searched, so an "OK" split across two reads is still found; a
  // read of 0 bytes appends nothing and loops again.
  while (got.find("OK") == std::string::npos) {
    const std::optional<std::size_t> n = readSome(buffer, sizeof buffer);
    if (!n) return false;
    got.append(buffer, *n);
  }
  return true;
}

}  // namespace

RawLine::RawLine(const std::filesystem::path& slave) {
  const int fd = RetryOnEintr(
      [&] { return ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
  // Every failure path closes the descriptor and leaves fd_ at -1, so IsOpen is false; fd_ is set
  // only after the line is raw at 115200 bit/s.
  if (fd < 0) return;
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    ::close(fd);
    return;
  }
  ::cfmakeraw(&settings);
  ::cfsetspeed(&settings, B115200);
  if (RetryOnEintr([&] { return ::tcsetattr(fd, TCSANOW, &settings); }) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

RawLine::~RawLine() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawLine::RoundTrip(std::string_view command) {
  if (!WriteAll(fd_, command)) return false;
  return CollectUntilOk([this](char* buffer, std::size_t capacity) -> std::optional<std::size_t> {
    if (!WaitFor(fd_, POLLIN)) return std::nullopt;
    const ssize_t n = RetryOnEintr([&] { return ::read(fd_, buffer, capacity); });
    if (n > 0) return static_cast<std::size_t>(n);
    // The descriptor is non-blocking, so EAGAIN after poll reported input counts as nothing read
    // yet.
    if (n < 0 && errno == EAGAIN) return 0;
    return std::nullopt;  // hung up: polling again would only spin
  });
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = RetryOnEintr([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // EAGAIN, or a write of 0 bytes, waits up to a second for room before trying the rest again.
    if (n < 0 && errno != EAGAIN) return false;
    if (!WaitFor(fd, POLLOUT)) return false;
  }
  return true;
}

bool AwaitOk(platform::SerialPort& port) {
  return CollectUntilOk([&port](char* buffer, std::size_t capacity) -> std::optional<std::size_t> {
    // Anything but Readable within a second ends the wait with false; otherwise ReadQueued's count
    // is the bytes read.
    if (port.WaitForInput(1000ms) != platform::WaitResult::Readable) return std::nullopt;
    return port.ReadQueued(buffer, capacity);
  });
}

SimLine::SimLine() : adapter(sim::Options{}) {
  started = adapter.Start();
  ::setenv("QUORVEL_PORTS_DIR", adapter.PortsDir().c_str(), 1);
  program.currentPort = 1;
  program.currentSpeed = 115200;
}

void Timings::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    // Only the median of repeated runs, or a run without repetitions, is kept; a later entry for
    // the same function replaces an earlier one. For example, 2.5 in milliseconds becomes 2.5 ×
    // 1e9 / 1e3 = 2.5e6 ns.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) continue;
    // In nanoseconds whatever unit the benchmark prints in, so that any two compare.
    realNs_[run.run_name.function_name] =
        run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
}

std::optional<double> Timings::RealNs(const std::string& benchmark) const {
  const auto found = realNs_.find(benchmark);
  if (found == realNs_.end()) return std::nullopt;
  return found->second;
}

std::optional<double> Timings::Ratio(const std::string& numerator,
                                     const std::string& denominator) const {
  const std::optional<double> top = RealNs(numerator);
  const std::optional<double> bottom = RealNs(denominator);
  // A benchmark that is absent, or a denominator of zero or less, gives no ratio.
  if (!top || !bottom || *bottom <= 0) return std::nullopt;
  return *top / *bottom;
}

int RunThenPrint(int argc, char** argv, const std::function<void(const Timings&)>& print,
                 std::vector<std::string> defaultFlags) {
  std::vector<char*> args{argv[0]};
  // The defaults come before the command line's arguments, so a flag given later overrides them;
  // the pointers stay valid because `defaultFlags` lives until the function returns.
  for (std::string& flag : defaultFlags) args.push_back(flag.data());
  args.insert(args.end(), argv + 1, argv + argc);
  // The count leaves out the terminating null pointer; Initialize may remove the flags it
  // recognizes and lower the count.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Timings timings;
  // Timings is the display reporter, so it sees every run before `print` reads it.
  benchmark::RunSpecifiedBenchmarks(&timings);
  benchmark::Shutdown();
  print(timings);
  return 0;
}

}  // namespace bench
