// SPDX-License-Identifier: MIT
// ProgramState: the few values the whole program shares, in one object instead of
// globals. The shell owns it (the Qt application object; the command line's main) and
// hands it down by reference to the windows, sessions and commands that read or change
// it, so every window sees one port and one speed, and a test sets up its own.
// User-interface thread only: the link's reader never touches it.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::int32_t kDefaultSpeed = 115200;

struct ProgramState {
  // COM port of the adapter (1..4; 0 = none chosen or not found; above 4 = TELNET).
  std::int32_t currentPort = 0;
  // Line speed in bit/s.
  std::int32_t currentSpeed = kDefaultSpeed;
  // 1 when the adapter accepted the AODI query: the detection sets it, and it chooses
  // which data-communication window opens and which settings a document holds.
  std::int32_t aodiCapable = 0;
  // The telephone port (1 or 2; 0 at program start) on whose tab the telephone window
  // opens.
  std::int32_t selectedPhonePort = 0;
  // A device the command line named for currentPort (--port /dev/PATH), opened instead of
  // the one the port's name leads to; empty in the program, which names none.
  std::string portDevice{};
};
