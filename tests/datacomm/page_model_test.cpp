// SPDX-License-Identifier: MIT
// The rules of the two data-communication windows, as tables: a record as read from the
// adapter, what the user does, and what the controls and the record then hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacomm/core/aodi_page_model.h"
#include "datacomm/core/mlppp_page_model.h"

namespace {

// A read-out unlike the defaults on every page.
DataCommSettings ReadFromAdapter() {
  // Each page keeps its own index in the threshold and monitor arrays (page p uses [p]), and
  // billing has one slot per group: [0] for AODI, [1] for the modem group and ML-PPP. The values
  // differ, so a wrong slot shows up; fields not set keep DataCommSettings' defaults.
  DataCommSettings s;
  s.billingInterval = {180, 600};
  s.openMonitorTime = {10, 20, 30};
  s.closeMonitorTime = {40, 50, 55};
  s.openThreshold = {70, 80, 90};
  s.closeThreshold = {7, 8, 9};
  return s;
}

// One user step applied to a model, so a case can list steps in the order the user takes them.
template <typename Model>
using Action = std::function<void(Model&)>;

// The name becomes the test's name, read patches ReadFromAdapter() before the idle tick is
// derived, and expect checks the model after all actions.
template <typename Model>
struct Case {
  const char* name;
  std::function<void(DataCommSettings&)> read;  // changes to ReadFromAdapter()
  std::vector<Action<Model>> actions;
  // Takes the model as const, so a check cannot change what it inspects.
  std::function<void(const Model&)> expect;
};

// gtest names each instance after this, so case names must be unique and made of letters, digits
// and underscores.
template <typename Model>
std::string CaseName(const testing::TestParamInfo<Case<Model>>& info) {
  return info.param.name;
}

// Leaves the read-out as ReadFromAdapter() gives it.
const auto kAsRead = [](DataCommSettings&) {};

// ----- the AODI window -----

using Aodi = AodiPageModel;
// Group 0 is AODI and group 1 the modem group; the cases show group 1 landing on tab 1 with page
// 2.
Action<Aodi> Group(int g) {
  return [g](Aodi& m) { m.ChooseGroup(g); };
}
Action<Aodi> Tab(int t) {
  return [t](Aodi& m) { m.ChooseTab(t); };
}
// The text goes in as typed; any cutting to range is the model's, which the cases check.
template <typename Model>
Action<Model> Type(EditBox box, std::string text) {
  return [box, text](Model& m) { m.TypeText(box, text); };
}
template <typename Model>
Action<Model> Slide(Slider slider, int position) {
  return [slider, position](Model& m) { m.MoveSlider(slider, position); };
}
// Sets the up-down's position, which the model copies into the paired edit box and the record.
template <typename Model>
Action<Model> Step(EditBox box, int position) {
  return [box, position](Model& m) { m.StepUpDown(box, position); };
}
template <typename Model>
Action<Model> TickIdle() {
  return [](Model& m) { m.ToggleIdleDisconnect(); };
}
template <typename Model>
Action<Model> TickTraffic() {
  return [](Model& m) { m.ToggleTrafficLinkControl(); };
}
// choice is the idle time, 1 to 3 in the cases, and the same number idleTimeChecked reports.
template <typename Model>
Action<Model> Radio(int choice) {
  return [choice](Model& m) { m.ChooseIdleTime(choice); };
}
Action<Aodi> TickSecondOff() {
  return [](Aodi& m) { m.ToggleSecondChannelOff(); };
}

// The up-down values are checked against std::stoi of the texts, so this fits only pages whose
// texts are numbers; a case with an emptied box checks its fields one by one.
void ExpectShown(const LinkControls& v, const char* billing, const char* open, const char* close,
                 int openSlider, int closeSlider) {
  EXPECT_EQ(v.billingText, billing);
  EXPECT_EQ(v.openTimeText, open);
  EXPECT_EQ(v.closeTimeText, close);
  EXPECT_EQ(v.billingUpDown, std::stoi(billing));
  EXPECT_EQ(v.openTimeUpDown, std::stoi(open));
  EXPECT_EQ(v.closeTimeUpDown, std::stoi(close));
  EXPECT_EQ(v.openSlider, openSlider);
  EXPECT_EQ(v.closeSlider, closeSlider);
  // The label as the user reads it, written out here, not asked of the code.
  EXPECT_EQ(v.openLabel, "데이타량 기준치(" + std::to_string(openSlider) + "%)");
  EXPECT_EQ(v.closeLabel, "데이타량 기준치(" + std::to_string(closeSlider) + "%)");
}

// The label puts the percent between the fixed text and "%)", from 0 through 100.
TEST(ThresholdLabels, ReadAsWritten) {
  const std::pair<int, const char*> kLabels[] = {{0, "데이타량 기준치(0%)"},
                                                 {5, "데이타량 기준치(5%)"},
                                                 {50, "데이타량 기준치(50%)"},
                                                 {100, "데이타량 기준치(100%)"}};
  for (const auto& [percent, label] : kLabels) EXPECT_EQ(ThresholdLabel(percent), label) << percent;
}

// Enabled: condition controls, billing controls, 1034, 1035, radio buttons, 1082.
void ExpectEnabled(const AodiControls& c, bool condition, bool billing, bool secondOff, bool idle,
                   bool radios, bool traffic) {
  EXPECT_EQ(c.conditionEnabled, condition);
  EXPECT_EQ(c.billingEnabled, billing);
  EXPECT_EQ(c.secondChannelOffEnabled, secondOff);
  EXPECT_EQ(c.idleDisconnectEnabled, idle);
  EXPECT_EQ(c.idleTimeEnabled, radios);
  EXPECT_EQ(c.trafficLinkControlEnabled, traffic);
}

// One test per row of kAodiCases.
class AodiRules : public testing::TestWithParam<Case<Aodi>> {};

// The order matters: Open comes only after the record and the idle tick are set, so the controls
// it builds reflect the patched read-out.
TEST_P(AodiRules, ControlsAndRecordFollowTheUser) {
  const Case<Aodi>& c = GetParam();
  Aodi model;
  // Reset first brings the model to its defaults before the read-out is put in.
  model.Reset();
  model.Settings() = ReadFromAdapter();
  c.read(model.Settings());
  // The tick is derived from the patched record, as it would be after a real read.
  model.IdleDisconnectOn() = IdleDisconnectOnFor(model.Settings());
  model.Open();
  for (const auto& action : c.actions) action(model);
  c.expect(model);
}

const Case<Aodi> kAodiCases[] = {
    {"OpensOnTheFirstTabWithPage0",
     kAsRead,
     {},
     [](const Aodi& m) {
       // Opening the window shows the AODI group on tab 0 with page 0. Only page-0 controls and
       // the second-channel box are enabled; idle disconnect, the radios and traffic control
       // belong to the modem group.
       const AodiControls& c = m.Controls();
       EXPECT_EQ(m.Page(), 0);
       EXPECT_EQ(c.group, 0);
       EXPECT_EQ(c.tab, 0);
       ExpectShown(c.values, "180", "10", "40", 70, 7);
       ExpectEnabled(c, true, true, true, false, false, false);
       EXPECT_EQ(c.idleTimeChecked, 1);
     }},
    {"SecondTabShowsPage1",
     kAsRead,
     {Tab(1)},
     [](const Aodi& m) {
       EXPECT_EQ(m.Page(), 1);
       ExpectShown(m.Controls().values, "180", "20", "50", 80, 8);
     }},
    {"EditsSurviveATabSwitch",
     kAsRead,
     {Type<Aodi>(EditBox::OpenTime, "12"), Slide<Aodi>(Slider::Closing, 30), Tab(1),
      Type<Aodi>(EditBox::CloseTime, "33"), Slide<Aodi>(Slider::Opening, 95), Tab(0)},
     [](const Aodi& m) {
       // Each edit is saved to its page's slot before the tab switch, and going back to tab 0
       // shows page 0 with its own edits: open time 12, closing slider 30.
       ExpectShown(m.Controls().values, "180", "12", "40", 70, 30);
       EXPECT_EQ(m.Settings().openMonitorTime, (std::array<std::int32_t, 3>{12, 20, 30}));
       EXPECT_EQ(m.Settings().closeMonitorTime, (std::array<std::int32_t, 3>{40, 33, 55}));
       // 95 is taken on page 1 because it is above that page's closing 8, and 30 on page 0 because
       // it is below its opening 70.
       EXPECT_EQ(m.Settings().openThreshold, (std::array<std::int32_t, 3>{70, 95, 90}));
       EXPECT_EQ(m.Settings().closeThreshold, (std::array<std::int32_t, 3>{30, 8, 9}));
     }},
    {"ModemGroupShowsPage2OnTheSecondTab",
     kAsRead,
     {Group(1)},
     [](const Aodi& m) {
       const AodiControls& c = m.Controls();
       // Group 1 moves to tab 1 and page 2, and billing shows [1], which is 600.
       EXPECT_EQ(m.Page(), 2);
       EXPECT_EQ(c.tab, 1);
       ExpectShown(c.values, "600", "30", "55", 90, 9);
       // trafficLinkControl is 0: conditions and billing off.
       ExpectEnabled(c, false, false, false, true, false, true);
     }},
    {"ModemGroupWithTrafficControlEnablesConditions",
     [](DataCommSettings& s) { s.trafficLinkControl = 1; },
     {Group(1)},
     [](const Aodi& m) { ExpectEnabled(m.Controls(), true, true, false, true, false, true); }},
    {"TickingTrafficControlEnablesConditionsAndBilling",
     kAsRead,
     {Group(1), TickTraffic<Aodi>()},
     [](const Aodi& m) {
       EXPECT_EQ(m.Settings().trafficLinkControl, 1);
       EXPECT_TRUE(m.Controls().trafficLinkControl);
       ExpectEnabled(m.Controls(), true, true, false, true, false, true);
     }},
    {"EmptyPageShowsZerosAndStoresNothing",
     [](DataCommSettings& s) { s.trafficLinkControl = 1; },
     {Group(1), Tab(0), Slide<Aodi>(Slider::Opening, 40), Type<Aodi>(EditBox::OpenTime, "5"),
      Step<Aodi>(EditBox::CloseTime, 9)},
     [](const Aodi& m) {
       // Modem group on tab 0 is kEmptyPage: the controls take what the user moves or types, but
       // the record is left alone and the closing label keeps 0%.
       const AodiControls& c = m.Controls();
       EXPECT_EQ(m.Page(), kEmptyPage);
       EXPECT_EQ(c.values.openTimeText, "5");
       EXPECT_EQ(c.values.closeTimeText, "9");
       EXPECT_EQ(c.values.openSlider, 40);
       EXPECT_EQ(c.values.openLabel, "데이타량 기준치(40%)");
       EXPECT_EQ(c.values.closeLabel, "데이타량 기준치(0%)");
       EXPECT_FALSE(c.conditionEnabled);
       DataCommSettings expected = ReadFromAdapter();
       expected.trafficLinkControl = 1;
       // The record equals the read-out apart from the traffic flag set in read, so nothing from
       // the empty page's edits was stored.
       EXPECT_EQ(m.Settings(), expected);
     }},
    {"EmptyPageFreshlyShown",
     kAsRead,
     {Group(1), Tab(0)},
     [](const Aodi& m) { ExpectShown(m.Controls().values, "600", "0", "0", 0, 0); }},
    {"TrafficControlKeepsTheEmptyPageDisabled",
     kAsRead,
     {Group(1), Tab(0), TickTraffic<Aodi>()},
     [](const Aodi& m) {
       // On the empty page, traffic control enables billing but not the condition controls.
       EXPECT_FALSE(m.Controls().conditionEnabled);
       EXPECT_TRUE(m.Controls().billingEnabled);
     }},
    {"EmptyPageBackToPage2",
     kAsRead,
     {Group(1), Tab(0), Tab(1)},
     [](const Aodi& m) {
       // Coming back to tab 1 shows page 2 as read, not what the empty page showed.
       EXPECT_EQ(m.Page(), 2);
       ExpectShown(m.Controls().values, "600", "30", "55", 90, 9);
     }},
    {"BackToAodiShowsPage0AndItsBilling",
     kAsRead,
     {Group(1), Type<Aodi>(EditBox::Billing, "700"), Group(0)},
     [](const Aodi& m) {
       // Group 0 goes back to tab 0 and page 0. The 700 typed in the modem group was stored in
       // billingInterval[1], and [0] keeps 180.
       EXPECT_EQ(m.Page(), 0);
       EXPECT_EQ(m.Controls().tab, 0);
       ExpectShown(m.Controls().values, "180", "10", "40", 70, 7);
       ExpectEnabled(m.Controls(), true, true, true, false, false, false);
       EXPECT_EQ(m.Settings().billingInterval, (std::array<std::int32_t, 2>{180, 700}));
     }},
    {"SecondChannelOffDisablesTheSecondTab",
     [](DataCommSettings& s) { s.secondChannelOff = 1; },
     {Tab(1)},
     [](const Aodi& m) {
       // Second channel off disables the conditions on the second tab, the page of the second
       // channel.
       EXPECT_FALSE(m.Controls().conditionEnabled);
       EXPECT_TRUE(m.Controls().secondChannelOff);
     }},
    {"SecondChannelOffLeavesTheFirstTab",
     [](DataCommSettings& s) { s.secondChannelOff = 1; },
     {Tab(1), Tab(0)},
     [](const Aodi& m) { EXPECT_TRUE(m.Controls().conditionEnabled); }},
    {"TickingSecondChannelOffOnTheSecondTab",
     kAsRead,
     {Tab(1), TickSecondOff()},
     [](const Aodi& m) {
       // Ticking it on tab 1 both stores 1 and at once disables the page in view.
       EXPECT_EQ(m.Settings().secondChannelOff, 1);
       EXPECT_FALSE(m.Controls().conditionEnabled);
     }},
    {"TickingSecondChannelOffOnTheFirstTab",
     kAsRead,
     {TickSecondOff()},
     [](const Aodi& m) { EXPECT_TRUE(m.Controls().conditionEnabled); }},
    {"UntickingSecondChannelOffEnables",
     [](DataCommSettings& s) { s.secondChannelOff = 1; },
     {Tab(1), TickSecondOff()},
     [](const Aodi& m) {
       EXPECT_EQ(m.Settings().secondChannelOff, 0);
       EXPECT_TRUE(m.Controls().conditionEnabled);
     }},
    {"TypedMonitorTimeIsCutTo60",
     kAsRead,
     {Type<Aodi>(EditBox::OpenTime, "75")},
     [](const Aodi& m) {
       // 75 is over the 60 limit; the text, the up-down and the record all hold 60.
       EXPECT_EQ(m.Controls().values.openTimeText, "60");
       EXPECT_EQ(m.Controls().values.openTimeUpDown, 60);
       EXPECT_EQ(m.Settings().openMonitorTime[0], 60);
     }},
    {"TypedBillingIsCutTo32000",
     kAsRead,
     {Type<Aodi>(EditBox::Billing, "40000")},
     [](const Aodi& m) {
       // Billing is cut at 32000 the same way, in all three places.
       EXPECT_EQ(m.Controls().values.billingText, "32000");
       EXPECT_EQ(m.Controls().values.billingUpDown, 32000);
       EXPECT_EQ(m.Settings().billingInterval[0], 32000);
     }},
    {"EmptiedTextStoresZero",
     kAsRead,
     {Type<Aodi>(EditBox::CloseTime, "")},
     [](const Aodi& m) {
       // An emptied box keeps its empty text but stores 0; ExpectShown is not used, since
       // std::stoi("") would throw.
       EXPECT_EQ(m.Controls().values.closeTimeText, "");
       EXPECT_EQ(m.Controls().values.closeTimeUpDown, 0);
       EXPECT_EQ(m.Settings().closeMonitorTime[0], 0);
     }},
    {"UpDownFeedsItsEditBox",
     kAsRead,
     {Step<Aodi>(EditBox::Billing, 181), Tab(1), Step<Aodi>(EditBox::OpenTime, 21)},
     [](const Aodi& m) {
       // Each step goes to the page in view: billing 181 into [0] on tab 0, open time 21 into page
       // 1 after the switch.
       EXPECT_EQ(m.Controls().values.billingText, "181");
       EXPECT_EQ(m.Controls().values.openTimeText, "21");
       EXPECT_EQ(m.Settings().billingInterval[0], 181);
       EXPECT_EQ(m.Settings().openMonitorTime[1], 21);
     }},
    {"OpeningSliderSnapsToTheClosingOne",
     kAsRead,
     {Slide<Aodi>(Slider::Opening, 3)},
     [](const Aodi& m) {
       // The opening slider cannot go below the closing one: 3 on page 0 is raised to its closing
       // 7, and the label and record follow.
       EXPECT_EQ(m.Controls().values.openSlider, 7);
       EXPECT_EQ(m.Controls().values.openLabel, "데이타량 기준치(7%)");
       EXPECT_EQ(m.Settings().openThreshold[0], 7);
     }},
    {"ClosingSliderSnapsToTheOpeningOne",
     kAsRead,
     {Slide<Aodi>(Slider::Closing, 95)},
     [](const Aodi& m) {
       // The closing slider cannot go above the opening one: 95 is pulled back to page 0's opening
       // 70.
       EXPECT_EQ(m.Controls().values.closeSlider, 70);
       EXPECT_EQ(m.Controls().values.closeLabel, "데이타량 기준치(70%)");
       EXPECT_EQ(m.Settings().closeThreshold[0], 70);
     }},
    {"SliderWithinBoundsStaysPut",
     kAsRead,
     {Slide<Aodi>(Slider::Opening, 20), Slide<Aodi>(Slider::Closing, 20)},
     [](const Aodi& m) {
       // Equal is allowed. Opening 20 stays above closing 7, and then closing 20 is not above
       // opening 20.
       EXPECT_EQ(m.Settings().openThreshold[0], 20);
       EXPECT_EQ(m.Settings().closeThreshold[0], 20);
     }},
    {"IdleDisconnectOnChoosesTenMinutes",
     kAsRead,
     {Group(1), TickIdle<Aodi>()},
     [](const Aodi& m) {
       // Ticking the box on while idleDisconnect is 0 picks 1 and enables the radios, the
       // 10-minute rule the CLI's IdleDisconnectBox test also shows.
       EXPECT_EQ(m.IdleDisconnectOn(), 1);
       EXPECT_EQ(m.Settings().idleDisconnect, 1);
       EXPECT_EQ(m.Controls().idleTimeChecked, 1);
       EXPECT_TRUE(m.Controls().idleTimeEnabled);
     }},
    {"IdleDisconnectOffKeepsTheTime",
     [](DataCommSettings& s) { s.idleDisconnect = 3; },
     {Group(1), TickIdle<Aodi>()},
     [](const Aodi& m) {
       // Unticking keeps the stored 3 and its checked radio, and only disables the radios.
       EXPECT_EQ(m.IdleDisconnectOn(), 0);
       EXPECT_EQ(m.Settings().idleDisconnect, 3);
       EXPECT_EQ(m.Controls().idleTimeChecked, 3);
       EXPECT_FALSE(m.Controls().idleTimeEnabled);
     }},
    {"RadioButtonChoosesTheTime",
     kAsRead,
     {Group(1), TickIdle<Aodi>(), Radio<Aodi>(2)},
     [](const Aodi& m) {
       // After the tick the radio writes its number straight into idleDisconnect.
       EXPECT_EQ(m.Settings().idleDisconnect, 2);
       EXPECT_EQ(m.Controls().idleTimeChecked, 2);
     }},
    {"UnknownIdleTimeChecksNoButton",
     [](DataCommSettings& s) { s.idleDisconnect = 7; },
     {},
     [](const Aodi& m) { EXPECT_EQ(m.Controls().idleTimeChecked, 0); }},
};

// Registers one test per row, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Table, AodiRules, testing::ValuesIn(kAodiCases), CaseName<Aodi>);

// Reset clears the record, the tick, the page and every control, whatever group or page was shown
// before.
TEST(AodiPageModelTest, ResetPutsTheDefaultsBack) {
  Aodi model;
  model.Settings() = ReadFromAdapter();
  model.IdleDisconnectOn() = 1;
  model.Open();
  model.ChooseGroup(1);
  model.Reset();
  EXPECT_EQ(model.Settings(), DataCommSettings{});
  EXPECT_EQ(model.IdleDisconnectOn(), 0);
  EXPECT_EQ(model.Page(), 0);
  EXPECT_EQ(model.Controls(), AodiControls{});
}

// ----- the ML-PPP window -----

using Mlppp = MlpppPageModel;

class MlpppRules : public testing::TestWithParam<Case<Mlppp>> {};

// The same set-up as the AODI rows but without Reset, so these start from a freshly built model.
TEST_P(MlpppRules, ControlsAndRecordFollowTheUser) {
  const Case<Mlppp>& c = GetParam();
  Mlppp model;
  model.Settings() = ReadFromAdapter();
  c.read(model.Settings());
  model.IdleDisconnectOn() = IdleDisconnectOnFor(model.Settings());
  model.Open();
  for (const auto& action : c.actions) action(model);
  c.expect(model);
}

const Case<Mlppp> kMlpppCases[] = {
    {"OpensWithTheMlpppLink",
     kAsRead,
     {},
     [](const Mlppp& m) {
       // The ML-PPP window shows page 2's slots and billing [1]; traffic controls and radios start
       // disabled, since trafficLinkControl and the idle tick are 0.
       ExpectShown(m.Controls().values, "600", "30", "55", 90, 9);
       EXPECT_FALSE(m.Controls().trafficEnabled);
       EXPECT_FALSE(m.Controls().idleTimeEnabled);
       EXPECT_EQ(m.Controls().idleTimeChecked, 1);
     }},
    {"TrafficControlEnablesEveryTrafficControl",
     [](DataCommSettings& s) { s.trafficLinkControl = 1; },
     {},
     [](const Mlppp& m) { EXPECT_TRUE(m.Controls().trafficEnabled); }},
    {"TickingTrafficControlOnAndOff",
     kAsRead,
     {TickTraffic<Mlppp>(), TickTraffic<Mlppp>()},
     [](const Mlppp& m) {
       // Two ticks cancel out: the flag goes back to 0 and the controls are disabled again.
       EXPECT_FALSE(m.Controls().trafficEnabled);
       EXPECT_EQ(m.Settings().trafficLinkControl, 0);
     }},
    {"TickingTrafficControlOn",
     kAsRead,
     {TickTraffic<Mlppp>()},
     [](const Mlppp& m) {
       EXPECT_TRUE(m.Controls().trafficEnabled);
       EXPECT_EQ(m.Settings().trafficLinkControl, 1);
     }},
    {"BillingTakesAnyDigitsAndIsCut",
     kAsRead,
     {Type<Mlppp>(EditBox::Billing, "1234567")},
     [](const Mlppp& m) {
       // Seven digits are cut to 32000, just as in the AODI window.
       EXPECT_EQ(m.Controls().values.billingText, "32000");
       EXPECT_EQ(m.Settings().billingInterval[1], 32000);
     }},
    {"MonitorTimesAreCut",
     kAsRead,
     {Type<Mlppp>(EditBox::OpenTime, "61"), Type<Mlppp>(EditBox::CloseTime, "59")},
     [](const Mlppp& m) {
       // 61 is cut to 60, while 59 is within range and kept.
       EXPECT_EQ(m.Controls().values.openTimeText, "60");
       EXPECT_EQ(m.Controls().values.closeTimeText, "59");
       EXPECT_EQ(m.Settings().openMonitorTime[2], 60);
       EXPECT_EQ(m.Settings().closeMonitorTime[2], 59);
     }},
    {"ClosingSliderSnapsBack",
     kAsRead,
     {Slide<Mlppp>(Slider::Closing, 100)},
     [](const Mlppp& m) {
       // The closing 100 is pulled back to page 2's opening 90.
       EXPECT_EQ(m.Controls().values.closeSlider, 90);
       EXPECT_EQ(m.Controls().values.closeLabel, "데이타량 기준치(90%)");
       EXPECT_EQ(m.Settings().closeThreshold[2], 90);
     }},
    {"OpeningSliderSnapsUp",
     kAsRead,
     {Slide<Mlppp>(Slider::Opening, 0)},
     [](const Mlppp& m) { EXPECT_EQ(m.Settings().openThreshold[2], 9); }},
    {"UpDownsFeedTheirBoxes",
     kAsRead,
     {Step<Mlppp>(EditBox::Billing, 0), Step<Mlppp>(EditBox::CloseTime, 1)},
     [](const Mlppp& m) {
       // Position 0 gives the text "0" and stores 0, the bottom of the range.
       EXPECT_EQ(m.Controls().values.billingText, "0");
       EXPECT_EQ(m.Controls().values.closeTimeText, "1");
       EXPECT_EQ(m.Settings().billingInterval[1], 0);
       EXPECT_EQ(m.Settings().closeMonitorTime[2], 1);
     }},
    {"IdleDisconnectOnChoosesTenMinutes",
     kAsRead,
     {TickIdle<Mlppp>(), Radio<Mlppp>(3)},
     [](const Mlppp& m) {
       // The tick picks 1 first, then the radio replaces it with 3.
       EXPECT_EQ(m.IdleDisconnectOn(), 1);
       EXPECT_TRUE(m.Controls().idleTimeEnabled);
       EXPECT_EQ(m.Settings().idleDisconnect, 3);
       EXPECT_EQ(m.Controls().idleTimeChecked, 3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, MlpppRules, testing::ValuesIn(kMlpppCases), CaseName<Mlppp>);

// Remember after Open snapshots the record and the tick; Restore puts both back, undoing the typed
// billing and the tick.
TEST(MlpppPageModelTest, RestoreTakesBackWhatThisOpeningChanged) {
  Mlppp model;
  model.Settings() = ReadFromAdapter();
  model.Open();
  model.Remember();
  model.TypeText(EditBox::Billing, "5");
  model.ToggleIdleDisconnect();
  model.Restore();
  EXPECT_EQ(model.Settings(), ReadFromAdapter());
  EXPECT_EQ(model.IdleDisconnectOn(), 0);
}

}  // namespace
