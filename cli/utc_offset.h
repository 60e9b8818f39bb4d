// SPDX-License-Identifier: MIT
// The offset from UTC of a local time, in seconds east: glibc keeps it in the broken-down
// time itself, Windows does not. utc_offset_posix.cpp and utc_offset_win32.cpp.
#pragma once

#include <ctime>

long UtcOffsetSeconds(const std::tm& localTime);
