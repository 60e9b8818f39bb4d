// SPDX-License-Identifier: MIT
#include "datacomm/core/mlppp_page_model.h"

// Rebuilds every control from the record. Starting from a default MlpppControls means no control
// state from an earlier opening survives.
void MlpppPageModel::Open() {
  controls_ = MlpppControls{};
  controls_.callBump = settings_.callBump != 0;
  controls_.idleDisconnectOn = idleDisconnectOn_ != 0;
  controls_.trafficLinkControl = settings_.trafficLinkControl != 0;
  controls_.idleTimeEnabled = idleDisconnectOn_ == 1;
  // Example: idleDisconnect 0 checks the 10 min button, while 5 checks none.
  controls_.idleTimeChecked = IdleTimeChoiceFor(settings_.idleDisconnect);
  LinkControls& v = controls_.values;
  v.ShowNumber(EditBox::Billing, settings_.billingInterval[kGroupModem]);
  v.ShowNumber(EditBox::OpenTime, settings_.openMonitorTime[kLinkMlppp]);
  v.ShowNumber(EditBox::CloseTime, settings_.closeMonitorTime[kLinkMlppp]);
  v.ShowThreshold(Slider::Opening, settings_.openThreshold[kLinkMlppp]);
  v.ShowThreshold(Slider::Closing, settings_.closeThreshold[kLinkMlppp]);
  // The traffic controls are enabled only for exactly 1. Any other nonzero value still ticks the
  // check box but leaves the controls disabled.
  controls_.trafficEnabled = settings_.trafficLinkControl == 1;
}

void MlpppPageModel::Remember() {
  // Remember and Restore copy the record and the box state together.
  remembered_ = settings_;
  rememberedIdleDisconnectOn_ = idleDisconnectOn_;
}

void MlpppPageModel::Restore() {
  settings_ = remembered_;
  idleDisconnectOn_ = rememberedIdleDisconnectOn_;
}

// Any box other than Billing and OpenTime maps to the close monitoring time.
std::int32_t& MlpppPageModel::Stored(EditBox box) {
  if (box == EditBox::Billing) return settings_.billingInterval[kGroupModem];
  if (box == EditBox::OpenTime) return settings_.openMonitorTime[kLinkMlppp];
  return settings_.closeMonitorTime[kLinkMlppp];
}

void MlpppPageModel::SetCallBump(bool on) {
  settings_.callBump = on ? 1 : 0;
  controls_.callBump = on;
}

void MlpppPageModel::ToggleIdleDisconnect() {
  idleDisconnectOn_ = idleDisconnectOn_ == 0 ? 1 : 0;
  // Runs in both directions of the toggle. A zero time becomes 1 (10 min) and stays 1 even when
  // the box is turned off.
  if (settings_.idleDisconnect == 0) settings_.idleDisconnect = 1;
  controls_.idleDisconnectOn = idleDisconnectOn_ != 0;
  controls_.idleTimeEnabled = idleDisconnectOn_ == 1;
}

void MlpppPageModel::ToggleTrafficLinkControl() {
  settings_.trafficLinkControl = settings_.trafficLinkControl == 0 ? 1 : 0;
  controls_.trafficLinkControl = settings_.trafficLinkControl != 0;
  controls_.trafficEnabled = settings_.trafficLinkControl == 1;
}

void MlpppPageModel::ChooseIdleTime(int choice) {
  // A value outside 1 to 3 is ignored, and the record and buttons stay unchanged.
  if (choice < 1 || choice > 3) return;
  settings_.idleDisconnect = choice;
  controls_.idleTimeChecked = choice;
}

void MlpppPageModel::TypeText(EditBox box, std::string_view text) {
  // Example: typing "75" into OpenTime gives 60 with cut set, so the box text becomes "60". Typing
  // "45" keeps the typed text as it is.
  const TypedNumber typed = TakeTypedNumber(text, LimitOf(box));
  controls_.values.Text(box) = typed.cut ? std::to_string(typed.value) : std::string(text);
  controls_.values.UpDown(box) = UpDownPosition(box, typed.value);
  // The record gets the converted number even when the typed text is kept, e.g. "12abc" stores 12.
  Stored(box) = typed.value;
}

void MlpppPageModel::StepUpDown(EditBox box, std::int32_t position) {
  // The position is taken as given, with no bound applied here.
  controls_.values.ShowNumber(box, position);
  Stored(box) = position;
}

void MlpppPageModel::MoveSlider(Slider slider, std::int32_t position) {
  // Snaps against the other slider's shown position. Example: moving Opening to 30 while Closing
  // sits at 40 gives 40.
  const std::int32_t v = SnapSlider(slider, position, controls_.values);
  controls_.values.ShowThreshold(slider, v);
  if (slider == Slider::Opening)
    settings_.openThreshold[kLinkMlppp] = v;
  else
    settings_.closeThreshold[kLinkMlppp] = v;
}
