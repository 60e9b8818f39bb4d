// SPDX-License-Identifier: MIT
// One probe exchange through the link (CCommLink::Probe) against the raw Win32 round trip
// on the same port and adapter: WriteFile, then a blocking one-byte ReadFile (no driver
// time-outs, which under Wine add their own delay) and ReadFile of what is queued, until
// "OK". Prints medians;
// a measurement, not a pass/fail check. Usage: round_trip [rounds]
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/comm_link.h"

namespace {

using Clock = std::chrono::steady_clock;
// Only sizeof kProbe - 1 bytes are sent, leaving out the terminating NUL.
constexpr char kProbe[] = "\rAT*MRNIX\r\n";

struct Figures {
  double median = 0, p90 = 0;
  int failed = 0;
};

// The vector is taken by value and sorted. For an even count the median is the upper middle: with
// 200 values it is index 100, and p90 is index 180. An empty vector leaves both at zero.
Figures Summarise(std::vector<double> ms, int failed) {
  Figures f;
  f.failed = failed;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.median = ms[ms.size() / 2];
  f.p90 = ms[ms.size() * 9 / 10];
  return f;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Figures Raw(int rounds) {
  // COM1 is opened exclusively (share mode 0) and set to 115200 bit/s, 8N1, with DTR and RTS off.
  HANDLE port = CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  // If the port cannot be opened, every round is counted as failed.
  if (port == INVALID_HANDLE_VALUE) return {0, 0, rounds};
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(port, &dcb);
  dcb.BaudRate = 115200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  SetCommState(port, &dcb);
  COMMTIMEOUTS timeouts{};
  // Zeroed COMMTIMEOUTS mean no time-outs, so a ReadFile waits until all the bytes it asked for
  // have arrived.
  SetCommTimeouts(port, &timeouts);
  PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);

  std::vector<double> ms;
  int failed = 0;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    DWORD moved = 0;
    WriteFile(port, kProbe, sizeof kProbe - 1, &moved, nullptr);
    std::string reply;
    char buffer[256];
    // The 1500 ms limit is checked only between reads, since each one-byte ReadFile blocks until a
    // byte comes.
    while (reply.find("OK") == std::string::npos && Since(start) < 1500) {
      if (!ReadFile(port, buffer, 1, &moved, nullptr) || moved != 1) break;
      reply.append(buffer, 1);
      DWORD errors = 0;
      COMSTAT status{};
      // After the first byte wakes the loop, ClearCommError's cbInQue gives how many more bytes
      // are already queued. Up to 256 of them are read, which returns without waiting.
      if (!ClearCommError(port, &errors, &status)) break;
      const DWORD queued = std::min<DWORD>(status.cbInQue, sizeof buffer);
      if (queued > 0 && ReadFile(port, buffer, queued, &moved, nullptr))
        reply.append(buffer, moved);
    }
    if (reply.find("OK") == std::string::npos) {
      ++failed;
    } else {
      ms.push_back(Since(start));
    }
  }
  CloseHandle(port);
  return Summarise(std::move(ms), failed);
}

Figures Link(int rounds) {
  CCommLink link;
  link.Configure(1, 115200);
  if (link.Open() != 1) return {0, 0, rounds};
  std::vector<double> ms;
  int failed = 0;
  for (int i = 0; i < rounds; ++i) {
    // Leftover reply bytes are discarded before the clock starts, so a late answer from the
    // previous round is not timed as this one.
    link.ClearPendingReply();
    const auto start = Clock::now();
    if (link.Probe(std::chrono::milliseconds(1500))) {
      ms.push_back(Since(start));
    } else {
      ++failed;
    }
  }
  link.Close();
  return Summarise(std::move(ms), failed);
}

void Print(const char* what, const Figures& f) {
  std::printf("%-34s median %.3f ms, p90 %.3f ms, %d failed\n", what, f.median, f.p90, f.failed);
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric or negative argument makes atoi give 0 or less, which std::max raises to 1.
  // Without an argument, 200 rounds are run.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::printf("%d probe exchanges on COM1 at 115200 bit/s\n", rounds);
  const Figures raw = Raw(rounds);
  const Figures link = Link(rounds);
  Print("raw Win32 WriteFile/ReadFile:", raw);
  Print("CCommLink::Probe (reader thread):", link);
  // The exit code is 1 if any round failed in either measurement.
  return raw.failed == 0 && link.failed == 0 ? 0 : 1;
}
