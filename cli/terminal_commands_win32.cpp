// SPDX-License-Identifier: MIT
// console and flash in the Windows build: both take over this terminal (raw mode, waiting
// on the keyboard and the port at once), which is written for POSIX terminals only. They
// refuse before anything is detected, so no port is touched. ports too: Windows has no
// ports directory, its COM names are the devices themselves.
#include "cli/cli.h"

namespace {

int NotOnWindows(const char* command) {
  return UsageError(std::string(command) +
                    " is not available on Windows; use quorvel-cli on Linux for it");
}

}  // namespace

int CheckConsoleArgs(const Args&) { return NotOnWindows("console"); }
int CheckFlashArgs(const Args&) { return NotOnWindows("flash"); }
int RunConsole(ProgramState&, const Args&, const CliOptions&) { return NotOnWindows("console"); }
int RunFlash(ProgramState&, const Args&, const CliOptions&) { return NotOnWindows("flash"); }
int CheckPortsArgs(const Args&) { return NotOnWindows("ports"); }
int RunPorts(ProgramState&, const Args&, const CliOptions&) { return NotOnWindows("ports"); }
