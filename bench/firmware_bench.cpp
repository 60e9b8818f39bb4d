// SPDX-License-Identifier: MIT
// The firmware transfer of a 1 MB image over a pseudo-terminal, measured in one run
// against two references on the same kind of pair:
//   - the floor: the same blocks written raw by hand, each followed by a wait for the
//     far end's "." (what the transfer cannot do without);
//   - XMODEM-1K from lrzsz (sz -X -k on one side, rz -X on the other).
// The far end here takes each block (length, data, 1-byte sum) and answers "." at once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "link/comm_link.h"
#include "monitor/core/firmware_transfer.h"
#include "monitor/core/monitor_link.h"
#include "platform/eintr.h"
#include "platform/pseudo_terminal.h"
#include "settings/port_settings.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::size_t kImageSize = 1 << 20;
constexpr std::size_t kBlock = 4000;

// Takes "Download" blocks and acknowledges each the moment its check byte is in.
class AckingAdapter {
 public:
  AckingAdapter() {
    responder_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
  }
  const fs::path& SlavePath() const { return pty_.SlavePath(); }

 private:
  void Serve(std::stop_token stop) {
    std::size_t need = 2;  // bytes still missing from the current field
    int field = 0;         // 0 length, 1 data, 2 check, 3 end marker
    bool last = false;     // the block is shorter than 4000 bytes
    std::string length;
    char buffer[8192];
    while (!stop.stop_requested()) {
      pollfd in{pty_.MasterFd(), POLLIN, 0};
      if (platform::RetryOnEintr([&] { return ::poll(&in, 1, 50); }) <= 0) {
        // A quiet line between runs: whatever a failed run left half-sent is forgotten.
        field = 0;
        need = 2;
        length.clear();
        continue;
      }
      const ssize_t n =
          platform::RetryOnEintr([&] { return ::read(pty_.MasterFd(), buffer, sizeof buffer); });
      if (n <= 0) continue;
      std::size_t at = 0;
      while (at < static_cast<std::size_t>(n)) {
        const std::size_t take = std::min(need, static_cast<std::size_t>(n) - at);
        if (field == 0) length.append(buffer + at, take);
        at += take;
        need -= take;
        if (need > 0) break;
        if (field == 0) {
          need =
              static_cast<unsigned char>(length[0]) | (static_cast<unsigned char>(length[1]) << 8);
          length.clear();
          last = need < kBlock;
          field = need == 0 ? 2 : 1;
          if (need == 0) need = 1;
        } else if (field == 1) {
          field = 2;
          need = 1;
        } else if (field == 2) {
          bench::WriteAll(pty_.MasterFd(), ".");
          field = last ? 3 : 0;
          need = 2;
        } else {
          field = 0;
          need = 2;
        }
      }
    }
  }

  platform::PseudoTerminal pty_;
  std::jthread responder_;
};

struct Setup {
  Setup() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    fs::create_directories(dir / "ports");
    fs::create_symlink(adapter.SlavePath(), dir / "ports" / "COM1");
    ::setenv("QUORVEL_PORTS_DIR", (dir / "ports").c_str(), 1);
    std::mt19937 random(1);
    image.resize(kImageSize);
    for (char& c : image) c = static_cast<char>(random() & 0xFF);
    std::ofstream(dir / "image.bin", std::ios::binary)
        .write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  ~Setup() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  AckingAdapter adapter;
  fs::path dir;
  std::string image;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

bool AwaitDot(int fd) {
  char buffer[64];
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    if (platform::RetryOnEintr([&] { return ::poll(&in, 1, 1000); }) <= 0) return false;
    const ssize_t n = platform::RetryOnEintr([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n > 0 &&
        std::string_view(buffer, static_cast<std::size_t>(n)).find('.') != std::string_view::npos) {
      return true;
    }
  }
}

// The floor: the same writes and waits, nothing else.
void BM_RawBlocksFloor(benchmark::State& state) {
  Setup& setup = TheSetup();
  const int fd =
      ::open(setup.adapter.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return state.SkipWithError("cannot open the pseudo-terminal");
  termios settings{};
  ::tcgetattr(fd, &settings);
  ::cfmakeraw(&settings);
  ::cfsetspeed(&settings, B115200);
  ::tcsetattr(fd, TCSANOW, &settings);
  for (auto _ : state) {
    for (std::size_t offset = 0;; offset += kBlock) {
      const std::size_t length = std::min(kBlock, kImageSize - offset);
      const std::string_view data(setup.image.data() + offset, length);
      unsigned sum = 0;
      for (unsigned char c : data) sum += c;
      const char header[2] = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
      const char check = static_cast<char>(sum & 0xFF);
      bench::WriteAll(fd, std::string_view(header, 2));
      bench::WriteAll(fd, data);
      bench::WriteAll(fd, std::string_view(&check, 1));
      if (!AwaitDot(fd)) {
        state.SkipWithError("no acknowledgement");
        break;
      }
      if (length < kBlock) break;
    }
    bench::WriteAll(fd, std::string_view("\0\0", 2));
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}

// The transfer as the console and the command line run it.
void BM_FirmwareTransfer(benchmark::State& state) {
  Setup& setup = TheSetup();
  const ProgramState program{.currentPort = 1, .currentSpeed = 115200};
  CMonitorLink monitor(program, nullptr);
  if (monitor.Open() != CMonitorLink::OpenOutcome::Opened) {
    return state.SkipWithError("cannot open the link");
  }
  const auto image = FirmwareImage::Open(setup.dir / "image.bin");
  for (auto _ : state) {
    const TransferReport report = RunFirmwareTransfer(monitor.Link(), monitor.AckEvent(),
                                                      FirmwareVariant::Download, *image, {});
    if (report.outcome != TransferOutcome::Done) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  monitor.Close();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}

pid_t Spawn(const std::vector<std::string>& argv, int in, int out, const fs::path& cwd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Exited(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// XMODEM-1K: sz on the slave, rz on the master of one pair, both raw and blocking. The
// transfer is done when rz has the whole file and exits; sz is then ended: rz flushes its
// line as it quits, which on a pseudo-terminal can swallow its last ACK and leave sz
// waiting for it.
void BM_XmodemOneK(benchmark::State& state) {
  Setup& setup = TheSetup();
  const fs::path received = setup.dir / "xmodem";
  fs::create_directories(received);
  for (auto _ : state) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    for (int fd : {master, slave}) {
      termios settings{};
      ::tcgetattr(fd, &settings);
      ::cfmakeraw(&settings);
      ::cfsetspeed(&settings, B115200);
      ::tcsetattr(fd, TCSANOW, &settings);
    }
    fs::remove(received / "image.bin");
    const pid_t sz = Spawn({"sz", "-X", "-k", "-q", (setup.dir / "image.bin").string()}, slave,
                           slave, setup.dir);
    const pid_t rz = Spawn({"rz", "-X", "-q", "image.bin"}, master, master, received);
    const bool ok = sz > 0 && rz > 0 && Exited(rz);
    if (sz > 0) {
      ::kill(sz, SIGTERM);
      ::waitpid(sz, nullptr, 0);
    }
    ::close(slave);
    ::close(master);
    std::error_code ec;
    if (!ok || fs::file_size(received / "image.bin", ec) < kImageSize) {
      state.SkipWithError("lrzsz (sz/rz) missing or the transfer failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}

BENCHMARK(BM_RawBlocksFloor)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(10);
BENCHMARK(BM_FirmwareTransfer)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(10);
BENCHMARK(BM_XmodemOneK)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunThenPrint(
      argc, argv,
      [](const bench::Timings& timings) {
        if (auto ratio = timings.Ratio("BM_FirmwareTransfer", "BM_RawBlocksFloor")) {
          std::printf("1 MB transfer / raw floor = %.2f (aim: at most 1.2)\n", *ratio);
        }
        if (auto ratio = timings.Ratio("BM_XmodemOneK", "BM_FirmwareTransfer")) {
          std::printf("XMODEM-1K (lrzsz) / 1 MB transfer = %.1f times (aim: at least 100)\n",
                      *ratio);
        }
      },
      {"--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"});
}
