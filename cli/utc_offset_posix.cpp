// SPDX-License-Identifier: MIT
#include "cli/utc_offset.h"

// Read straight from the field that glibc's localtime fills in; for example, +09:00 gives 32400.
long UtcOffsetSeconds(const std::tm& localTime) { return localTime.tm_gmtoff; }
