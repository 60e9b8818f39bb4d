// SPDX-License-Identifier: MIT
// What a user waits for, against the paced simulated adapter (bytes at the wire rate of
// the line's speed, ten bits a byte, no thinking time): each job at 115 200 and
// 230 400 bit/s, five runs, printed as elapsed time, the wire time of the bytes it
// exchanged both ways, and their ratio (median and worst). A wait that the protocol
// itself demands would count as wire time and is named beside its job; the jobs below
// have none (every wait ends at the adapter's reply).
//
// A job made of short exchanges is also compared with its floor, run after it each time:
// the same commands on a plain descriptor, opened and closed as the job does, each reply
// awaited by one thread and none of our code. "floor" is that floor against the wire
// (what this machine's pseudo-terminals, scheduler and the simulator cost), "added" the
// job against its floor (what our code costs): medians of the runs, and the worst added.
//
//   quorvel_bench_paced [--runs N] [--jobs REGEX-free substring]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plain_options.h"
#include "datacomm/core/data_comm_session.h"
#include "link/comm_link.h"
#include "link/detection.h"
#include "monitor/core/firmware_image.h"
#include "monitor/core/firmware_transfer.h"
#include "monitor/core/monitor_link.h"
#include "phone/core/phone_commands.h"
#include "phone/core/phone_page_link.h"
#include "settings/port_settings.h"
#include "settings/registry_key.h"
#include "sim/sim_adapter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kImageSize = 256 * 1024;

struct Context {
  sim::SimAdapter& adapter;
  std::uint32_t rate;
  fs::path dir;
  ProgramState program;  // the port and speed each run starts from
};

struct Job {
  const char* name;
  // Runs the job once; what happens before `start()` is not timed (getting the adapter
  // into the state the job begins from).
  std::function<bool(Context&, const std::function<void()>& start)> run;
  const char* protocolWait;  // the wait the protocol demands, or nullptr
  // Also run its floor after each run: the same exchanges with none of our code.
  bool floor = false;
};

DataCommSettings DataRecord() {
  DataCommSettings s;
  s.idleDisconnect = 2;
  s.billingInterval = {180, 600};
  s.openThreshold = {50, 60, 70};
  s.closeThreshold = {5, 6, 7};
  return s;
}

PhonePortSettings PhoneRecord() {
  PhonePortSettings record;
  record.forwardNumber = "0101234567";
  record.forwardWaitText = "15";
  record.speedDial[3] = "0512345678";
  record.selectiveNumbers[9] = "0319999";
  return record;
}

bool RunProgram(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const bool spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The commands a job wrote, as the adapter received them, one a piece: cut after each
// line end (CR, or CR LF), a bare CR that opens a command kept with it.
std::vector<std::string> CommandsOf(const std::string& received) {
  std::vector<std::string> commands;
  std::string piece;
  for (std::size_t i = 0; i < received.size(); ++i) {
    piece += received[i];
    if (received[i] != '\r') continue;
    if (i + 1 < received.size() && received[i + 1] == '\n') piece += received[++i];
    if (piece != "\r") commands.push_back(std::exchange(piece, {}));
  }
  if (!piece.empty()) commands.push_back(piece);
  return commands;
}

// A reply is whole when it ends a line that has something in it ("\r\nOK\r\n").
bool ReplyEnded(const std::string& reply) {
  return reply.size() > 2 && reply.ends_with("\r\n") &&
         reply.find_first_not_of("\r\n") != std::string::npos;
}

// The floor on this machine at this moment: the same exchanges as the job's run, on a
// plain descriptor opened and closed as the job opens and closes its port, each command
// written whole and its reply awaited by one thread, none of the program's code in the way.
std::optional<double> FloorOf(const std::vector<std::string>& commands, const Context& c) {
  const Clock::time_point started = Clock::now();
  const int fd = ::open(c.adapter.SlavePath("COM1").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::cfsetspeed(&tio, c.rate == 230400 ? B230400 : B115200);
  ::tcsetattr(fd, TCSANOW, &tio);
  bool ok = true;
  for (const std::string& command : commands) {
    if (::write(fd, command.data(), command.size()) != static_cast<ssize_t>(command.size())) {
      ok = false;
      break;
    }
    std::string reply;
    while (ok && !ReplyEnded(reply)) {
      pollfd in{fd, POLLIN, 0};
      char buffer[4096];
      const ssize_t n = ::poll(&in, 1, 2000) > 0 ? ::read(fd, buffer, sizeof buffer) : -1;
      if (n <= 0)
        ok = false;
      else
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    if (!ok) break;
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return std::chrono::duration<double>(Clock::now() - started).count();
}

bool Transfer(Context& c, const std::function<void()>& start, FirmwareVariant variant) {
  CMonitorLink monitor(c.program, nullptr);
  if (monitor.Open() != CMonitorLink::OpenOutcome::Opened) return false;
  c.adapter.Announce(variant == FirmwareVariant::Download ? "Download" : "C_Download");
  std::this_thread::sleep_for(100ms);  // the announcement line reaches the console
  const auto image = FirmwareImage::Open(c.dir / "image.bin");
  if (!image) return false;
  start();
  const TransferReport report =
      RunFirmwareTransfer(monitor.Link(), monitor.AckEvent(), variant, *image, {});
  monitor.Close();
  return report.outcome == TransferOutcome::Done && report.bytesAcknowledged == kImageSize;
}

const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs = {
      {"detection, remembered port",
       [](Context& c, const auto& start) {
         CCommLink link;
         start();
         return DetectAdapter(link, c.program) == 1;
       },
       nullptr, true},
      {"data-communication read-out",
       [](Context& c, const auto& start) {
         CDataCommSession session(c.program, DataCommVariant::Aodi);
         DataCommSettings settings;
         std::int32_t on = 0;
         start();
         return session.ReadTaData(settings, on);
       },
       nullptr},
      {"AODI write (16 commands)",
       [](Context& c, const auto& start) {
         CDataCommSession session(c.program, DataCommVariant::Aodi);
         DataCommSettings settings = DataRecord();
         start();
         return session.WriteTaData(settings, 1) == 1;
       },
       nullptr, true},
      {"ML-PPP write (8 commands)",
       [](Context& c, const auto& start) {
         CDataCommSession session(c.program, DataCommVariant::Mlppp);
         DataCommSettings settings = DataRecord();
         start();
         return session.WriteTaData(settings, 1) == 1;
       },
       nullptr, true},
      {"telephone port read-out",
       [](Context& c, const auto& start) {
         CPhonePageLink page(c.program);
         start();
         return page.ReadPortSettings();
       },
       nullptr},
      {"telephone port write (41 lines)",
       [](Context& c, const auto& start) {
         CPhonePageLink page(c.program);
         const PhonePortSettings record = PhoneRecord();
         start();
         return page.WritePortSettings(2, record, 0);
       },
       nullptr, true},
      {"backup (quorvel-cli)",
       [](Context& c, const auto& start) {
         start();
         return RunProgram({QUORVEL_CLI_PROGRAM, "backup", (c.dir / "backup.json").string()});
       },
       nullptr},
      {"restore (quorvel-cli)",
       [](Context& c, const auto& start) {
         start();
         return RunProgram({QUORVEL_CLI_PROGRAM, "restore", (c.dir / "backup.json").string()});
       },
       nullptr},
      {"firmware 256 KB, Download",
       [](Context& c, const auto& start) { return Transfer(c, start, FirmwareVariant::Download); },
       nullptr},
      {"firmware 256 KB, C_Download",
       [](Context& c, const auto& start) { return Transfer(c, start, FirmwareVariant::CDownload); },
       nullptr},
  };
  return jobs;
}

struct Run {
  double elapsed = 0;  // s
  double wire = 0;     // s
  double floor = 0;    // s, the same exchanges without our code (0: not measured)
  double Ratio() const { return wire > 0 ? elapsed / wire : 0; }
  double FloorRatio() const { return wire > 0 ? floor / wire : 0; }
  double Added() const { return floor > 0 ? elapsed / floor : 0; }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::uint64_t ReceivedByAdapter(const sim::SimAdapter& adapter) {
  std::uint64_t total = 0;
  for (const char* port : {"COM1", "COM2", "COM3", "COM4", "TELNET"}) {
    total += adapter.RawBytes(port).size();
  }
  return total;
}

std::optional<Run> RunOnce(const Job& job, Context& c) {
  // A quiet line before each run: nothing left of the last one still crossing.
  std::this_thread::sleep_for(300ms);
  c.adapter.ClearLog();
  Clock::time_point started{};
  std::uint64_t sentBefore = 0;
  const auto start = [&] {
    c.adapter.ClearLog();
    sentBefore = c.adapter.SentBytes("COM1");
    started = Clock::now();
  };
  if (!job.run(c, start)) return std::nullopt;
  Run run;
  run.elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  const std::uint64_t bytes =
      ReceivedByAdapter(c.adapter) + c.adapter.SentBytes("COM1") - sentBefore;
  run.wire = static_cast<double>(bytes) * 10.0 / c.rate;
  if (job.floor) {
    const std::vector<std::string> commands = CommandsOf(c.adapter.RawBytes("COM1"));
    std::this_thread::sleep_for(300ms);
    const std::optional<double> floor = FloorOf(commands, c);
    if (!floor) return std::nullopt;
    run.floor = *floor;
  }
  return run;
}

void WriteImage(const fs::path& path) {
  std::mt19937 random(1);
  std::string image(kImageSize, '\0');
  for (char& c : image) c = static_cast<char>(random() & 0xFF);
  std::ofstream(path, std::ios::binary)
      .write(image.data(), static_cast<std::streamsize>(image.size()));
}

constexpr const char* kUsage =
    "usage: quorvel_bench_paced [--runs N] [--jobs TEXT]\n"
    "  Runs each job N times (5) at 115200 and 230400 bit/s against the paced simulated\n"
    "  adapter and prints elapsed time, wire time and their ratio; --jobs keeps only the\n"
    "  jobs whose name contains TEXT (\"write\", \"firmware\", \"detection\", ...).\n";

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string only;
  if (const auto exitCode = bench::ParseOptions(
          argc, argv, "quorvel_bench_paced", kUsage,
          {{"--runs", [&](const char* value) { runs = std::max(1, std::atoi(value)); }},
           {"--jobs", [&](const char* value) { only = value; }}})) {
    return *exitCode;
  }
  std::string pattern = (fs::temp_directory_path() / "quorvel-paced-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  fs::create_directories(dir / "registry");
  ::setenv("QUORVEL_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  WriteImage(dir / "image.bin");

  sim::Options options;
  options.paced = true;
  options.speeds = {115200, 230400};
  sim::SimAdapter adapter(options, dir / "ports");
  if (!adapter.Start()) {
    std::fprintf(stderr, "cannot start the simulated adapter\n");
    return 1;
  }
  ::setenv("QUORVEL_PORTS_DIR", adapter.PortsDir().c_str(), 1);

  std::printf("paced simulated adapter, --think 0, %d runs a job; times in ms\n", runs);
  std::printf("%-34s %7s %9s %9s %7s %7s %7s %7s %7s  %s\n", "job", "bit/s", "elapsed", "wire",
              "ratio", "worst", "floor", "added", "worst", "protocol wait counted as wire time");
  int failures = 0;
  for (std::uint32_t rate : {115200u, 230400u}) {
    const ProgramState remembered{.currentPort = 1,
                                  .currentSpeed = static_cast<std::int32_t>(rate)};
    {
      CRegistryKey key;  // what the command line starts from
      SavePortSettings(key, remembered);
    }
    Context context{adapter, rate, dir, remembered};
    for (const Job& job : Jobs()) {
      if (!only.empty() && std::string(job.name).find(only) == std::string::npos) continue;
      std::vector<Run> done;
      for (int i = 0; i < runs; ++i) {
        context.program = remembered;
        if (auto run = RunOnce(job, context)) done.push_back(*run);
      }
      if (done.size() != static_cast<std::size_t>(runs)) {
        std::printf("%-34s %7u  FAILED (%zu of %d runs)\n", job.name, rate, done.size(), runs);
        ++failures;
        continue;
      }
      std::sort(done.begin(), done.end(),
                [](const Run& a, const Run& b) { return a.Ratio() < b.Ratio(); });
      const Run& median = done[done.size() / 2];
      std::string floor = "      -       -       -";
      if (job.floor) {
        std::vector<double> floors;
        std::vector<double> added;
        for (const Run& run : done) {
          floors.push_back(run.FloorRatio());
          added.push_back(run.Added());
        }
        char text[64];
        std::snprintf(text, sizeof text, "%7.3f %7.3f %7.3f", Median(floors), Median(added),
                      *std::max_element(added.begin(), added.end()));
        floor = text;
      }
      std::printf("%-34s %7u %9.1f %9.1f %7.3f %7.3f %s  %s\n", job.name, rate,
                  median.elapsed * 1e3, median.wire * 1e3, median.Ratio(), done.back().Ratio(),
                  floor.c_str(), job.protocolWait ? job.protocolWait : "none");
      std::fflush(stdout);
    }
  }
  adapter.Stop();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return failures == 0 ? 0 : 1;
}
