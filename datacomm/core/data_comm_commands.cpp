// SPDX-License-Identifier: MIT
#include "datacomm/core/data_comm_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using Get = std::int32_t (*)(const DataCommSettings&);

// A step carrying one value, with its own reply wait and failure message. `field` names the record
// field as text.
constexpr WriteStep One(const char* format, std::string_view field, Get value,
                        std::chrono::milliseconds wait, std::string_view message) {
  return {format, 1, value, nullptr, wait, message, field};
}
// Two values go into one command, the open and close thresholds, always with the setting wait and
// kCannotWrite.
constexpr WriteStep Two(const char* format, std::string_view fields, Get open, Get close) {
  return {format, 2, open, close, kSettingReplyWait, kCannotWrite, fields};
}
// ATW takes no values and ends both sequences. valueCount 0 makes FormatCommand print the format
// as plain text.
constexpr WriteStep kStore = {"ATW\r", 0, nullptr, nullptr, kShortReplyWait, kNoStoreAnswer, ""};

// Lambdas without captures convert to plain function pointers, so these getters can sit in
// constexpr tables.
constexpr Get kIdleDisconnect = [](const DataCommSettings& s) { return s.idleDisconnect; };
constexpr Get kCallBump = [](const DataCommSettings& s) { return s.callBump; };
constexpr Get kModemBilling = [](const DataCommSettings& s) {
  return s.billingInterval[kGroupModem];
};
constexpr Get kMlOpen = [](const DataCommSettings& s) { return s.openThreshold[kLinkMlppp]; };
constexpr Get kMlClose = [](const DataCommSettings& s) { return s.closeThreshold[kLinkMlppp]; };
constexpr Get kMlOpenTime = [](const DataCommSettings& s) { return s.openMonitorTime[kLinkMlppp]; };
constexpr Get kMlCloseTime = [](const DataCommSettings& s) {
  return s.closeMonitorTime[kLinkMlppp];
};
constexpr Get kTraffic = [](const DataCommSettings& s) { return s.trafficLinkControl; };

// The AODI order: the MLPPP (page 2) and shared settings first, then pages 0 and 1 and
// second-channel-off, then ATW. The thresholds are printed with %.3d, so open 50 and close 7 give
// AT$ATHP=050007.
constexpr WriteStep kAodiSequence[] = {
    One("AT$DISC=%d\r", "idleDisconnect", kIdleDisconnect, kSettingReplyWait, kCannotWrite),
    One("AT$Z=%d\r", "callBump", kCallBump, kSettingReplyWait, kCannotWrite),
    One("AT$MLSCTM=%d\r", "billingInterval[1]", kModemBilling, kSettingReplyWait, kCannotWrite),
    Two("AT$MLTHP=%.3d%.3d\r", "openThreshold[2], closeThreshold[2]", kMlOpen, kMlClose),
    One("AT$MLOND=%d\r", "openMonitorTime[2]", kMlOpenTime, kSettingReplyWait, kCannotWrite),
    One("AT$MLCLD=%d\r", "closeMonitorTime[2]", kMlCloseTime, kSettingReplyWait, kCannotWrite),
    One("AT$MLTPF=%d\r", "trafficLinkControl", kTraffic, kSettingReplyWait, kCannotWrite),
    One(
        "AT$SCTM=%d\r", "billingInterval[0]",
        [](const DataCommSettings& s) { return s.billingInterval[kGroupAodi]; }, kSettingReplyWait,
        kCannotWrite),
    Two(
        "AT$ATHP=%.3d%.3d\r", "openThreshold[0], closeThreshold[0]",
        [](const DataCommSettings& s) { return s.openThreshold[kLinkFirstB]; },
        [](const DataCommSettings& s) { return s.closeThreshold[kLinkFirstB]; }),
    Two(
        "AT$BTHP=%.3d%.3d\r", "openThreshold[1], closeThreshold[1]",
        [](const DataCommSettings& s) { return s.openThreshold[kLinkSecondB]; },
        [](const DataCommSettings& s) { return s.closeThreshold[kLinkSecondB]; }),
    One(
        "AT$AOND=%d\r", "openMonitorTime[0]",
        [](const DataCommSettings& s) { return s.openMonitorTime[kLinkFirstB]; }, kSettingReplyWait,
        kCannotWrite),
    One(
        "AT$BOND=%d\r", "openMonitorTime[1]",
        [](const DataCommSettings& s) { return s.openMonitorTime[kLinkSecondB]; },
        kSettingReplyWait, kCannotWrite),
    One(
        "AT$ACLD=%d\r", "closeMonitorTime[0]",
        [](const DataCommSettings& s) { return s.closeMonitorTime[kLinkFirstB]; },
        kSettingReplyWait, kCannotWrite),
    One(
        "AT$BCLD=%d\r", "closeMonitorTime[1]",
        [](const DataCommSettings& s) { return s.closeMonitorTime[kLinkSecondB]; },
        kSettingReplyWait, kCannotWrite),
    One(
        "AT$HFML=%d\r", "secondChannelOff",
        [](const DataCommSettings& s) { return s.secondChannelOff; }, kSettingReplyWait,
        kCannotWrite),
    kStore,
};

// The first command has the short wait and its own numbered message.
constexpr WriteStep kMlpppSequence[] = {
    One("AT$Z=%d\r", "callBump", kCallBump, kShortReplyWait, kNoFirstAnswer),
    One("AT$MLSCTM=%d\r", "billingInterval[1]", kModemBilling, kSettingReplyWait, kCannotWrite),
    Two("AT$MLTHP=%.3d%.3d\r", "openThreshold[2], closeThreshold[2]", kMlOpen, kMlClose),
    One("AT$MLOND=%d\r", "openMonitorTime[2]", kMlOpenTime, kSettingReplyWait, kCannotWrite),
    One("AT$MLCLD=%d\r", "closeMonitorTime[2]", kMlCloseTime, kSettingReplyWait, kCannotWrite),
    One("AT$MLTPF=%d\r", "trafficLinkControl", kTraffic, kSettingReplyWait, kCannotWrite),
    One("AT$DISC=%d\r", "idleDisconnect", kIdleDisconnect, kSettingReplyWait, kCannotWrite),
    kStore,
};

// Room for the longest command with two full 32-bit numbers.
using CommandBuffer = std::array<char, 64>;

// snprintf returns the length it wanted to write. A negative result gives an empty string, and a
// longer one is cut to what fits, at most 63 characters before the terminator.
std::string Printed(const CommandBuffer& buffer, int length) {
  if (length < 0) return {};
  return std::string(buffer.data(), std::min(static_cast<std::size_t>(length), buffer.size() - 1));
}

}  // namespace

// Any variant other than Aodi gets the MLPPP sequence.
std::span<const WriteStep> WriteSequence(DataCommVariant variant) {
  if (variant == DataCommVariant::Aodi) return kAodiSequence;
  return kMlpppSequence;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// valueCount chooses how many values snprintf takes, and any count above 1 takes two. The format
// is a table entry rather than a literal, so the nonliteral-format warning is off around this
// function.
std::string FormatCommand(const WriteStep& step, const DataCommSettings& settings) {
  CommandBuffer buffer{};
  int length = 0;
  switch (step.valueCount) {
    case 0: length = std::snprintf(buffer.data(), buffer.size(), "%s", step.format); break;
    case 1:
      length = std::snprintf(buffer.data(), buffer.size(), step.format, step.first(settings));
      break;
    default:
      length = std::snprintf(buffer.data(), buffer.size(), step.format, step.first(settings),
                             step.second(settings));
      break;
  }
  return Printed(buffer, length);
}
#pragma GCC diagnostic pop

// settings is taken by value, so the switch is applied without changing the caller's record. With
// the switch off, AT$DISC=0 is sent while the record keeps the chosen time. The output has one
// string per step, in sequence order.
std::vector<std::string> WriteCommands(DataCommVariant variant, DataCommSettings settings,
                                       std::int32_t idleDisconnectOn) {
  if (idleDisconnectOn == 0) settings.idleDisconnect = 0;
  std::vector<std::string> commands;
  for (const WriteStep& step : WriteSequence(variant)) {
    commands.push_back(FormatCommand(step, settings));
  }
  return commands;
}

// tm counts years from 1900 and months from 0. For example, tm_year 126, tm_mon 2 and tm_mday 5
// give AT$DATE=20260305.
std::string ClockDateCommand(const std::tm& t) {
  CommandBuffer buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "AT$DATE=%.4d%.2d%.2d\r",
                                   t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return Printed(buffer, length);
}

// Each field is zero-padded to two digits, so 7:08:09 gives AT$TIME=070809.
std::string ClockTimeCommand(const std::tm& t) {
  CommandBuffer buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "AT$TIME=%.2d%.2d%.2d\r",
                                   t.tm_hour, t.tm_min, t.tm_sec);
  return Printed(buffer, length);
}

// The text for the clock label, without seconds: year, month and day separated by spaces, then
// hours:minutes.
std::string FormatClockText(const std::tm& t) {
  CommandBuffer buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.4d %.2d %.2d, %.2d:%.2d",
                                   t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
  return Printed(buffer, length);
}

// The same fields with seconds, joined by dashes and colons, as in "2026-03-05 07:08:09".
std::string FormatSentClock(const std::tm& t) {
  CommandBuffer buffer{};
  const int length =
      std::snprintf(buffer.data(), buffer.size(), "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", t.tm_year + 1900,
                    t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return Printed(buffer, length);
}

// localtime_r fills this local tm rather than the C library's shared one, so callers on several
// threads do not overwrite each other's result.
std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}
