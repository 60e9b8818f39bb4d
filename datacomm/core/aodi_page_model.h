// SPDX-License-Identifier: MIT
// AodiPageModel: the rules of the AODI data-communication window, without widgets.
//
// One set of edit boxes, up-down buttons and sliders serves several link pages. The
// settings group (combo box: 0 "AODI Setting", 1 "MODEM 128k Setting") and the B-channel
// tab choose the page:
//
//   group 0, tab "1st B-Channel" -> page 0 (AT$AOND AT$ACLD AT$ATHP), billing AT$SCTM
//   group 0, tab "2nd B-Channel" -> page 1 (AT$BOND AT$BCLD AT$BTHP), billing AT$SCTM
//   group 1, tab "2nd B-Channel" -> page 2 (AT$MLOND AT$MLCLD AT$MLTHP), billing AT$MLSCTM
//   group 1, tab "1st B-Channel" -> page 3, the empty page: zeros, nothing stored
//
// What the user does on a page goes into the record at once, and again when the page
// is left, so values survive switching; they reach the adapter only through OK.
// The window forwards each user action here and then shows Controls().
#pragma once

#include <cstdint>

#include "datacomm/core/data_comm_settings.h"
#include "datacomm/core/page_controls.h"

inline constexpr int kEmptyPage = 3;

struct AodiControls {
  int group = 0;  // combo box selection
  int tab = 0;    // 0 "1st B-Channel", 1 "2nd B-Channel"
  bool callBump = false;
  bool secondChannelOff = false;
  bool idleDisconnectOn = false;
  bool trafficLinkControl = false;
  int idleTimeChecked = 1;  // radio button checked: 1, 2, 3 (10, 20, 30 min) or 0 for none
  LinkControls values;

  // The condition controls: both condition frames, their labels, edit boxes and up-down
  // buttons and both threshold labels (the sliders are not among them).
  bool conditionEnabled = true;
  bool billingEnabled = true;  // the billing label, edit box and up-down button
  bool secondChannelOffEnabled = true;
  bool idleDisconnectEnabled = false;  // the check box
  bool idleTimeEnabled = false;        // the three radio buttons
  bool trafficLinkControlEnabled = false;

  bool operator==(const AodiControls&) const = default;
};

class AodiPageModel {
 public:
  // The record the next read-out fills: the defaults, put back before every read-out.
  DataCommSettings& Settings() { return settings_; }
  std::int32_t& IdleDisconnectOn() { return idleDisconnectOn_; }
  const DataCommSettings& Settings() const { return settings_; }
  std::int32_t IdleDisconnectOn() const { return idleDisconnectOn_; }

  // Before the read-out: defaults in the record and the first view state.
  void Reset();
  // After a successful read-out: group 0, page 0 shown with the values read.
  void Open();

  void ChooseGroup(int group);
  void ChooseTab(int tab);
  void SetCallBump(bool on);
  void ToggleSecondChannelOff();
  void ToggleIdleDisconnect();
  void ToggleTrafficLinkControl();
  void ChooseIdleTime(int choice);  // 1, 2 or 3
  // The user changed an edit box's text; the model may cut it (see Controls()).
  void TypeText(EditBox box, std::string_view text);
  // The user moved an up-down button to `position` (already within its range).
  void StepUpDown(EditBox box, std::int32_t position);
  // The user moved a slider to `position`; it may snap (see Controls()).
  void MoveSlider(Slider slider, std::int32_t position);

  const AodiControls& Controls() const { return controls_; }
  int Page() const { return page_; }

 private:
  void StorePage(int page);
  void ShowPage(int page);
  void ShowEmptyPage();
  void ApplyEnableRule(int page);
  void SyncChecks();
  std::int32_t* Stored(EditBox box);

  DataCommSettings settings_;
  std::int32_t idleDisconnectOn_ = 0;
  int page_ = 0;
  AodiControls controls_;
};
