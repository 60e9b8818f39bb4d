// SPDX-License-Identifier: MIT
// The Windows serial device against the simulated adapter on COM1 (COM2..COM4 silent),
// under Wine. Usage: serial_port_test <sim log dir>. Exit status 0 when every check holds.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial_port.h"
#include "tests/windows/sim_log.h"

namespace {

// Counts every failed Check across all groups; main turns any nonzero count into exit status 1.
int failures = 0;

// Prints the outcome and carries on, so one run reports every failing check rather than stopping
// at the first.
void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Everything the port receives until `ending` has arrived or 3 s have passed.
std::string ReadUntil(platform::SerialPort& port, const std::string& ending) {
  std::string reply;
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  // Stops as soon as `ending` appears anywhere in the accumulated reply, so bytes after it from
  // the same read are kept; a reply that never holds `ending` is returned as it stands after 3 s.
  while (reply.find(ending) == std::string::npos && Clock::now() < deadline) {
    // A 200 ms wait that ends in anything but Readable just goes round again until the deadline;
    // only a Readable result leads to a read.
    if (port.WaitForInput(milliseconds(200)) != platform::WaitResult::Readable) continue;
    char buffer[256];
    // ReadQueued's return is used as the byte count to append, so a read of zero bytes adds
    // nothing.
    reply.append(buffer, port.ReadQueued(buffer, sizeof buffer));
  }
  return reply;
}

void PortNames() {
  // The check expects 257 to give the same name as 1, and 5 to name TELNET rather than a COM port.
  Check(platform::PortName(1) == "COM1" && platform::PortName(5) == "TELNET" &&
            platform::PortName(257) == "COM1",
        "port names as on Linux");
  Check(platform::ResolvePortPath("COM3") == std::filesystem::path("\\\\.\\COM3"),
        "COM3 is the device \\\\.\\COM3");
  // Each of the four names must resolve to nothing: TELNET, a COM number beyond those expected, a
  // bare "COM" and a relative path.
  Check(!platform::ResolvePortPath("TELNET") && !platform::ResolvePortPath("COM5") &&
            !platform::ResolvePortPath("COM") && !platform::ResolvePortPath("../COM1"),
        "no device for TELNET, COM5 or a malformed name");
}

void Exchange(const char* logDir) {
  platform::SerialPort port;
  Check(port.Open("\\\\.\\COM1", 115200) == platform::OpenResult::Opened, "COM1 opens at 115200");
  // Both log sizes are taken before the probe is written, so the checks below look only at what
  // this exchange adds and not at earlier runs.
  const long rawFrom = SimLogSize(logDir, "received-COM1.bin");
  const long linesFrom = SimLogSize(logDir, "lines.log");
  // The simulator's log is compared byte for byte, so the leading carriage return and the trailing
  // CR LF are part of what must arrive.
  const std::string probe = "\rAT*MRNIX\r\n";
  Check(port.Write(probe.data(), probe.size()) == probe.size(), "the probe is written whole");
  const std::string reply = ReadUntil(port, "OK");
  Check(reply.find("MRNIX") != std::string::npos && reply.find("OK") != std::string::npos,
        "the adapter answers MRNIX ... OK");
  Check(SimLogAppended(logDir, "received-COM1.bin", rawFrom, probe.data(), probe.size()),
        "the simulator received exactly the probe's bytes");
  // lines.log writes control characters escaped, so this string holds a literal backslash followed
  // by r and n.
  Check(SimLogHasLine(logDir, linesFrom, "COM1 115200 AT*MRNIX\\r\\n"),
        "the simulator saw the probe at 115200 bit/s");
  port.Close();
  Check(!port.IsOpen(), "closed");
  // A second Open of the same device succeeds only if Close released it.
  Check(port.Open("\\\\.\\COM1", 115200) == platform::OpenResult::Opened, "COM1 opens again");
}

void Waits() {
  platform::SerialPort port;  // COM2: the simulator keeps it silent
  Check(port.Open("\\\\.\\COM2", 115200) == platform::OpenResult::Opened, "COM2 opens");
  auto start = Clock::now();
  const auto timed = port.WaitForInput(milliseconds(200));
  Check(timed == platform::WaitResult::TimedOut, "a wait on a silent port times out");
  const auto waited = Clock::now() - start;
  // The 190 ms floor leaves room for timer granularity; the 2000 ms ceiling catches a wait that
  // ignores its timeout.
  Check(waited >= milliseconds(190) && waited < milliseconds(2000), "... after about 200 ms");

  start = Clock::now();
  // The 100 ms sleep lets the main thread enter the endless wait before CancelWait arrives; the
  // thread captures `port` by reference, so it is joined before the port can go.
  std::thread canceller([&] {
    std::this_thread::sleep_for(milliseconds(100));
    port.CancelWait();
  });
  const auto result = port.WaitForInput();
  canceller.join();
  Check(result == platform::WaitResult::Cancelled, "CancelWait() ends an endless wait");
  Check(Clock::now() - start < milliseconds(2000), "... at once");
  // Once cancelled, even a timed wait returns Cancelled at once instead of TimedOut.
  Check(port.WaitForInput(milliseconds(50)) == platform::WaitResult::Cancelled,
        "the cancel holds until the next Open()");
  Check(port.Open("\\\\.\\COM2", 115200) == platform::OpenResult::Opened &&
            port.WaitForInput(milliseconds(50)) == platform::WaitResult::TimedOut,
        "Open() re-arms the wait");
}

// Filled by RecordOpen only while it is the open listener.
std::vector<std::string> opened;
void RecordOpen(const std::filesystem::path& path) { opened.push_back(path.string()); }

void Refusals(const char* logDir) {
  using platform::OpenProblem;
  platform::SerialPort port;
  // The listener is set around the first Open only, so `opened` must end up holding exactly one
  // path.
  platform::SetOpenListener(RecordOpen);
  Check(port.Open("\\\\.\\COM9", 115200) == platform::OpenResult::Failed, "a missing port fails");
  Check(port.LastOpenFailure().problem == OpenProblem::NoSuchDevice, "... as no such device");
  Check(opened == std::vector<std::string>{"\\\\.\\COM9"}, "the open listener hears the path");
  // With the listener cleared, the later Opens leave `opened` unchanged.
  platform::SetOpenListener(nullptr);
  // 12345 bit/s is not a standard speed; the device opens but its settings are refused, and the
  // port must not stay open.
  Check(port.Open("\\\\.\\COM2", 12345) == platform::OpenResult::SettingsRefused && !port.IsOpen(),
        "a speed that is not a standard one is refused and the port closed");
  Check(port.LastOpenFailure().problem == OpenProblem::SettingsRefused, "... as refused settings");
  Check(port.Open("\\\\.\\COM2", 115200) == platform::OpenResult::Opened &&
            port.LastOpenFailure().problem == OpenProblem::None,
        "a good open clears the reason");
  // An empty file in the log directory; if it cannot be created, the Open below sees a missing
  // path instead.
  const std::string file = std::string(logDir) + "/not-a-port.txt";
  std::FILE* out = std::fopen(file.c_str(), "w");
  if (out != nullptr) std::fclose(out);
  // The file opens as a file but fails the settings step, reported as SettingsRefused with
  // NotASerialDevice as the reason.
  Check(port.Open(file, 115200) == platform::OpenResult::SettingsRefused &&
            port.LastOpenFailure().problem == OpenProblem::NotASerialDevice,
        "a plain file is not a serial device");
  Check(!platform::MissingPortsDirectory() && !platform::LockHolder("\\\\.\\COM1"),
        "no ports directory and no lock holder on Windows");
  // The refused Open above left the port closed, so every transfer here must move zero bytes.
  char buffer[8];
  Check(port.Write("x", 1) == 0 && port.ReadQueued(buffer, sizeof buffer) == 0 &&
            port.QueuedCount() == 0,
        "a closed port moves nothing");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: serial_port_test <sim log dir>\n");
    // Status 2 for a wrong argument count, apart from 1 for failed checks.
    return 2;
  }
  // Exchange and Refusals both use the log directory; Refusals also writes a file there.
  PortNames();
  Exchange(argv[1]);
  Waits();
  Refusals(argv[1]);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
