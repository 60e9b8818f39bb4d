// SPDX-License-Identifier: MIT
// What the two data-communication windows share below their widgets: the billing and
// monitoring-time edit boxes with their up-down buttons, the two threshold sliders with
// their labels, and the rules that bound them (how far a typed number may go, where a
// slider snaps). The page models (aodi_page_model.h, mlppp_page_model.h) hold one
// LinkControls each and say which record fields it shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The three edit boxes, each with its up-down button beside it.
enum class EditBox { Billing, OpenTime, CloseTime };
// The opening and closing threshold sliders.
enum class Slider { Opening, Closing };

inline constexpr std::int32_t kBillingLimit = 32000;   // seconds
inline constexpr std::int32_t kMonitorTimeLimit = 60;  // seconds
inline constexpr std::int32_t kSliderMaximum = 100;    // percent
inline constexpr std::int32_t kSliderTick = 10;        // tick and page step

std::int32_t LimitOf(EditBox box);

// What the edit boxes, up-down buttons, sliders and threshold labels show.
struct LinkControls {
  std::string billingText = "0";
  std::string openTimeText = "0";
  std::string closeTimeText = "0";
  std::int32_t billingUpDown = 0;
  std::int32_t openTimeUpDown = 0;
  std::int32_t closeTimeUpDown = 0;
  std::int32_t openSlider = 50;
  std::int32_t closeSlider = 50;
  std::string openLabel = ThresholdLabelPlaceholder(true);
  std::string closeLabel = ThresholdLabelPlaceholder(false);

  std::string& Text(EditBox box);
  std::int32_t& UpDown(EditBox box);
  // A value put into an edit box and its up-down button together.
  void ShowNumber(EditBox box, std::int32_t value);
  // A threshold put on its slider and its label.
  void ShowThreshold(Slider slider, std::int32_t percent);

  static std::string ThresholdLabelPlaceholder(bool opening);
  bool operator==(const LinkControls&) const = default;
};

// "데이타량 기준치(50%)".
std::string ThresholdLabel(std::int32_t percent);

// The number that text typed into a box stands for. Above the box's limit it is the
// limit, and the box's text becomes the limit's digits (`cut` tells).
struct TypedNumber {
  std::int32_t value;
  bool cut;
};
TypedNumber TakeTypedNumber(std::string_view text, std::int32_t limit);

// Where a slider ends up when the user moves it to `position`: the opening slider never
// below the closing one, the closing slider never above the opening one.
std::int32_t SnapSlider(Slider slider, std::int32_t position, const LinkControls& controls);
// The radio button checked for an idle-disconnect value: 0 and 1 check "10 min", 2 and
// 3 their buttons, any other value none.
int IdleTimeChoiceFor(std::int32_t idleDisconnect);
// An up-down button's position for a value (its range is 0 .. the box's limit).
std::int32_t UpDownPosition(EditBox box, std::int32_t value);
