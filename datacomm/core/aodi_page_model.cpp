// SPDX-License-Identifier: MIT
#include "datacomm/core/aodi_page_model.h"

#include "datacomm/core/read_out.h"

namespace {

// Page and group numbers are kept as int, while the arrays take size_t. Every caller here passes a
// constant, a group limited to 0 or 1, or a page other than kEmptyPage, so the value is never
// negative.
std::size_t Index(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// Puts back the defaults before a read-out fills the record. idleDisconnectOn_ lives outside
// DataCommSettings, so it is cleared on its own.
void AodiPageModel::Reset() {
  settings_ = DataCommSettings{};
  idleDisconnectOn_ = 0;
  page_ = 0;
  controls_ = AodiControls{};
}

// Builds the first view from the values read: page 0 and the billing value of group kGroupAodi.
// The enable flags keep their AodiControls defaults, which are group 0's. The checked idle-time
// button comes from the stored idleDisconnect through IdleTimeChoiceFor.
void AodiPageModel::Open() {
  controls_ = AodiControls{};
  page_ = 0;
  controls_.idleTimeChecked = IdleTimeChoiceFor(settings_.idleDisconnect);
  controls_.values.ShowNumber(EditBox::Billing, settings_.billingInterval[kGroupAodi]);
  controls_.values.ShowNumber(EditBox::OpenTime, settings_.openMonitorTime[kLinkFirstB]);
  controls_.values.ShowNumber(EditBox::CloseTime, settings_.closeMonitorTime[kLinkFirstB]);
  controls_.values.ShowThreshold(Slider::Opening, settings_.openThreshold[kLinkFirstB]);
  controls_.values.ShowThreshold(Slider::Closing, settings_.closeThreshold[kLinkFirstB]);
  SyncChecks();
}

// Copies the four check boxes from the model's state. The idle-disconnect box follows
// idleDisconnectOn_ rather than the record.
void AodiPageModel::SyncChecks() {
  controls_.callBump = settings_.callBump != 0;
  controls_.secondChannelOff = settings_.secondChannelOff != 0;
  controls_.idleDisconnectOn = idleDisconnectOn_ != 0;
  controls_.trafficLinkControl = settings_.trafficLinkControl != 0;
}

// Says where an edit box's value lands. Billing goes to the current group's slot on any page; the
// two times go to the shown page's slot. On the empty page nullptr is returned, so the value stays
// only on screen.
std::int32_t* AodiPageModel::Stored(EditBox box) {
  if (box == EditBox::Billing) return &settings_.billingInterval[Index(controls_.group)];
  if (page_ == kEmptyPage) return nullptr;
  if (box == EditBox::OpenTime) return &settings_.openMonitorTime[Index(page_)];
  return &settings_.closeMonitorTime[Index(page_)];
}

// Page 2 enables the conditions and billing only while traffic link control is 1. Page 1 disables
// the conditions while the second channel is off, and every other case enables them. Billing is
// left untouched except on page 2.
void AodiPageModel::ApplyEnableRule(int page) {
  if (page == static_cast<int>(kLinkMlppp)) {
    controls_.conditionEnabled = settings_.trafficLinkControl == 1;
    controls_.billingEnabled = settings_.trafficLinkControl == 1;
  } else if (page == static_cast<int>(kLinkSecondB) && settings_.secondChannelOff == 1) {
    controls_.conditionEnabled = false;
  } else {
    controls_.conditionEnabled = true;
  }
}

// Saves what the shared controls show into the slots of `page`. The times are read again from the
// box text through AtoiValue, and the thresholds come from the slider positions. Every caller
// passes a real page, never kEmptyPage.
void AodiPageModel::StorePage(int page) {
  ApplyEnableRule(page);
  const LinkControls& v = controls_.values;
  settings_.openMonitorTime[Index(page)] = AtoiValue(v.openTimeText);
  settings_.closeMonitorTime[Index(page)] = AtoiValue(v.closeTimeText);
  settings_.openThreshold[Index(page)] = v.openSlider;
  settings_.closeThreshold[Index(page)] = v.closeSlider;
}

// The reverse of StorePage: after setting the enable flags for `page`, it loads that page's four
// values into the shared controls.
void AodiPageModel::ShowPage(int page) {
  ApplyEnableRule(page);
  LinkControls& v = controls_.values;
  v.ShowNumber(EditBox::OpenTime, settings_.openMonitorTime[Index(page)]);
  v.ShowNumber(EditBox::CloseTime, settings_.closeMonitorTime[Index(page)]);
  v.ShowThreshold(Slider::Opening, settings_.openThreshold[Index(page)]);
  v.ShowThreshold(Slider::Closing, settings_.closeThreshold[Index(page)]);
  SyncChecks();
}

// Shows zeros with the conditions disabled and writes nothing to the record, so page 2's values
// survive a visit to the empty page.
void AodiPageModel::ShowEmptyPage() {
  LinkControls& v = controls_.values;
  v.ShowNumber(EditBox::OpenTime, 0);
  v.ShowNumber(EditBox::CloseTime, 0);
  v.ShowThreshold(Slider::Opening, 0);
  v.ShowThreshold(Slider::Closing, 0);
  SyncChecks();
  controls_.conditionEnabled = false;
}

// Only 0 and 1 are groups; any other value is ignored. The page being left is stored before the
// new group's billing value and page are shown.
void AodiPageModel::ChooseGroup(int group) {
  if (group != 0 && group != 1) return;
  controls_.group = group;
  if (page_ != kEmptyPage) StorePage(page_);
  controls_.values.ShowNumber(EditBox::Billing, settings_.billingInterval[Index(group)]);
  SyncChecks();
  // Group 1 opens on its second tab, page 2. The second-channel switch is disabled there, the idle
  // and traffic switches are enabled, and the idle-time buttons are enabled only while idle
  // disconnect is on.
  if (group == 1) {
    controls_.tab = 1;
    controls_.conditionEnabled = settings_.trafficLinkControl == 1;
    controls_.billingEnabled = settings_.trafficLinkControl == 1;
    ShowPage(static_cast<int>(kLinkMlppp));
    page_ = static_cast<int>(kLinkMlppp);
    controls_.secondChannelOffEnabled = false;
    controls_.idleDisconnectEnabled = true;
    controls_.trafficLinkControlEnabled = true;
    controls_.idleTimeEnabled = idleDisconnectOn_ == 1;
  } else {
    controls_.conditionEnabled = true;
    controls_.billingEnabled = true;
    controls_.tab = 0;
    ShowPage(static_cast<int>(kLinkFirstB));
    page_ = static_cast<int>(kLinkFirstB);
    controls_.secondChannelOffEnabled = true;
    controls_.idleDisconnectEnabled = false;
    controls_.trafficLinkControlEnabled = false;
    controls_.idleTimeEnabled = false;
  }
}

// Tabs other than 0 and 1 are ignored. In group 1, tab 1 shows page 2, and tab 0 stores page 2
// (unless the empty page is already shown) and then shows the empty page. In group 0, tab 1 stores
// page 0 and shows page 1, and tab 0 does the reverse.
void AodiPageModel::ChooseTab(int tab) {
  if (tab != 0 && tab != 1) return;
  controls_.tab = tab;
  if (controls_.group == 1) {
    if (tab == 1) {
      ShowPage(static_cast<int>(kLinkMlppp));
      page_ = static_cast<int>(kLinkMlppp);
    } else {
      if (page_ != kEmptyPage) StorePage(static_cast<int>(kLinkMlppp));
      ShowEmptyPage();
      page_ = kEmptyPage;
    }
  } else if (tab == 1) {
    StorePage(static_cast<int>(kLinkFirstB));
    ShowPage(static_cast<int>(kLinkSecondB));
    page_ = static_cast<int>(kLinkSecondB);
  } else {
    StorePage(static_cast<int>(kLinkSecondB));
    ShowPage(static_cast<int>(kLinkFirstB));
    page_ = static_cast<int>(kLinkFirstB);
  }
}

void AodiPageModel::SetCallBump(bool on) {
  settings_.callBump = on ? 1 : 0;
  controls_.callBump = on;
}

// Flips between 0 and 1. Turning it on disables the conditions only when group 0's second tab
// (page 1) is shown; on group 0's first tab it leaves them as they are.
void AodiPageModel::ToggleSecondChannelOff() {
  settings_.secondChannelOff = settings_.secondChannelOff == 0 ? 1 : 0;
  controls_.secondChannelOff = settings_.secondChannelOff != 0;
  if (settings_.secondChannelOff == 1 && controls_.group == 0) {
    if (controls_.tab == 1) controls_.conditionEnabled = false;
  } else {
    controls_.conditionEnabled = true;
  }
}

// The switch is kept in idleDisconnectOn_, so the chosen time survives while it is off. A stored
// time of 0 becomes 1, so the record never holds 0 as the time once the switch has been used.
void AodiPageModel::ToggleIdleDisconnect() {
  idleDisconnectOn_ = idleDisconnectOn_ == 0 ? 1 : 0;
  if (settings_.idleDisconnect == 0) settings_.idleDisconnect = 1;
  controls_.idleDisconnectOn = idleDisconnectOn_ != 0;
  controls_.idleTimeEnabled = idleDisconnectOn_ == 1;
}

// Billing follows the switch on every page.
void AodiPageModel::ToggleTrafficLinkControl() {
  settings_.trafficLinkControl = settings_.trafficLinkControl == 0 ? 1 : 0;
  controls_.trafficLinkControl = settings_.trafficLinkControl != 0;
  controls_.billingEnabled = settings_.trafficLinkControl == 1;
  // The empty page has nothing to edit, whatever the switch says.
  controls_.conditionEnabled = settings_.trafficLinkControl == 1 && page_ != kEmptyPage;
}

// Values outside 1..3 are ignored. The choice goes straight into the record, even while idle
// disconnect is off.
void AodiPageModel::ChooseIdleTime(int choice) {
  if (choice < 1 || choice > 3) return;
  settings_.idleDisconnect = choice;
  controls_.idleTimeChecked = choice;
}

// TakeTypedNumber reads the text within the box's limit. When typed.cut is set, the box shows the
// number instead of the text. The up-down button follows the value, and the record takes it
// wherever Stored gives a slot.
void AodiPageModel::TypeText(EditBox box, std::string_view text) {
  const TypedNumber typed = TakeTypedNumber(text, LimitOf(box));
  controls_.values.Text(box) = typed.cut ? std::to_string(typed.value) : std::string(text);
  controls_.values.UpDown(box) = UpDownPosition(box, typed.value);
  if (std::int32_t* field = Stored(box)) *field = typed.value;
}

// The position is already in range, so it is shown and stored as it is, without TakeTypedNumber.
void AodiPageModel::StepUpDown(EditBox box, std::int32_t position) {
  controls_.values.ShowNumber(box, position);
  if (std::int32_t* field = Stored(box)) *field = position;
}

// SnapSlider may move the position, depending on the other controls. The snapped value is shown
// and, unless the empty page is shown, stored for the current page.
void AodiPageModel::MoveSlider(Slider slider, std::int32_t position) {
  const std::int32_t v = SnapSlider(slider, position, controls_.values);
  controls_.values.ShowThreshold(slider, v);
  if (page_ == kEmptyPage) return;
  if (slider == Slider::Opening)
    settings_.openThreshold[Index(page_)] = v;
  else
    settings_.closeThreshold[Index(page_)] = v;
}
