// SPDX-License-Identifier: MIT
// A local date and time as the clock operations take it.
#pragma once

#include <ctime>

namespace datacommtest {

inline std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

}  // namespace datacommtest
