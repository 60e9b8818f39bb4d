// SPDX-License-Identifier: MIT
// Finding the adapter. Each candidate costs one open, one probe and at most one wait;
// the link is closed again before the next candidate and before returning.
#include "link/detection.h"

#include <array>
#include <chrono>
#include <cstdint>

#include "settings/port_settings.h"
#include "link/comm_link.h"
#include "link/exchange.h"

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

}  // namespace

bool ProbePort(CCommLink& link, const LinkLine& line, std::chrono::milliseconds wait,
               DetectionReport* report, std::int32_t* aodiCapable, DetectionObserver* observer) {
  const auto skipped = [observer] { return observer != nullptr && observer->Skipped(); };
  if (skipped()) return false;
  if (observer != nullptr) observer->Trying(line.port, line.speed);
  LinkSession session(link, line, link.Owner(), kModeProbe);
  const bool answered = session.IsOpen() && link.Probe(wait) && !skipped();
  if (report != nullptr) {
    report->push_back({line.port, line.speed, link.DevicePath(), link.LastOpenFailure(), answered});
  }
  if (answered && aodiCapable != nullptr) link.QueryAodi(*aodiCapable);
  return answered;
}

namespace {

// What one candidate produced without being recognised still counts together with the
// next candidates' text (half an answer on one port, the rest on the next): the probe
// never empties what it collected.
void StartProbing(CCommLink& link) {
  link.SetReceiveMode(kModeProbe);
  link.ClearPendingReply();
}

// The first candidate of the scan that answers (asked the AODI question when a flag is
// given); null when none did.
const Candidate* ScanCandidates(CCommLink& link, DetectionReport* report, std::int32_t* aodiCapable,
                                DetectionObserver* observer) {
  for (const Candidate& candidate : kScanOrder) {
    if (ProbePort(link, LinkLine{candidate.port, candidate.speed, {}}, kCandidateProbeWait, report,
                  aodiCapable, observer)) {
      return &candidate;
    }
  }
  return nullptr;
}

}  // namespace

int DetectAdapter(CCommLink& link, ProgramState& state, DetectionReport* report,
                  DetectionObserver* observer) {
  StartProbing(link);

  if (state.currentPort != 0 && state.currentSpeed != 0) {
    if (ProbePort(link, LineOf(state), kRememberedProbeWait, report, &state.aodiCapable,
                  observer)) {
      return state.currentPort;
    }
    // The remembered speed is given up even if the scan finds nothing.
    state.currentSpeed = kDefaultSpeed;
  }

  const Candidate* found = ScanCandidates(link, report, &state.aodiCapable, observer);
  if (found == nullptr) return 0;
  state.currentSpeed = found->speed;
  return found->port;
}

int ScanForAdapter(CCommLink& link) {
  StartProbing(link);
  const Candidate* found = ScanCandidates(link, nullptr, nullptr, nullptr);
  return found == nullptr ? 0 : found->port;
}
