// SPDX-License-Identifier: MIT
// The command sequences that write the data-communication settings back, one table per
// variant, and the clock commands. Each settings command ends with CR and is answered
// with "OK" or "ERROR"; "ATW\r" makes the adapter store what it was given.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datacomm/core/data_comm_settings.h"
#include "link/exchange_messages.h"
#include "platform/translatable.h"

struct WriteStep {
  const char* format;  // printf format with zero, one or two "%d"-style conversions
  int valueCount;      // 0, 1 or 2
  std::int32_t (*first)(const DataCommSettings&);
  std::int32_t (*second)(const DataCommSettings&);
  std::chrono::milliseconds wait;  // for the reply
  std::string_view timeoutMessage;
  std::string_view fields;  // the record fields it carries ("" for "ATW")
};

inline constexpr auto kSettingReplyWait = std::chrono::milliseconds(5000);
inline constexpr auto kShortReplyWait = std::chrono::milliseconds(1000);
inline constexpr auto kClockReplyWait = std::chrono::milliseconds(5000);

inline constexpr std::string_view kCannotWrite = "Can not write to TA!.";
inline constexpr std::string_view kNoFirstAnswer = QUORVEL_TEXT("core", "2.TA에 쓸수가 없습니다.");
inline constexpr std::string_view kNoStoreAnswer = QUORVEL_TEXT("core", "7.TA에 쓸수가 없습니다.");
inline constexpr std::string_view kClockPortUnusable = "Port is aleady open, or incorrect!";

// The variant's whole write sequence, in the order it is sent.
std::span<const WriteStep> WriteSequence(DataCommVariant variant);
// The bytes of one step for the given record (no terminating NUL).
std::string FormatCommand(const WriteStep& step, const DataCommSettings& settings);
// Every command of the variant's write for the record and the idle-disconnect box, as
// CDataCommSession::WriteTaData sends them (with the box off, idleDisconnect goes as 0).
std::vector<std::string> WriteCommands(DataCommVariant variant, DataCommSettings settings,
                                       std::int32_t idleDisconnectOn);

// "AT$DATE=YYYYMMDD\r" and "AT$TIME=HHMMSS\r" for a broken-down local time.
std::string ClockDateCommand(const std::tm& localTime);
std::string ClockTimeCommand(const std::tm& localTime);

// The clock field's text, "YYYY MM DD, HH:MM".
std::string FormatClockText(const std::tm& localTime);
// The time a clock setting sent, as the window reports it: "YYYY-MM-DD HH:MM:SS".
std::string FormatSentClock(const std::tm& localTime);
// The computer's local time now.
std::tm LocalTimeNow();
