// SPDX-License-Identifier: MIT
#include "datacomm/core/data_comm_parse.h"

#include <span>

#include "datacomm/core/read_out.h"

namespace {

// A key fills either one field or, for a threshold key, both thresholds of a link page.
struct ParseKey {
  // The text searched for; FindKeyValue only accepts it where it is followed directly by '='.
  std::string_view key;
  // Returns the record field that a plain key writes. A null pointer marks a threshold key, and
  // ParseTaData then splits its number into openThreshold and closeThreshold of thresholdPage.
  std::int32_t& (*field)(DataCommSettings&);
  // The link-array index (kLinkFirstB, kLinkSecondB or kLinkMlppp) for a threshold key. A plain
  // key stores kNoPage here, and it is never read because field is set.
  std::size_t thresholdPage;
};

// Lies above every link index (0 to 2). Only Field entries store it.
constexpr std::size_t kNoPage = 99;

constexpr ParseKey Field(std::string_view key, std::int32_t& (*field)(DataCommSettings&)) {
  return {key, field, kNoPage};
}
constexpr ParseKey Thresholds(std::string_view key, std::size_t page) {
  return {key, nullptr, page};
}

// Keys for the AODI variant, covering every field of the record. These are the ML-PPP keys plus
// both B-channel pages, the AODI billing interval and AT$HFML. No two keys write the same field,
// so each found key sets its own field once.
constexpr ParseKey kAodiKeys[] = {
    Field("AT$Z", [](DataCommSettings& s) -> std::int32_t& { return s.callBump; }),
    Field("AT$MLSCTM",
          [](DataCommSettings& s) -> std::int32_t& { return s.billingInterval[kGroupModem]; }),
    Thresholds("AT$MLTHP", kLinkMlppp),
    Field("AT$MLOND",
          [](DataCommSettings& s) -> std::int32_t& { return s.openMonitorTime[kLinkMlppp]; }),
    Field("AT$MLCLD",
          [](DataCommSettings& s) -> std::int32_t& { return s.closeMonitorTime[kLinkMlppp]; }),
    Field("AT$MLTPF", [](DataCommSettings& s) -> std::int32_t& { return s.trafficLinkControl; }),
    Field("AT$DISC", [](DataCommSettings& s) -> std::int32_t& { return s.idleDisconnect; }),
    Field("AT$SCTM",
          [](DataCommSettings& s) -> std::int32_t& { return s.billingInterval[kGroupAodi]; }),
    Thresholds("AT$ATHP", kLinkFirstB),
    Thresholds("AT$BTHP", kLinkSecondB),
    Field("AT$AOND",
          [](DataCommSettings& s) -> std::int32_t& { return s.openMonitorTime[kLinkFirstB]; }),
    Field("AT$BOND",
          [](DataCommSettings& s) -> std::int32_t& { return s.openMonitorTime[kLinkSecondB]; }),
    Field("AT$ACLD",
          [](DataCommSettings& s) -> std::int32_t& { return s.closeMonitorTime[kLinkFirstB]; }),
    Field("AT$BCLD",
          [](DataCommSettings& s) -> std::int32_t& { return s.closeMonitorTime[kLinkSecondB]; }),
    Field("AT$HFML", [](DataCommSettings& s) -> std::int32_t& { return s.secondChannelOff; }),
};

// Keys for the ML-PPP variant. They fill only page kLinkMlppp, the modem billing interval,
// callBump, trafficLinkControl and idleDisconnect. Every other field keeps the value it had.
constexpr ParseKey kMlpppKeys[] = {
    Field("AT$Z", [](DataCommSettings& s) -> std::int32_t& { return s.callBump; }),
    Thresholds("AT$MLTHP", kLinkMlppp),
    Field("AT$MLOND",
          [](DataCommSettings& s) -> std::int32_t& { return s.openMonitorTime[kLinkMlppp]; }),
    Field("AT$MLCLD",
          [](DataCommSettings& s) -> std::int32_t& { return s.closeMonitorTime[kLinkMlppp]; }),
    Field("AT$MLSCTM",
          [](DataCommSettings& s) -> std::int32_t& { return s.billingInterval[kGroupModem]; }),
    Field("AT$MLTPF", [](DataCommSettings& s) -> std::int32_t& { return s.trafficLinkControl; }),
    Field("AT$DISC", [](DataCommSettings& s) -> std::int32_t& { return s.idleDisconnect; }),
};

}  // namespace

void ParseTaData(std::string_view text, DataCommVariant variant, DataCommSettings& settings,
                 std::int32_t& idleDisconnectOn) {
  // Any variant other than Aodi uses the ML-PPP table.
  const std::span<const ParseKey> keys = variant == DataCommVariant::Aodi
                                             ? std::span<const ParseKey>(kAodiKeys)
                                             : std::span<const ParseKey>(kMlpppKeys);
  for (const ParseKey& key : keys) {
    std::string_view value;
    // FindKeyValue takes the text after the first "key=" up to the end of that line.
    if (!FindKeyValue(text, key.key, value)) continue;
    // AtoiValue reads only the leading digits and saturates on overflow. So "2 min" reads as 2,
    // and a value with no digits reads as 0.
    const std::int32_t number = AtoiValue(value);
    if (key.field) {
      key.field(settings) = number;
    } else {
      // Two three-digit fields read as one number: 050030 is 50030.
      settings.openThreshold[key.thresholdPage] = number / 1000;
      // Example: AT$MLTHP=080020 gives 80020, so open is 80 and close is 20. C++ division
      // truncates toward zero, so a negative number gives two negative parts.
      settings.closeThreshold[key.thresholdPage] = number % 1000;
    }
  }
  // Derived after all keys, so the box follows the final idleDisconnect, whether it was read or
  // kept.
  idleDisconnectOn = IdleDisconnectOnFor(settings);
}
