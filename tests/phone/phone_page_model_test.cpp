// SPDX-License-Identifier: MIT
// The telephone page's rules as tables: what the user clicks on which page, and the marks,
// enabled states and settings that follow.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phone/core/phone_help_texts.h"
#include "phone/core/phone_page_model.h"
#include "tests/support/phone_help_texts_expected.h"

namespace {

using C = PageControl;

// Both pages of one window with their common law.
struct Pages {
  // The pages read and write this shared law, as the law cases check through p.law. It is declared
  // before them so it is set up first.
  std::int32_t law = 0;
  PhonePageModel port1{1, law};
  PhonePageModel port2{2, law};
  // Pair links the pages, so a law change shows on both and priority ring on one page clears the
  // other.
  Pages() { PhonePageModel::Pair(port1, port2); }
  // Any port other than 1 selects port2.
  PhonePageModel& Page(int port) { return port == 1 ? port1 : port2; }
};

struct Click {
  int port;
  PageControl control;
};

// The order must match kNames in StateName, which indexes by the enum's value.
enum class State { Checked, Unchecked, Enabled, Disabled, Shown, Hidden };

struct Expect {
  int port;
  PageControl control;
  State state;
};

struct ActionCase {
  const char* name;
  // This runs once per page with its port number, before that page's Start. It stands in for the
  // values a read-out would leave in the record.
  std::function<void(int port, PhonePortSettings&)> before;  // the records as the read left them
  std::vector<Click> clicks;
  std::vector<Expect> expected;
  std::function<void(const Pages&)> check = nullptr;  // settings the marks do not show
};

// Each State maps to one model query; Unchecked, Disabled and Hidden are its negations.
bool Holds(const PhonePageModel& page, PageControl control, State state) {
  switch (state) {
    case State::Checked: return page.Checked(control);
    case State::Unchecked: return !page.Checked(control);
    case State::Enabled: return page.Enabled(control);
    case State::Disabled: return !page.Enabled(control);
    case State::Shown: return page.Shown(control);
    case State::Hidden: return !page.Shown(control);
  }
  return false;
}

const char* StateName(State state) {
  constexpr const char* kNames[] = {"checked",  "unchecked", "enabled",
                                    "disabled", "shown",     "hidden"};
  return kNames[static_cast<int>(state)];
}

// dialingMode 0 is enbloc and 1 is overlap: speed dial on an overlap page switches to enbloc and
// sets dialingMode to 0. Exclusions act only when a box is turned on. Priority ring on one port
// clears the other's, but turning it off leaves the other port alone. Law clicks on either page
// show on both.
const std::vector<ActionCase> kActionCases = {
    {"SpeedDialOnWhileOverlapSelectsEnbloc",
     [](int, PhonePortSettings& r) { r.dialingMode = 1; },
     {{1, C::SpeedDialSwitch}},
     {{1, C::SpeedDialSwitch, State::Checked},
      {1, C::Enbloc, State::Checked},
      {1, C::Overlap, State::Unchecked},
      {1, C::SpeedDialList, State::Enabled},
      {1, C::EndOfDial5, State::Enabled},
      {1, C::EndOfDial9, State::Enabled},
      {1, C::EndOfDialGroup, State::Enabled}},
     [](const Pages& p) { EXPECT_EQ(p.port1.Record().dialingMode, 0); }},
    {"OverlapThenSwitchesSpeedDialOffAndDisablesItsListAndEndOfDial",
     [](int, PhonePortSettings& r) { r.dialingMode = 1; },
     {{1, C::SpeedDialSwitch}, {1, C::Overlap}},
     {{1, C::SpeedDialSwitch, State::Unchecked},
      {1, C::Overlap, State::Checked},
      {1, C::Enbloc, State::Unchecked},
      {1, C::SpeedDialList, State::Disabled},
      {1, C::EndOfDial5, State::Disabled},
      {1, C::EndOfDial7, State::Disabled},
      {1, C::EndOfDial9, State::Disabled},
      {1, C::EndOfDialGroup, State::Disabled}},
     [](const Pages& p) {
       // Overlap turns speed dial off in the record as well as in the marks.
       EXPECT_EQ(p.port1.Record().dialingMode, 1);
       EXPECT_EQ(p.port1.Record().speedDialOn, 0);
     }},
    {"EnblocUnmarksOverlapAndLeavesSpeedDial",
     [](int, PhonePortSettings& r) { r.dialingMode = 1; },
     {{2, C::Enbloc}},
     {{2, C::Enbloc, State::Checked},
      {2, C::Overlap, State::Unchecked},
      {2, C::SpeedDialSwitch, State::Unchecked},
      {2, C::EndOfDialGroup, State::Enabled}}},
    {"OwnThreePartyOffsInternalTransferThreePartyAndCallTransfer",
     [](int, PhonePortSettings& r) {
       // Call pickup is left alone by own three-party.
       r.internalTransfer = r.threeParty = r.callTransfer = r.callPickup = 1;
     },
     {{1, C::OwnThreeParty}},
     {{1, C::OwnThreeParty, State::Checked},
      {1, C::InternalTransfer, State::Unchecked},
      {1, C::ThreeParty, State::Unchecked},
      {1, C::CallTransfer, State::Unchecked},
      {1, C::CallPickup, State::Checked}}},
    {"InternalTransferOffsCallTransferAndBothThreePartyCalls",
     [](int, PhonePortSettings& r) { r.ownThreeParty = r.threeParty = r.callTransfer = 1; },
     {{1, C::InternalTransfer}},
     {{1, C::InternalTransfer, State::Checked},
      {1, C::OwnThreeParty, State::Unchecked},
      {1, C::ThreeParty, State::Unchecked},
      {1, C::CallTransfer, State::Unchecked}}},
    {"ThreePartyAndCallTransferEachOffOnlyTheirPartners",
     [](int, PhonePortSettings& r) {
       // Call transfer clears its partners, own three-party and internal transfer.
       r.ownThreeParty = 1;
       r.internalTransfer = 1;
     },
     {{1, C::CallTransfer}},
     {{1, C::CallTransfer, State::Checked},
      {1, C::OwnThreeParty, State::Unchecked},
      {1, C::InternalTransfer, State::Unchecked}}},
    {"OwnCallWaitingOffsCallWaitingAndDisablesItsOption",
     [](int, PhonePortSettings& r) {
       // Mode 2 goes with the only-when-other-busy option, and mode 1 is plain call waiting. Own
       // call waiting takes callWaitingOn to 0 and disables the option.
       r.callWaitingMode = 2;
       r.onlyWhenOtherBusy = 1;
     },
     {{1, C::OwnCallWaiting}},
     {{1, C::OwnCallWaiting, State::Checked},
      {1, C::CallWaiting, State::Unchecked},
      {1, C::OnlyWhenOtherBusy, State::Disabled}},
     [](const Pages& p) { EXPECT_EQ(p.port1.Record().callWaitingOn, 0); }},
    {"CallWaitingOffsOwnCallWaitingAndTakesItsOptionIntoTheMode",
     [](int, PhonePortSettings& r) {
       // Call waiting turned on with the option already ticked gives mode 2.
       r.ownCallWaiting = 1;
       r.onlyWhenOtherBusy = 1;
     },
     {{2, C::CallWaiting}},
     {{2, C::CallWaiting, State::Checked},
      {2, C::OwnCallWaiting, State::Unchecked},
      {2, C::OnlyWhenOtherBusy, State::Enabled}},
     [](const Pages& p) { EXPECT_EQ(p.port2.Record().callWaitingMode, 2); }},
    {"OnlyWhenOtherBusyOffSetsModeOne",
     [](int, PhonePortSettings& r) {
       // Unticking the option keeps call waiting on but drops the mode from 2 to 1.
       r.callWaitingMode = 2;
       r.onlyWhenOtherBusy = 1;
     },
     {{1, C::OnlyWhenOtherBusy}},
     {{1, C::OnlyWhenOtherBusy, State::Unchecked}, {1, C::CallWaiting, State::Checked}},
     [](const Pages& p) { EXPECT_EQ(p.port1.Record().callWaitingMode, 1); }},
    {"CallPickupAndExtensionCallExcludeNothing",
     [](int, PhonePortSettings& r) {
       // extensionCall starts at 0 so that clicking it turns it on.
       r.internalTransfer = r.threeParty = r.callTransfer = r.ownCallWaiting = 1;
       r.extensionCall = 0;
     },
     {{1, C::CallPickup}, {1, C::ExtensionCall}},
     {{1, C::CallPickup, State::Checked},
      {1, C::ExtensionCall, State::Checked},
      {1, C::InternalTransfer, State::Checked},
      {1, C::ThreeParty, State::Checked},
      {1, C::CallTransfer, State::Checked},
      {1, C::OwnCallWaiting, State::Checked}}},
    {"SwitchingOffExcludesNothing",
     [](int, PhonePortSettings& r) {
       // Turning a box off excludes nothing, so internal transfer stays checked.
       r.ownThreeParty = 1;
       r.internalTransfer = 1;
     },
     {{1, C::OwnThreeParty}},
     {{1, C::OwnThreeParty, State::Unchecked}, {1, C::InternalTransfer, State::Checked}}},
    {"ThreePartyTwiceEndsWithoutOwnThreeParty",
     [](int, PhonePortSettings& r) { r.ownThreeParty = 1; },
     {{1, C::ThreeParty}, {1, C::OwnThreeParty}, {1, C::ThreeParty}},
     {{1, C::ThreeParty, State::Checked}, {1, C::OwnThreeParty, State::Unchecked}}},
    {"PriorityOnPort2ClearsPort1",
     [](int port, PhonePortSettings& r) { r.priorityRing = port == 1 ? 1 : 0; },
     {{2, C::PriorityRing}},
     {{2, C::PriorityRing, State::Checked}, {1, C::PriorityRing, State::Unchecked}}},
    {"PriorityOffLeavesTheOtherPort",
     [](int, PhonePortSettings& r) { r.priorityRing = 1; },  // as an adapter may hold it
     {{1, C::PriorityRing}},
     {{1, C::PriorityRing, State::Unchecked}, {2, C::PriorityRing, State::Checked}}},
    {"ULawOnEitherPageShowsOnBoth",
     nullptr,
     {{2, C::ULaw}},
     {{1, C::ULaw, State::Checked},
      {1, C::ALaw, State::Unchecked},
      {2, C::ULaw, State::Checked},
      {2, C::ALaw, State::Unchecked}},
     [](const Pages& p) { EXPECT_EQ(p.law, 1); }},
    {"ALawBackFromThePort1Page",
     nullptr,
     {{2, C::ULaw}, {1, C::ALaw}},
     {{1, C::ALaw, State::Checked}, {2, C::ALaw, State::Checked}, {2, C::ULaw, State::Unchecked}},
     [](const Pages& p) { EXPECT_EQ(p.law, 0); }},
    {"NumberSwitchesEnableTheirEdits",
     nullptr,
     {{1, C::MultipleNumberSwitch}, {1, C::SubNumberSwitch}, {1, C::SubNumberSwitch}},
     {{1, C::MultipleNumber, State::Enabled},
      {1, C::SubNumber, State::Disabled},
      {1, C::MultipleNumberSwitch, State::Checked}}},
    {"SelectiveSwitchEnablesItsList",
     nullptr,
     {{1, C::SelectiveSwitch}},
     {{1, C::SelectiveList, State::Enabled},
      {1, C::SpeedDialList, State::Disabled},
      {1, C::SelectiveList, State::Hidden},
      {1, C::SpeedDialList, State::Shown}}},
    {"EndOfDialRadiosPickOne",
     [](int, PhonePortSettings& r) { r.dialingMode = 0; },
     {{1, C::EndOfDial9}, {1, C::EndOfDial7}},
     {{1, C::EndOfDial7, State::Checked},
      {1, C::EndOfDial5, State::Unchecked},
      {1, C::EndOfDial9, State::Unchecked}},
     [](const Pages& p) { EXPECT_EQ(p.port1.Record().endOfDialTime, 1); }},
    {"SimpleSwitchesFlip",
     nullptr,
     {{1, C::SetupByPhone}, {1, C::MainNumber}},
     {{1, C::SetupByPhone, State::Unchecked}, {1, C::MainNumber, State::Unchecked}},
     [](const Pages& p) {
       // Both switches end at 0 after one click, so on a default record both start checked.
       EXPECT_EQ(p.port1.Record().setupByPhone, 0);
       EXPECT_EQ(p.port1.Record().mainNumberOn, 0);
     }},
};

// This makes gtest print the case's name rather than the struct's bytes.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class PageActions : public testing::TestWithParam<ActionCase> {};

TEST_P(PageActions, MarksAndStatesFollow) {
  const ActionCase& c = GetParam();
  Pages pages;
  // Both records are filled and started before any click, so the pages start from read-out values
  // and paired effects land on a started page.
  for (PhonePageModel* page : {&pages.port1, &pages.port2}) {
    if (c.before) c.before(page->Port(), page->Record());
    page->Start();
  }
  for (const Click& click : c.clicks) pages.Page(click.port).Click(click.control);
  for (const Expect& e : c.expected) {
    // PageControl has no printer, so the message shows it as its integer value.
    EXPECT_TRUE(Holds(pages.Page(e.port), e.control, e.state))
        << "port " << e.port << " control " << static_cast<int>(e.control) << " not "
        << StateName(e.state);
  }
  if (c.check) c.check(pages);
}

INSTANTIATE_TEST_SUITE_P(Phone, PageActions, testing::ValuesIn(kActionCases),
                         [](const testing::TestParamInfo<ActionCase>& param) {
                           return param.param.name;
                         });

TEST(PageStart, StatesComeFromTheRecord) {
  Pages pages;
  PhonePortSettings& r = pages.port2.Record();
  // The forward number set here enables the wait fields. dialingMode 1 (overlap) disables the
  // end-of-dial group. multipleNumberOn is left at 0, which disables the multiple-number edit.
  r.callWaitingMode = 5;  // an unknown mode still counts as on
  r.forwardNumber = "0212345";
  r.forwardWait = 12;
  r.dialingMode = 1;
  r.speedDial[3] = "0512345678";
  r.selectiveNumbers[0] = "99";
  pages.port2.Start();
  const PhonePageModel& page = pages.port2;
  EXPECT_TRUE(page.Checked(C::CallWaiting));
  EXPECT_TRUE(page.Enabled(C::OnlyWhenOtherBusy));
  // Start turns forwardWait 12 into the text "12" and the spin position 12.
  EXPECT_EQ(page.Record().forwardWaitText, "12");
  EXPECT_EQ(page.SpinPosition(), 12);
  EXPECT_TRUE(page.Enabled(C::ForwardWait));
  EXPECT_TRUE(page.Enabled(C::ForwardWaitSpin));
  EXPECT_FALSE(page.Enabled(C::EndOfDialGroup));
  EXPECT_FALSE(page.Enabled(C::MultipleNumber));
  EXPECT_EQ(page.RowText(NumberListId::SpeedDial, 3), "0512345678");
  // An empty list entry is shown as "Empty!".
  EXPECT_EQ(page.RowText(NumberListId::SpeedDial, 4), "Empty!");
  EXPECT_EQ(page.RowText(NumberListId::Selective, 0), "99");
  // The port 1 page's caption names phone 2 and the port 2 page's names phone 1.
  EXPECT_EQ(pages.port1.OnlyWhenOtherBusyCaption(), "전화2가 통화중일 때만");
  EXPECT_EQ(pages.port2.OnlyWhenOtherBusyCaption(), "전화1이 통화중일 때만");
  // The tab index is zero-based: port 1 is tab 0.
  EXPECT_EQ(TabForPort(1), 0);
  EXPECT_EQ(TabForPort(2), 1);
}

TEST(PageStart, ListChoiceStaysBetweenOpenings) {
  Pages pages;
  pages.port1.Start();
  EXPECT_EQ(pages.port1.ListChoice(), 0);
  // Choice 1 is the selective list. It survives a second Start, which shows the selective switch
  // and hides the speed-dial one.
  pages.port1.ChooseList(1);
  pages.port1.Start();
  EXPECT_EQ(pages.port1.ListChoice(), 1);
  EXPECT_TRUE(pages.port1.Shown(C::SelectiveSwitch));
  EXPECT_FALSE(pages.port1.Shown(C::SpeedDialSwitch));
}

// Cancel: everything edited after Remember goes back, the list choice (a view) stays.
TEST(PageRestore, EditsAfterRememberAreDropped) {
  Pages pages;
  PhonePageModel& page = pages.port1;
  page.Record().speedDial[2] = "0212345";
  page.Record().forwardNumber = "0101234";
  page.Record().forwardWait = 12;
  page.Start();
  // Remember takes a snapshot of the record, the shared law and the list rows. Restore puts them
  // back, including the callPickup changed straight in the record, but leaves the list choice.
  page.Remember();

  page.Click(C::ULaw);
  page.Record().callPickup = 1;
  page.EditForwardNumber("999");
  page.MoveSpin(20);
  page.EndRowEdit(NumberListId::SpeedDial, 2, std::string("5"));
  page.ChooseList(1);
  ASSERT_EQ(pages.law, 1);
  ASSERT_EQ(page.SpinPosition(), 20);
  ASSERT_EQ(page.RowText(NumberListId::SpeedDial, 2), "5");
  page.Restore();

  EXPECT_EQ(pages.law, 0);
  EXPECT_TRUE(page.Checked(C::ALaw));
  EXPECT_EQ(page.Record().callPickup, 0);
  EXPECT_EQ(page.Record().forwardNumber, "0101234");
  EXPECT_EQ(page.Record().forwardWaitText, "12");
  EXPECT_EQ(page.SpinPosition(), 12);
  EXPECT_EQ(page.RowText(NumberListId::SpeedDial, 2), "0212345");
  EXPECT_EQ(page.ListChoice(), 1);
  // The rows were restored too, so taking them copies the original number back into the record.
  page.TakeListEntries();
  EXPECT_EQ(page.Record().speedDial[2], "0212345");
}

struct WaitCase {
  const char* name;
  const char* typed;
  const char* text;
  int spin;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class ForwardWait : public testing::TestWithParam<WaitCase> {};

// A typed wait is cut to two digits first and then held at 30. So "123" becomes "12", not 30,
// while "45" and "31" become "30". "07" keeps its text but puts the spin at 7, and empty text puts
// the spin at 0.
TEST_P(ForwardWait, IsKeptAtThirtyOrBelow) {
  Pages pages;
  pages.port1.Start();
  pages.port1.EditForwardWait(GetParam().typed);
  EXPECT_EQ(pages.port1.Record().forwardWaitText, GetParam().text);
  EXPECT_EQ(pages.port1.SpinPosition(), GetParam().spin);
}

INSTANTIATE_TEST_SUITE_P(
    Phone, ForwardWait,
    testing::Values(WaitCase{"Empty", "", "", 0}, WaitCase{"Four", "4", "4", 4},
                    WaitCase{"FortyFive", "45", "30", 30}, WaitCase{"Thirty", "30", "30", 30},
                    WaitCase{"ThirtyOne", "31", "30", 30}, WaitCase{"LeadingZero", "07", "07", 7},
                    WaitCase{"ThreeDigitsCut", "123", "12", 12}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ForwardWaitSpin, MovesTheTextWithinRange) {
  Pages pages;
  PhonePageModel& page = pages.port1;
  page.Start();
  // MoveSpin holds the position to 0..30 and writes the text with no leading zero: 31 gives "30"
  // and -1 gives "0".
  page.MoveSpin(7);
  EXPECT_EQ(page.Record().forwardWaitText, "7");
  page.MoveSpin(31);
  EXPECT_EQ(page.Record().forwardWaitText, "30");
  EXPECT_EQ(page.SpinPosition(), 30);
  page.MoveSpin(-1);
  EXPECT_EQ(page.Record().forwardWaitText, "0");
}

TEST(ForwardNumber, EnablesTheWaitOnlyWhileSet) {
  Pages pages;
  PhonePageModel& page = pages.port1;
  page.Start();
  EXPECT_FALSE(page.Enabled(C::ForwardWait));
  page.EditForwardNumber("0101234");
  EXPECT_TRUE(page.Enabled(C::ForwardWait));
  EXPECT_TRUE(page.Enabled(C::ForwardWaitSpin));
  page.EditForwardWait("9");
  // Clearing the number disables the wait fields but keeps the text.
  page.EditForwardNumber("");
  EXPECT_FALSE(page.Enabled(C::ForwardWait));
  EXPECT_FALSE(page.Enabled(C::ForwardWaitSpin));
  EXPECT_EQ(page.Record().forwardWaitText, "9");  // still sent
}

struct RowEditCase {
  const char* name;
  std::optional<std::string> edited;  // nullopt: cancelled
  const char* shown;
  const char* entry;  // after TakeListEntries
};

void PrintTo(const RowEditCase& c, std::ostream* os) { *os << c.name; }

class RowEdit : public testing::TestWithParam<RowEditCase> {};

// EndRowEdit shows an edit's digits and drops everything else. nullopt keeps the old row. No
// digits at all gives an empty entry, shown as "Empty!", and more than 31 digits is cut to 31.
// Speed-dial row 4 is untouched throughout.
TEST_P(RowEdit, ShowsAndTakesTheRowText) {
  Pages pages;
  PhonePageModel& page = pages.port1;
  page.Record().selectiveNumbers[4] = "0312345";
  page.Start();
  page.EndRowEdit(NumberListId::Selective, 4, GetParam().edited);
  EXPECT_EQ(page.RowText(NumberListId::Selective, 4), GetParam().shown);
  page.TakeListEntries();
  EXPECT_EQ(page.Record().selectiveNumbers[4], GetParam().entry);
  EXPECT_EQ(page.Record().speedDial[4], "");
}

INSTANTIATE_TEST_SUITE_P(
    Phone, RowEdit,
    testing::Values(
        RowEditCase{"Cancelled", std::nullopt, "0312345", "0312345"},
        RowEditCase{"Emptied", std::string(), "Empty!", ""},
        RowEditCase{"Digits", std::string("0519998877"), "0519998877", "0519998877"},
        RowEditCase{"PastedWithDashes", std::string("010-1234-5678"), "01012345678", "01012345678"},
        RowEditCase{"PastedWithSpaces", std::string("02 123 4567"), "021234567", "021234567"},
        RowEditCase{"LettersBetweenDigits", std::string("ab12x345"), "12345", "12345"},
        RowEditCase{"EndsWithLetter", std::string("123a"), "123", "123"},
        RowEditCase{"NoDigitsIsEmpty", std::string("Empty!"), "Empty!", ""},
        RowEditCase{"ThirtyOneDigits", std::string("1234567890123456789012345678901"),
                    "1234567890123456789012345678901", "1234567890123456789012345678901"},
        RowEditCase{"CutAtThirtyOne", std::string("12345678901234567890123456789012"),
                    "1234567890123456789012345678901", "1234567890123456789012345678901"}),
    [](const auto& param) { return std::string(param.param.name); });

// A digit opens the editor on that digit, but the stored number stays until the edit is
// confirmed: Esc (a cancelled edit) must not cost it.
TEST(RowTyping, ADigitStartsAnEditTheRowKeepsItsNumberUntilConfirmed) {
  Pages pages;
  PhonePageModel& page = pages.port1;
  page.Record().speedDial[2] = "777";
  page.Start();
  // TypeOnRow returns the digit that seeds the editor. It returns nullopt when no row is selected
  // (-1) or the key is not a digit.
  EXPECT_EQ(page.TypeOnRow(NumberListId::SpeedDial, -1, '5'), std::nullopt);  // no row selected
  EXPECT_EQ(page.TypeOnRow(NumberListId::SpeedDial, 2, 'a'), std::nullopt);
  EXPECT_EQ(page.TypeOnRow(NumberListId::SpeedDial, 2, '5'), std::optional<std::string>("5"));
  EXPECT_EQ(page.RowText(NumberListId::SpeedDial, 2), "777");
  page.EndRowEdit(NumberListId::SpeedDial, 2, std::nullopt);
  page.TakeListEntries();
  EXPECT_EQ(page.Record().speedDial[2], "777");
  // Only a confirmed edit replaces the stored number; the cancelled one above kept "777".
  page.EndRowEdit(NumberListId::SpeedDial, 2, std::string("5"));
  page.TakeListEntries();
  EXPECT_EQ(page.Record().speedDial[2], "5");
}

TEST(PageFilter, OnlyDigitsAndBackspacePass) {
  std::string passed;
  // Only digits and backspace (code 8) pass. Backspace is recorded as '<' so that the expected
  // string stays printable, and the cast to char is only reached for those characters.
  for (char32_t c : std::u32string(U"0a9 Z-#*\b5가")) {
    if (PassesPageFilter(c)) passed += c == 8 ? '<' : static_cast<char>(c);
  }
  EXPECT_EQ(passed, "09<5");
}

TEST(PageHelpTexts, EveryServiceHasOneTextWordForWord) {
  std::set<PageControl> seen;
  for (const HelpText& help : PageHelpTexts()) {
    // Each control may appear once and must have a non-empty text. In total there are 28 distinct
    // controls.
    EXPECT_TRUE(seen.insert(help.control).second) << static_cast<int>(help.control);
    EXPECT_FALSE(help.text.empty());
  }
  EXPECT_EQ(seen.size(), 28u);
  auto textOf = [](PageControl control) {
    for (const HelpText& help : PageHelpTexts())
      if (help.control == control) return help.text;
    return std::string_view("<none>");
  };
  std::set<int> expected;
  for (const ExpectedHelpText& row : kExpectedHelpTexts) {
    expected.insert(row.control);
    EXPECT_EQ(textOf(static_cast<PageControl>(row.control)), row.text) << row.control;
  }
  // The expected table also names 28 controls. With the word-for-word checks, both lists cover the
  // same set.
  EXPECT_EQ(expected.size(), 28u);
}

}  // namespace
