// SPDX-License-Identifier: MIT
// The link's own commands: reset, read-out, AODI query and the probe of the detection.
#include <string_view>

#include "link/comm_link.h"

namespace {

using namespace std::string_view_literals;

constexpr auto kReadOutCommand = "\rAT$OUTCUR\r\n"sv;
constexpr auto kAodiQueryCommand = "AT$AODI\r\n"sv;
constexpr auto kProbeCommand = "\rAT*MRNIX\r\n"sv;

}  // namespace

// A reply that completed after its wait had given up leaves replyEvent signalled (and
// its text already taken). Without discarding it the next exchange would return at once
// and use the old reply or none: a read-out reported as read with the previous buffer,
// or a probe answered on one port counted for the next candidate.
void CCommLink::StartExchange() {
  std::lock_guard lock(pendingMutex);
  pendingReply.clear();
  probeScanner.Clear();
  replyEvent.Reset();
}

bool CCommLink::Exchange(std::string_view command, std::chrono::milliseconds wait) {
  Write(command.data(), command.size());
  return replyEvent.Wait(wait);
}

void CCommLink::SendReset(const ProgramState& state) {
  SetReceiveMode(kModeDot);
  if (OpenAt(state.currentPort, state.currentSpeed) == 1)
    Write(kResetCommand.data(), kResetCommand.size());
  Close();
}

int CCommLink::ReadOut(const ProgramState& state, std::int32_t mode) {
  SetReceiveMode(mode);
  StartExchange();
  // No reply can come from a port that is not there: waiting out the bound would only make
  // a missing device cost every request its full wait.
  if (OpenAt(state.currentPort, state.currentSpeed) == -1) return 0;
  const bool replied = Exchange(kReadOutCommand, kReadOutWait);
  Close();
  return replied ? 1 : 0;
}

void CCommLink::QueryAodi(std::int32_t& aodiCapable) {
  SetReceiveMode(kModeAodiQuery);
  StartExchange();
  // No answer: the flag keeps its value. The reader stored the answer before it signalled.
  if (Exchange(kAodiQueryCommand, kAodiQueryWait)) aodiCapable = aodiAnswer.load();
}

// The detection empties what the probe collected itself, once, so that text of one
// candidate is searched together with the next; only the stale signal is dropped here.
bool CCommLink::Probe(std::chrono::milliseconds wait) {
  SetReceiveMode(kModeProbe);
  {
    std::lock_guard lock(pendingMutex);
    replyEvent.Reset();
  }
  return Exchange(kProbeCommand, wait);
}
