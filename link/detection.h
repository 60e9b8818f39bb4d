// SPDX-License-Identifier: MIT
// Finding the adapter: the remembered port and speed first, then COM1..COM4 at 115200
// and at 230400 bit/s, each with the probe; the AODI question on the link that answered.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/exchange.h"
#include "platform/serial_port.h"

class CCommLink;
struct ProgramState;

// What happened at one candidate: the open's failure, or (opened) whether it answered.
struct CandidateResult {
  std::int32_t port = 0;
  std::int32_t speed = 0;
  std::string path;               // the device tried; "" when the name leads to none
  platform::OpenFailure failure;  // problem None: opened and probed
  bool answered = false;
};
using DetectionReport = std::vector<CandidateResult>;

// Watches a search as it goes: told of each candidate before it is opened, and asked
// whether the user has given up the search.
class DetectionObserver {
 public:
  virtual ~DetectionObserver() = default;
  virtual void Trying(std::int32_t port, std::int32_t speed) = 0;
  // Once true, no further candidate is opened and an answer still coming counts as none:
  // the search ends as if no adapter had answered.
  virtual bool Skipped() const = 0;
};

inline constexpr auto kRememberedProbeWait = std::chrono::milliseconds(2000);
inline constexpr auto kCandidateProbeWait = std::chrono::milliseconds(1500);

// Uses and updates the state's currentSpeed and aodiCapable (not currentPort); returns
// the port found or 0. With a report, every candidate tried is added to it in order.
int DetectAdapter(CCommLink& link, ProgramState& state, DetectionReport* report = nullptr,
                  DetectionObserver* observer = nullptr);

// One line per port tried, saying why nothing was found there ("COM2 (/dev/ttyS1): no
// such device"); a missing ports directory first. For the not-found warning's details.
std::vector<std::string> DescribeDetection(const DetectionReport& report);
// Why one candidate was not the adapter: "no such device", "permission denied (...)".
std::string ProblemText(const CandidateResult& result);
// The line for a ports directory that was named but is not there.
std::string MissingPortsDirectoryText(const std::string& directory);

// One candidate: opens the link on `line` in receive mode 5, probes, and when
// the adapter answered and `aodiCapable` is given, asks the AODI question into it; closed
// again on return. With a report, the candidate is added to it. True when it answered.
// With an observer, it is told first, and once it skips nothing is opened and an answer
// counts as none. The caller empties what the probe collected before its first candidate.
bool ProbePort(CCommLink& link, const LinkLine& line, std::chrono::milliseconds wait,
               DetectionReport* report, std::int32_t* aodiCapable,
               DetectionObserver* observer = nullptr);

// The scan alone: no remembered try, no AODI query, nothing stored. Port found or 0.
int ScanForAdapter(CCommLink& link);
