// SPDX-License-Identifier: MIT
// The program's start-up, without the window: settings, detection, settings again. When
// nothing answered, the warning is followed by one line per port saying why.
#include <cstdio>
#include <string>

#include "settings/port_settings.h"
#include "settings/registry_key.h"
#include "cli/cli.h"
#include "cli/locale_text.h"
#include "cli/shown_text.h"
#include "link/comm_link.h"
#include "link/detection.h"
#include "platform/notifier.h"
#include "platform/serial_port.h"

int StartAsProgram(ProgramState& state, const NamedPort& named) {
  if (named.Given()) return StartOnNamedPort(state, named, true);
  // A typo in the directory must not send probes to the real ports behind /dev/ttyS*.
  if (const auto missing = platform::MissingPortsDirectory()) {
    return UsageError(MissingPortsDirectoryText(missing->string()));
  }
  // The search would make the user's own terminal raw and type the probe on it.
  for (unsigned number = 1; number <= 5; ++number) {
    if (const int own = RefuseOwnTerminalEntry(platform::PortName(number)); own != kExitOk)
      return own;
  }
  CRegistryKey key;
  LoadPortSettings(key, state);
  CCommLink link;
  DetectionReport report;
  state.currentPort = DetectAdapter(link, state, &report);
  // Stored whatever the outcome, so that a run that found nothing scans at once next time.
  SavePortSettings(key, state);
  if (state.currentPort == 0) {
    platform::Warn("MODEM이 꺼있거나 찾을수가 없습니다.");
    for (const std::string& line : DescribeDetection(report)) {
      // A link target is anybody's text: shown, never obeyed.
      std::fprintf(stderr, "  %s\n", TextForTerminal(ShownText(line)).c_str());
    }
    return kExitFailed;
  }
  return kExitOk;
}
