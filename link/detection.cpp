// SPDX-License-Identifier: MIT
// Finding the adapter. Each candidate costs one open, one probe and at most one wait;
// the link is closed again before the next candidate and before returning.
#include "link/detection.h"

#include <array>
#include <chrono>
#include <cstdint>

#include "settings/port_settings.h"
#include "link/comm_link.h"

namespace {

struct Candidate {
  std::int32_t port;
  std::int32_t speed;
};

// Speed outer, port inner. 57600 bit/s is never scanned: only a remembered speed uses it.
constexpr std::array<Candidate, 8> kScanOrder{{
    {1, 115200},
    {2, 115200},
    {3, 115200},
    {4, 115200},
    {1, 230400},
    {2, 230400},
    {3, 230400},
    {4, 230400},
}};

struct Watchers {
  DetectionReport* report;
  DetectionObserver* observer;
  bool Skipped() const { return observer != nullptr && observer->Skipped(); }
};

// Opens the link on one port and speed and probes it. True when the adapter answered;
// the link is then still open for the AODI question. Otherwise it is closed again.
bool ProbeCandidate(CCommLink& link, std::int32_t port, std::int32_t speed,
                    std::chrono::milliseconds wait, const Watchers& watchers) {
  if (watchers.Skipped()) return false;
  if (watchers.observer != nullptr) watchers.observer->Trying(port, speed);
  DetectionReport* report = watchers.report;
  const bool opened = link.OpenAt(port, speed) == 1;
  const bool answered = opened && link.Probe(wait) && !watchers.Skipped();
  if (report != nullptr) {
    report->push_back({port, speed, link.DevicePath(), link.LastOpenFailure(), answered});
  }
  if (!answered) {
    link.Close();
    return false;
  }
  return true;
}

// What one candidate produced without being recognised still counts together with the
// next candidates' text (half an answer on one port, the rest on the next): the probe
// never empties what it collected.
void StartProbing(CCommLink& link) {
  link.SetReceiveMode(kModeProbe);
  link.ClearPendingReply();
}

// The first candidate of the scan that answers, its link still open; null when none did.
const Candidate* ScanCandidates(CCommLink& link, const Watchers& watchers) {
  for (const Candidate& candidate : kScanOrder) {
    if (ProbeCandidate(link, candidate.port, candidate.speed, kCandidateProbeWait, watchers)) {
      return &candidate;
    }
  }
  return nullptr;
}

}  // namespace

int DetectAdapter(CCommLink& link, ProgramState& state, DetectionReport* report,
                  DetectionObserver* observer) {
  StartProbing(link);
  const Watchers watchers{report, observer};

  if (state.currentPort != 0 && state.currentSpeed != 0) {
    if (ProbeCandidate(link, state.currentPort, state.currentSpeed, kRememberedProbeWait,
                       watchers)) {
      link.QueryAodi(state.aodiCapable);
      link.Close();
      return state.currentPort;
    }
    // The remembered speed is given up even if the scan finds nothing.
    state.currentSpeed = kDefaultSpeed;
  }

  const Candidate* found = ScanCandidates(link, watchers);
  if (found == nullptr) return 0;
  state.currentSpeed = found->speed;
  link.QueryAodi(state.aodiCapable);
  link.Close();
  return found->port;
}

int ScanForAdapter(CCommLink& link) {
  StartProbing(link);
  const Candidate* found = ScanCandidates(link, {nullptr, nullptr});
  if (found == nullptr) return 0;
  link.Close();
  return found->port;
}
