// SPDX-License-Identifier: MIT
// --port and --speed: the port (and speed) named on the command line, opened without the
// search and remembered nowhere. A loader that answers nothing but its console can only be
// reached this way. The settings commands still ask the adapter once before writing.
#include <cctype>
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "cli/locale_text.h"
#include "cli/shown_text.h"
#include "link/comm_link.h"
#include "link/detection.h"
#include "link/exchange.h"
#include "platform/notifier.h"
#include "platform/serial_port.h"
#include "settings/port_settings.h"
#include "settings/registry_key.h"

namespace {

// A device path rides on this port number; what the ports directory says of it is ignored.
constexpr std::int32_t kPathPortNumber = 1;

// Several spellings give one rate: "56K" and "57600" both give 57600.
struct SpeedName {
  std::string_view text;
  std::int32_t bitsPerSecond;
};
constexpr SpeedName kSpeedNames[] = {
    {"9600", 9600},     {"19200", 19200}, {"38400", 38400}, {"57600", 57600}, {"115200", 115200},
    {"230400", 230400}, {"56K", 57600},   {"112K", 115200}, {"230K", 230400},
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<std::int32_t> ParseLineSpeed(std::string_view text) {
  // Upper-cased first, so "112k" matches "112K"; any other text, including padded text, gives
  // nothing.
  const std::string upper = Upper(std::string(text));
  for (const SpeedName& name : kSpeedNames) {
    if (name.text == upper) return name.bitsPerSecond;
  }
  return std::nullopt;
}

int ParseNamedPort(const std::optional<std::string>& port, const std::optional<std::string>& speed,
                   NamedPort& named) {
  // Cleared first, so fields from an earlier call never survive an early return.
  named = {};
  // Speed is checked before port, so a bad speed is reported even when the port is also bad.
  if (speed) {
    named.speed = ParseLineSpeed(*speed);
    if (!named.speed) {
      return UsageError("bad --speed '" + *speed +
                        "' (9600, 19200, 38400, 57600, 115200, 230400, 56K, 112K, 230K)");
    }
  }
  if (!port) return kExitOk;
  const std::string upper = Upper(*port);
  if (const auto number = platform::ComPortNumber(upper)) {
    named.port = static_cast<std::int32_t>(*number);
    named.label = upper;
  } else if (upper == "TELNET") {
    // TELNET takes number 5, the one after COM1..COM4.
    named.port = 5;
    named.label = upper;
  } else if (port->starts_with("/")) {
    if (platform::IsOwnTerminal(*port))
      return UsageError(OwnTerminalText("--port '" + *port + "'"));
    named.port = kPathPortNumber;
    named.device = *port;
    named.label = *port;
  } else {
    return UsageError("bad --port '" + *port + "' (COM1..COM4, TELNET or a /dev path)");
  }
  return kExitOk;
}

std::string OwnTerminalText(const std::string& what) {
  return what + " is this program's own terminal, not a port";
}

int RefuseOwnTerminalEntry(const std::string& portName) {
  const auto path = platform::ResolvePortPath(portName);
  // A name that resolves to nothing passes; only a path that is this program's own terminal is
  // refused.
  if (!path || !platform::IsOwnTerminal(*path)) return kExitOk;
  return UsageError(OwnTerminalText(portName + " (" + path->string() + ")"));
}

int StartOnNamedPort(ProgramState& state, const NamedPort& named, bool askAdapter) {
  // The ports directory only matters when no device path was given.
  if (!named.device) {
    if (const auto missing = platform::MissingPortsDirectory()) {
      return UsageError(MissingPortsDirectoryText(missing->string()));
    }
  }
  // The half not named comes from what is remembered; nothing is stored afterwards.
  CRegistryKey key;
  // Remembered port and speed are loaded, then each named half overrides its own. The key is never
  // written back.
  LoadPortSettings(key, state);
  if (named.port) state.currentPort = *named.port;
  if (named.speed) state.currentSpeed = *named.speed;
  // Zero means neither the store nor --port gave a port.
  if (state.currentPort == 0) return UsageError("no port is remembered: name one with --port");
  if (!named.device) {
    if (const int own =
            RefuseOwnTerminalEntry(platform::PortName(static_cast<unsigned>(state.currentPort)));
        own != kExitOk) {
      return own;
    }
  }
  if (named.device) state.portDevice = *named.device;
  // Commands such as console and flash return here without the probe.
  if (!askAdapter) return kExitOk;

  CCommLink link;
  link.SetReceiveMode(kModeProbe);
  link.ClearPendingReply();
  DetectionReport report;
  if (ProbePort(link, LineOf(state), kRememberedProbeWait, &report, &state.aodiCapable)) {
    return kExitOk;
  }
  // A single port was tried, so the report holds one candidate.
  const CandidateResult& tried = report.front();
  platform::Warn("MODEM이 꺼있거나 찾을수가 없습니다.");
  const std::string label =
      named.device ? *named.device : platform::PortName(static_cast<unsigned>(state.currentPort));
  // A port that opened but stayed silent has no open problem, and the message gives the speed
  // instead, e.g. "no answer at 115200 bit/s".
  const std::string why = tried.failure.problem == platform::OpenProblem::None
                              ? "no answer at " + std::to_string(state.currentSpeed) + " bit/s"
                              : ProblemText(tried);
  std::fprintf(stderr, "  %s\n", TextForTerminal(ShownText(label + ": " + why)).c_str());
  return kExitFailed;
}
