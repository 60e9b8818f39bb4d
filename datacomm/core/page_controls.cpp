// SPDX-License-Identifier: MIT
#include "datacomm/core/page_controls.h"

#include <algorithm>

#include "datacomm/core/read_out.h"
#include "platform/translatable.h"

std::int32_t LimitOf(EditBox box) {
  // Both monitoring-time boxes share the 60 s limit; only Billing has 32000.
  return box == EditBox::Billing ? kBillingLimit : kMonitorTimeLimit;
}

std::string& LinkControls::Text(EditBox box) {
  switch (box) {
    case EditBox::Billing: return billingText;
    case EditBox::OpenTime: return openTimeText;
    // CloseTime, and any value outside the enum, fall through to closeTimeText.
    case EditBox::CloseTime: break;
  }
  return closeTimeText;
}

std::int32_t& LinkControls::UpDown(EditBox box) {
  switch (box) {
    case EditBox::Billing: return billingUpDown;
    case EditBox::OpenTime: return openTimeUpDown;
    case EditBox::CloseTime: break;
  }
  return closeTimeUpDown;
}

void LinkControls::ShowNumber(EditBox box, std::int32_t value) {
  Text(box) = std::to_string(value);
  UpDown(box) = UpDownPosition(box, value);
}

void LinkControls::ShowThreshold(Slider slider, std::int32_t percent) {
  if (slider == Slider::Opening) {
    // The slider position is clamped to 0 to 100, e.g. 130 puts the slider at 100.
    openSlider = std::clamp(percent, 0, kSliderMaximum);
    openLabel = ThresholdLabel(percent);
  } else {
    closeSlider = std::clamp(percent, 0, kSliderMaximum);
    closeLabel = ThresholdLabel(percent);
  }
}

// The form's texts until the first values are shown.
std::string LinkControls::ThresholdLabelPlaceholder(bool opening) {
  return opening ? "Opening threshold (50%)" : "Closing threshold (50%)";
}

std::string ThresholdLabel(std::int32_t percent) {
  // The percentage in brackets after the text, where the windows' translation keeps it.
  return std::string(QUORVEL_TEXT("core", "데이타량 기준치")) + "(" + std::to_string(percent) +
         "%)";
}

TypedNumber TakeTypedNumber(std::string_view text, std::int32_t limit) {
  const std::int32_t n = AtoiValue(text);
  // Only a value above the limit is cut. Example: "40000" in Billing gives 32000 with cut set.
  // Text with no digits reads as 0.
  if (n > limit) return {limit, true};
  return {n, false};
}

std::int32_t SnapSlider(Slider slider, std::int32_t position, const LinkControls& controls) {
  // Example: moving Opening to 20 while closeSlider is 50 gives 50. Closing is capped at
  // openSlider in the same way.
  if (slider == Slider::Opening) return std::max(position, controls.closeSlider);
  return std::min(position, controls.openSlider);
}

std::int32_t UpDownPosition(EditBox box, std::int32_t value) {
  // Example: 75 in a monitoring-time box gives 60, and -3 gives 0.
  return std::clamp(value, 0, LimitOf(box));
}

int IdleTimeChoiceFor(std::int32_t idleDisconnect) {
  // 0 (no time set) still checks the first button, so turning the box on shows 10 min.
  if (idleDisconnect == 0 || idleDisconnect == 1) return 1;
  if (idleDisconnect == 2 || idleDisconnect == 3) return idleDisconnect;
  return 0;
}
