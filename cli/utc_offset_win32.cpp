// SPDX-License-Identifier: MIT
// Windows' tm has no offset and its strftime("%z") gives a zone name, not "+0900": the
// offset is the local clock reading taken as UTC minus the moment it stands for.
#include <chrono>

#include "cli/utc_offset.h"

long UtcOffsetSeconds(const std::tm& localTime) {
  std::tm copy = localTime;
  const std::time_t moment = std::mktime(&copy);
  if (moment == static_cast<std::time_t>(-1)) return 0;
  using namespace std::chrono;
  const sys_days day = year(copy.tm_year + 1900) / month(copy.tm_mon + 1) / copy.tm_mday;
  const sys_seconds asUtc = day + hours(copy.tm_hour) + minutes(copy.tm_min) + seconds(copy.tm_sec);
  return static_cast<long>(asUtc.time_since_epoch().count() - moment);
}
