// SPDX-License-Identifier: MIT
// MlpppPageModel: the rules of the ML-PPP data-communication window, without widgets.
//
// One view state: the ML-PPP link (page 2 of the record) and the billing interval of
// 128K operation. The traffic controls (billing line, both condition frames with their
// edit boxes, up-down buttons, sliders and labels) are enabled exactly while
// trafficLinkControl is 1. The record is kept from one opening to the next; a read-out
// overwrites only the keys it carries.
#pragma once

#include <cstdint>

#include "datacomm/core/data_comm_settings.h"
#include "datacomm/core/page_controls.h"

struct MlpppControls {
  bool callBump = false;
  bool idleDisconnectOn = false;
  bool trafficLinkControl = false;
  int idleTimeChecked = 1;  // 1, 2, 3 (10, 20, 30 min) or 0 for none
  LinkControls values;
  bool idleTimeEnabled = false;  // the three radio buttons
  bool trafficEnabled = false;   // every control inside the traffic frame but its check box

  bool operator==(const MlpppControls&) const = default;
};

class MlpppPageModel {
 public:
  DataCommSettings& Settings() { return settings_; }
  std::int32_t& IdleDisconnectOn() { return idleDisconnectOn_; }
  const DataCommSettings& Settings() const { return settings_; }
  std::int32_t IdleDisconnectOn() const { return idleDisconnectOn_; }

  // After a successful read-out: the values read (or kept) shown.
  void Open();
  // The record as it was before this opening's edits (Cancel keeps nothing).
  void Remember();
  void Restore();

  void SetCallBump(bool on);
  void ToggleIdleDisconnect();
  void ToggleTrafficLinkControl();
  void ChooseIdleTime(int choice);  // 1, 2 or 3
  void TypeText(EditBox box, std::string_view text);
  void StepUpDown(EditBox box, std::int32_t position);
  void MoveSlider(Slider slider, std::int32_t position);

  const MlpppControls& Controls() const { return controls_; }

 private:
  std::int32_t& Stored(EditBox box);

  DataCommSettings settings_;
  std::int32_t idleDisconnectOn_ = 0;
  DataCommSettings remembered_;
  std::int32_t rememberedIdleDisconnectOn_ = 0;
  MlpppControls controls_;
};
