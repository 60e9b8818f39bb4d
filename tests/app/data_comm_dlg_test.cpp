// SPDX-License-Identifier: MIT
// The two data-communication windows against the simulated adapter: what they show after
// the read-out, how their controls follow the user, and the bytes OK, Cancel and the
// clock button send, checked byte for byte from what the adapter received.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>

#include "data_comm_window_support.h"
#include "datacomm/data_comm_dlg.h"
#include "datacomm/mlppp_comm_dlg.h"
#include "datacomm/tool_tips.h"

namespace {

// Every page differs, so a value shown or written from the wrong page shows.
void PutAodiSettings(sim::SimAdapter& adapter) {
  // The values differ from page to page, so a value shown or written from the wrong page shows up.
  // Each threshold string packs the opening and the closing percent as three digits each: "070020"
  // is shown on page 0 as the sliders 70 and 20, and after the opening slider is dragged to 95 the
  // same key is written back as "095010".
  const std::pair<const char*, const char*> settings[] = {
      {"AT$AOND", "5"},       {"AT$ACLD", "6"},      {"AT$ATHP", "070020"}, {"AT$BOND", "7"},
      {"AT$BCLD", "8"},       {"AT$BTHP", "060010"}, {"AT$SCTM", "180"},    {"AT$MLSCTM", "600"},
      {"AT$MLTHP", "090030"}, {"AT$MLOND", "9"},     {"AT$MLCLD", "11"},    {"AT$MLTPF", "0"},
      {"AT$DISC", "0"},       {"AT$Z", "0"},         {"AT$HFML", "0"},
  };
  // Every pair is stored on the simulated adapter before any window is built, so the read-out in
  // InitDialog returns these values.
  for (const auto& [key, value] : settings) adapter.SetSetting(key, value);
}

// What the window shows of one page: the two monitoring times and the two thresholds.
struct PageShown {
  // The two time edits, compared as text, exactly as shown.
  QString openTime, closeTime;
  // The two threshold sliders, in percent.
  int openSlider, closeSlider;
  // The defaulted comparison lets a whole page be checked in one QCOMPARE.
  bool operator==(const PageShown&) const = default;
};

// The window has one set of these controls for all pages, so what this returns depends on the
// group and tab selected when it is called.
PageShown Shown(QWidget* w) {
  return {Control<QLineEdit>(w, "openTimeEdit")->text(),
          Control<QLineEdit>(w, "closeTimeEdit")->text(),
          Control<QSlider>(w, "openSlider")->value(), Control<QSlider>(w, "closeSlider")->value()};
}

// QTest finds this overload by argument-dependent lookup to print both sides of a failing
// PageShown comparison. It allocates with qstrdup because QTest frees the string with delete[].
char* toString(const PageShown& p) {
  return qstrdup(qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(p.openTime, p.closeTime)
                                .arg(p.openSlider)
                                .arg(p.closeSlider)));
}

// The condition controls go on and off together; the sliders are not among them.
const char* const kConditionControls[] = {
    "openTimeLabel",  "openTimeEdit",  "openTimeUpDown",  "openThresholdLabel",
    "closeTimeLabel", "closeTimeEdit", "closeTimeUpDown", "closeThresholdLabel"};
// These go off together with the condition controls when traffic link control is off on the modem
// page.
const char* const kBillingControls[] = {"billingLabel", "billingEdit", "billingUpDown"};

// True only when every named control's enabled state equals `enabled`; an empty list gives true.
// This overload takes braced lists of names.
bool AllEnabled(QWidget* w, std::initializer_list<const char*> names, bool enabled) {
  for (const char* name : names)
    if (Control<QWidget>(w, name)->isEnabled() != enabled) return false;
  return true;
}
// The same check for the fixed name arrays, with the count taken from the array type, so
// kConditionControls and kBillingControls can be passed directly.
template <std::size_t N>
bool AllEnabled(QWidget* w, const char* const (&names)[N], bool enabled) {
  for (const char* name : names)
    if (Control<QWidget>(w, name)->isEnabled() != enabled) return false;
  return true;
}

// One expected tool tip: a control's object name and the tip's text in UTF-8.
struct ToolTipRow {
  const char* control;
  const char* text;
};

// Compared against ToolTipPlainText of each control's tip, so the "\n" breaks stand for line
// breaks in the shown text.
const ToolTipRow kAodiToolTips[] = {
    {"setTimeButton", "단말기의 시간과 날짜를 설정합니다."},
    {"clockLabel", "단말기의 시간과 날짜를 설정합니다."},
    {"callBumpCheck",
     "128K 통신 사용중 발신및, 호대기 부가 서비스가 신청이 되어 있어 전화 수신이 가능할때, 수신을 "
     "허용할 것인지의 여부를 설정합니다."},
    {"secondChannelOffCheck",
     "AODI를 통해 통신을 하고있을때 추가 시킬수 있는 링크를 B1으로 할것인지 B1+B2로 할것인지를 "
     "결정."},
    {"idleDisconnectBox",
     "설정 시간동안 통신을 사용하지 않을때 연결을 해제 할것인지를 설정합니다."},
    {"trafficLinkControlCheck",
     "통신량에 따라 ML-PPP 두번째 링크 연결 여부를 결정할것인지를 설정합니다."},
    {"billingEdit",
     "B-채널 링크가 연결되었지만, 통신 사용량에 적다면 이 링크를 절단하게 됩니다. 이때 이 두번째 "
     "링크가 연결되고 끊기까지의 최소한의 시간 간격을 설정합니다.\n(통신요금이 기본 3분 단위로 "
     "부과되므로 일단 연결되면 적어도 3분은 지속 되게 하는것이 좋습니다.)"},
    {"openTimeEdit",
     "해당 B-채널 링크를 연결 하고자 할때 기준이 되는 통신량 이상으로 지속되어야 하는 시간을 "
     "설정합니다."},
    {"closeTimeEdit",
     "해당 B-채널 링크를 닫고자 할때 기준이 되는 통신량 이하로 지속되어야 하는 시간을 설정합니다."},
    {"openSlider",
     "해당 B-채널 링크를 열고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 통신량에 상관 "
     "없이 첫번째 링크 연결후 무조건 두번째 링크 연결 작업에 들어가지만 Closing Threshold 역시 "
     "0%이므로 Billing Interval에 설정한 시간이 지난후에 무조건 채널이 다시 닫히는 것이 "
     "반복됩니다.. 100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)"},
    {"closeSlider",
     "해당 B-채널 링크를 닫고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 해당 링크가 "
     "열려있고, Billing Interval에 설정한 시간이 지났다면 무조건 닫을 것이고, 100%일 경우 기준값이 "
     "최대 값인 7400cps가 기준값이 됩니다.)"},
};
// The ML-PPP window names its traffic control trafficLinkControlBox and has no entry for
// clockLabel, whose tip must be empty.
const ToolTipRow kMlpppToolTips[] = {
    {"callBumpCheck",
     "128K 통신 사용중 호대기 부가 서비스가 신청이 되어 있어 전화 수신이 가능할때 이를 허용할 "
     "것인지의 여부를 설정합니다."},
    {"setTimeButton", "단말기의 시간과 날짜를 설정합니다."},
    {"idleDisconnectBox",
     "설정 시간동안 통신을 사용하지 않을때 연결을 해제 할것인지를 설정합니다."},
    {"trafficLinkControlBox",
     "통신량에 따라 ML-PPP 두번째 링크 연결 여부를 결정할것인지를 설정합니다."},
    {"billingEdit",
     "ML-PPP의 두번째 링크가 연결되었지만, 통신 사용량에 적다면 이 링크를 절단하게 됩니다. 이때 이 "
     "두번째 링크가 연결되고 끊기까지의 최소한의 시간 간격을 설정합니다."},
    {"openTimeEdit",
     "ML-PPP에서 두번째 링크를 연결 하고자 할때 기준이 되는 통신량 이상으로 지속되어야 하는 시간을 "
     "설정합니다."},
    {"closeTimeEdit",
     "ML-PPP에서 두번째 링크를 닫고자 할때 기준이 되는 통신량 이하로 지속되어야 하는 시간을 "
     "설정합니다."},
    {"openSlider",
     "ML-PPP에서 두번째 링크를 열고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 통신량에 "
     "상관 없이 첫번째 링크 연결후 무조건 두번째 링크 연결 작업에 들어가고, 100%일 경우 기준값이 "
     "최대 값인 7400cps가 기준값이 됩니다.)"},
    {"closeSlider",
     "ML-PPP에서 두번째 링크를 닫고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 해당 "
     "링크가 열려있고, Billing Interval에 설정한 시간이 지났다면 무조건 닫을 것이고, 100%일 경우 "
     "기준값이 최대 값인 7400cps가 기준값이 됩니다.)"},
};

// Appends a carriage return after each command, the terminator every command carries in the
// adapter's log. Commands({"ATW"}) gives "ATW\r", and an empty list gives an empty string.
std::string Commands(std::initializer_list<const char*> lines) {
  std::string bytes;
  for (const char* line : lines) bytes += std::string(line) + "\r";
  return bytes;
}

}  // namespace

// The test slots build their adapter state and windows as locals, so nothing carries over from one
// slot to the next.
class DataCommDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void aodiOpensOnPage0AndWritesEveryPage();
  void aodiModemGroupAndTheEmptyPage();
  void aodiTrafficControlAndSecondChannelRules();
  void aodiTypedValuesAreCutAndSlidersSnap();
  void aodiIdleDisconnectTurnedOnSendsTenMinutes();
  void aodiCancelAfterTheClockButtonSendsOnlyTheClock();
  // Data function: runs the clock test once against each of the two window types.
  void clockButtonSaysWhichTimeItSent_data();
  void clockButtonSaysWhichTimeItSent();
  void refusedClockLeavesNoWord();
  void aodiFailedReadOutDoesNotOpen();
  void aodiErrorReplyIsShownAndTheWriteGoesOn();
  void aodiWindowPaintsWhileTheWriteWaits();
  void toolTipsWordForWord();
  void toolTipShownWhileTheMouseRests();
  void mlpppKeepsValuesTheReadOutLacks();
  void mlpppTrafficControlsFollowTheCheckBox();
  void mlpppSliderSnapsBack();
  void eachOpeningFocusesTheFirstSetting();
};

void DataCommDlgTest::aodiOpensOnPage0AndWritesEveryPage() {
  // true picks the AODI set-up; clockButtonSaysWhichTimeItSent passes its aodi flag here to choose
  // between the two windows.
  AdapterBench bench(true);
  PutAodiSettings(bench.Adapter());
  // Collects the message boxes raised while it lives; the list must still be empty after the
  // write.
  BoxRecorder boxes;
  CDataCommDlg dlg(bench.state);
  // InitDialog performs the read-out, and it must succeed before the controls hold the adapter's
  // values.
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // One read-out request, nothing else.
  QCOMPARE(bench.Sent(), kReadOutRequest);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("데이타 통신 설정"));
  QCOMPARE(Control<QComboBox>(&dlg, "groupCombo")->currentText(), QStringLiteral("AODI Setting"));
  auto* tabs = Control<QTabBar>(&dlg, "channelTabs");
  QCOMPARE(tabs->currentIndex(), 0);
  QCOMPARE(tabs->tabText(0), QStringLiteral("1st B-Channel"));
  QCOMPARE(tabs->tabText(1), QStringLiteral("2nd B-Channel"));
  // Page 0 is the first B-channel: AOND and ACLD as times, and ATHP as the sliders.
  QCOMPARE(Shown(&dlg), (PageShown{"5", "6", 70, 20}));
  QCOMPARE(Label(&dlg, "openThresholdLabel"), QStringLiteral("데이타량 기준치(70%)"));
  QCOMPARE(Label(&dlg, "closeThresholdLabel"), QStringLiteral("데이타량 기준치(20%)"));
  QCOMPARE(Control<QLineEdit>(&dlg, "billingEdit")->text(), QStringLiteral("180"));
  QCOMPARE(Control<CUpDownButton>(&dlg, "billingUpDown")->position(), 180);
  // The clock label is the year, month and day separated by spaces, then a comma and
  // hours:minutes.
  QVERIFY(
      Label(&dlg, "clockLabel").contains(QRegularExpression(R"(^\d{4} \d\d \d\d, \d\d:\d\d$)")));

  // The edit is changed before the tab switch, so the switch must keep the typed 12 for page 0.
  TypeInto(Control<QLineEdit>(&dlg, "openTimeEdit"), "12");
  ClickTab(tabs, 1);
  // Page 1 shows BOND, BCLD and BTHP.
  QCOMPARE(Shown(&dlg), (PageShown{"7", "8", 60, 10}));
  TypeInto(Control<QLineEdit>(&dlg, "closeTimeEdit"), "33");
  DragSlider(Control<QSlider>(&dlg, "openSlider"), 95);
  QCOMPARE(Label(&dlg, "openThresholdLabel"), QStringLiteral("데이타량 기준치(95%)"));
  ClickTab(tabs, 0);
  // Back on page 0, the typed 12 is kept and nothing typed or dragged on page 1 leaked into it.
  QCOMPARE(Shown(&dlg), (PageShown{"12", "6", 70, 20}));
  ClickTab(tabs, 1);
  QCOMPARE(Shown(&dlg), (PageShown{"7", "33", 95, 10}));

  QTest::mouseClick(Control<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // The write order is DISC and Z, then the ML-PPP page, SCTM, both thresholds, both opening
  // times, both closing times, HFML, and last ATW. BTHP=095010 carries the dragged 95 with the
  // untouched closing 10.
  QCOMPARE(
      bench.Sent(),
      kReadOutRequest +
          Commands({"AT$DISC=0", "AT$Z=0", "AT$MLSCTM=600", "AT$MLTHP=090030", "AT$MLOND=9",
                    "AT$MLCLD=11", "AT$MLTPF=0", "AT$SCTM=180", "AT$ATHP=070020", "AT$BTHP=095010",
                    "AT$AOND=12", "AT$BOND=7", "AT$ACLD=6", "AT$BCLD=33", "AT$HFML=0", "ATW"}));
  // A write with no error reply raises no box.
  QVERIFY(boxes.boxes.isEmpty());
}

void DataCommDlgTest::aodiModemGroupAndTheEmptyPage() {
  AdapterBench bench(true);
  PutAodiSettings(bench.Adapter());
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  auto* combo = Control<QComboBox>(&dlg, "groupCombo");
  auto* tabs = Control<QTabBar>(&dlg, "channelTabs");
  // At first: 1082, 1035 and the radio buttons off, everything else on.
  QVERIFY(!Control<QWidget>(&dlg, "trafficLinkControlCheck")->isEnabled());
  QVERIFY(!Control<QWidget>(&dlg, "idleDisconnectBox")->isEnabled());
  QVERIFY(!Control<QWidget>(&dlg, "idle10Radio")->isEnabled());
  QVERIFY(AllEnabled(&dlg, kConditionControls, true));

  // Down moves the combo to the second group, which selects tab 1 and model page 2: the ML-PPP
  // values 9, 11, 90 and 30, and the billing 600.
  QTest::keyClick(combo, Qt::Key_Down);  // "MODEM 128k Setting"
  QCOMPARE(combo->currentText(), QStringLiteral("MODEM 128k Setting"));
  QCOMPARE(tabs->currentIndex(), 1);
  QCOMPARE(dlg.Model().Page(), 2);
  // The AODI billing 180 is replaced by MLSCTM's 600, because the billing edit follows the group
  // as well.
  QCOMPARE(Shown(&dlg), (PageShown{"9", "11", 90, 30}));
  QCOMPARE(Control<QLineEdit>(&dlg, "billingEdit")->text(), QStringLiteral("600"));
  QVERIFY(!Control<QWidget>(&dlg, "secondChannelOffCheck")->isEnabled());
  QVERIFY(Control<QWidget>(&dlg, "idleDisconnectBox")->isEnabled());
  QVERIFY(Control<QWidget>(&dlg, "trafficLinkControlCheck")->isEnabled());
  // trafficLinkControl is 0: conditions and billing off, the sliders still on.
  QVERIFY(AllEnabled(&dlg, kConditionControls, false));
  QVERIFY(AllEnabled(&dlg, kBillingControls, false));
  QVERIFY(AllEnabled(&dlg, {"openSlider", "closeSlider"}, true));

  // Tab 0 in the modem group is page 3, which holds only zeros and has its condition controls off.
  ClickTab(tabs, 0);  // the empty page
  QCOMPARE(dlg.Model().Page(), 3);
  QCOMPARE(Shown(&dlg), (PageShown{"0", "0", 0, 0}));
  QVERIFY(AllEnabled(&dlg, kConditionControls, false));
  // The label follows the slider even on this page, though the write below shows the move was not
  // stored.
  DragSlider(Control<QSlider>(&dlg, "openSlider"), 40);
  QCOMPARE(Label(&dlg, "openThresholdLabel"), QStringLiteral("데이타량 기준치(40%)"));
  ClickTab(tabs, 1);
  QCOMPARE(Shown(&dlg), (PageShown{"9", "11", 90, 30}));

  // Going back to AODI selects page 0 and tab 0, whichever tab was last used in the other group.
  QTest::keyClick(combo, Qt::Key_Up);  // "AODI Setting"
  QCOMPARE(dlg.Model().Page(), 0);
  QCOMPARE(tabs->currentIndex(), 0);
  QCOMPARE(Shown(&dlg), (PageShown{"5", "6", 70, 20}));
  QCOMPARE(Control<QLineEdit>(&dlg, "billingEdit")->text(), QStringLiteral("180"));
  QVERIFY(Control<QWidget>(&dlg, "secondChannelOffCheck")->isEnabled());
  QVERIFY(!Control<QWidget>(&dlg, "trafficLinkControlCheck")->isEnabled());

  QTest::mouseClick(Control<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
  // The slider moved on the empty page stored nothing.
  QVERIFY(bench.Sent().find("AT$MLTHP=090030\r") != std::string::npos);
  QVERIFY(bench.Sent().ends_with("ATW\r"));
}

void DataCommDlgTest::aodiTrafficControlAndSecondChannelRules() {
  AdapterBench bench(true);
  PutAodiSettings(bench.Adapter());
  // HFML=1 reads back as secondChannelOffCheck ticked. While it is ticked, page 1's condition
  // controls are off and its sliders stay on; unticking turns them back on.
  bench.Adapter().SetSetting("AT$HFML", "1");
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  auto* tabs = Control<QTabBar>(&dlg, "channelTabs");
  QVERIFY(Control<QCheckBox>(&dlg, "secondChannelOffCheck")->isChecked());
  QVERIFY(AllEnabled(&dlg, kConditionControls, true));
  ClickTab(tabs, 1);
  QVERIFY(AllEnabled(&dlg, kConditionControls, false));
  QVERIFY(AllEnabled(&dlg, {"openSlider", "closeSlider"}, true));
  ClickCheckBox(Control<QCheckBox>(&dlg, "secondChannelOffCheck"));
  QVERIFY(AllEnabled(&dlg, kConditionControls, true));

  // In the modem group the read-out's MLTPF of 0 leaves the traffic check unticked, so the
  // conditions are off again.
  QTest::keyClick(Control<QComboBox>(&dlg, "groupCombo"), Qt::Key_Down);
  QVERIFY(AllEnabled(&dlg, kConditionControls, false));
  auto* traffic = Control<QCheckBox>(&dlg, "trafficLinkControlCheck");
  ClickCheckBox(traffic);
  QVERIFY(traffic->isChecked());
  QVERIFY(AllEnabled(&dlg, kConditionControls, true));
  QVERIFY(AllEnabled(&dlg, kBillingControls, true));
  ClickCheckBox(traffic);
  QVERIFY(AllEnabled(&dlg, kConditionControls, false));
  QVERIFY(AllEnabled(&dlg, kBillingControls, false));
  // Rejecting sends nothing after the read-out request.
  dlg.reject();
  QCOMPARE(bench.Sent(), kReadOutRequest);
}

void DataCommDlgTest::aodiTypedValuesAreCutAndSlidersSnap() {
  AdapterBench bench(true);
  PutAodiSettings(bench.Adapter());
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  auto* openTime = Control<QLineEdit>(&dlg, "openTimeEdit");
  // The opening time stops at 60: typing 75 leaves 60, and the up-down button's position follows
  // the edit.
  TypeInto(openTime, "75");
  QCOMPARE(openTime->text(), QStringLiteral("60"));
  QCOMPARE(Control<CUpDownButton>(&dlg, "openTimeUpDown")->position(), 60);
  auto* billing = Control<QLineEdit>(&dlg, "billingEdit");
  // Billing stops at 32000. The first five digits make 40000, which is cut to 32000, and the sixth
  // key is refused.
  TypeInto(billing, "400001");  // the sixth digit does not go in
  QCOMPARE(billing->text(), QStringLiteral("32000"));
  // The non-digit is refused, so only 7 stays.
  TypeInto(billing, "x7");
  QCOMPARE(billing->text(), QStringLiteral("7"));
  // Up and Down in a box step its up-down button.
  QTest::keyClick(billing, Qt::Key_Up);
  QCOMPARE(billing->text(), QStringLiteral("8"));

  auto* openSlider = Control<QSlider>(&dlg, "openSlider");
  auto* closeSlider = Control<QSlider>(&dlg, "closeSlider");
  // The opening slider cannot go below the closing one: 10 snaps to 20, and the label shows the
  // snapped value.
  DragSlider(openSlider, 10);  // below the closing slider's 20
  QCOMPARE(openSlider->value(), 20);
  QCOMPARE(Label(&dlg, "openThresholdLabel"), QStringLiteral("데이타량 기준치(20%)"));
  DragSlider(openSlider, 50);
  // The opening slider is raised to 50 first, so dragging the closing one to 80 snaps it to 50.
  DragSlider(closeSlider, 80);  // above the opening slider's 50
  QCOMPARE(closeSlider->value(), 50);
  QCOMPARE(Label(&dlg, "closeThresholdLabel"), QStringLiteral("데이타량 기준치(50%)"));
  // From the keyboard: End takes the closing slider to the opening one, not past it.
  closeSlider->setFocus();
  // PageDown takes the closing slider from 50 to 40.
  QTest::keyClick(closeSlider, Qt::Key_PageDown);
  QCOMPARE(closeSlider->value(), 40);
  // End would go to the slider's maximum but stops at the opening slider's 50.
  QTest::keyClick(closeSlider, Qt::Key_End);
  QCOMPARE(closeSlider->value(), 50);
  QCOMPARE(Label(&dlg, "closeThresholdLabel"), QStringLiteral("데이타량 기준치(50%)"));

  QTest::mouseClick(Control<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
  const std::string sent = bench.Sent();
  // Billing 8 from the Up key, both thresholds at 50 packed as 050050, and the opening time
  // clamped to 60.
  for (const char* expected : {"AT$SCTM=8\r", "AT$ATHP=050050\r", "AT$AOND=60\r"})
    QVERIFY2(sent.find(expected) != std::string::npos, expected);
}

void DataCommDlgTest::aodiIdleDisconnectTurnedOnSendsTenMinutes() {
  AdapterBench bench(true);
  PutAodiSettings(bench.Adapter());
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // In the modem group idleDisconnectBox is enabled, so Space can tick it.
  QTest::keyClick(Control<QComboBox>(&dlg, "groupCombo"), Qt::Key_Down);
  auto* idle = Control<QGroupBox>(&dlg, "idleDisconnectBox");
  QVERIFY(!idle->isChecked());
  // Ticking the box picks the ten-minute radio on its own and sets the model's idleDisconnect to
  // 1.
  QTest::keyClick(idle, Qt::Key_Space);
  QVERIFY(idle->isChecked());
  auto* tenMinutes = Control<QRadioButton>(&dlg, "idle10Radio");
  QVERIFY(tenMinutes->isChecked());
  QVERIFY(tenMinutes->isEnabled());
  QCOMPARE(dlg.Model().Settings().idleDisconnect, 1);
  QTest::mouseClick(Control<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
  // AT$DISC is the first command after the read-out, here carrying the new 1.
  QVERIFY(bench.Sent().starts_with(kReadOutRequest + "AT$DISC=1\rAT$Z=0\r"));
}

void DataCommDlgTest::aodiCancelAfterTheClockButtonSendsOnlyTheClock() {
  AdapterBench bench(true);
  PutAodiSettings(bench.Adapter());
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // The typed 42 must not reach the adapter, because Cancel follows.
  TypeInto(Control<QLineEdit>(&dlg, "openTimeEdit"), "42");
  // The clock button writes at once, without waiting for OK.
  QTest::mouseClick(Control<QPushButton>(&dlg, "setTimeButton"), Qt::LeftButton);
  QTest::mouseClick(Control<QPushButton>(&dlg, "cancelButton"), Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  const QString sent = QString::fromStdString(bench.Sent());
  // The whole log must be the read-out request followed only by an eight-digit date and a
  // six-digit time, each ending in a carriage return.
  QVERIFY2(QRegularExpression(
               QStringLiteral("^\\rAT\\$OUTCUR\\r\\nAT\\$DATE=\\d{8}\\rAT\\$TIME=\\d{6}\\r$"))
               .match(sent)
               .hasMatch(),
           qPrintable(sent));
  // No ATW went out, so the adapter stored nothing.
  QCOMPARE(bench.Adapter().StoreCount(), 0);
}

void DataCommDlgTest::clockButtonSaysWhichTimeItSent_data() {
  QTest::addColumn<bool>("aodi");
  QTest::newRow("AODI") << true;
  QTest::newRow("ML-PPP") << false;
}

void DataCommDlgTest::clockButtonSaysWhichTimeItSent() {
  QFETCH(bool, aodi);
  AdapterBench bench(aodi);
  BoxRecorder boxes;
  std::unique_ptr<QDialog> dlg;
  if (aodi) {
    // Either window type ends up behind the same QDialog pointer, so the rest of the test is
    // shared.
    auto window = std::make_unique<CDataCommDlg>(bench.state);
    QVERIFY(window->InitDialog());
    dlg = std::move(window);
  } else {
    auto window = std::make_unique<CMlpppCommDlg>(bench.state);
    QVERIFY(window->InitDialog());
    dlg = std::move(window);
  }
  dlg->show();
  QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
  auto* word = Control<QLabel>(dlg.get(), "statusLabel");
  QVERIFY(word->text().isEmpty());

  QTest::mouseClick(Control<QPushButton>(dlg.get(), "setTimeButton"), Qt::LeftButton);
  // Anchored at the end, so it matches the last date and time sent. The six groups capture year,
  // month, day, hour, minute and second.
  const QRegularExpressionMatch sent =
      QRegularExpression(
          QStringLiteral(R"(AT\$DATE=(\d{4})(\d\d)(\d\d)\rAT\$TIME=(\d\d)(\d\d)(\d\d)\r$)"))
          .match(QString::fromStdString(bench.Sent()));
  QVERIFY(sent.hasMatch());
  // The status word repeats exactly the sent values, with dashes in the date and colons in the
  // time.
  QCOMPARE(word->text(), QStringLiteral("시간을 설정했습니다: %1-%2-%3 %4:%5:%6")
                             .arg(sent.captured(1), sent.captured(2), sent.captured(3),
                                  sent.captured(4), sent.captured(5), sent.captured(6)));
  QVERIFY(word->isVisible());
  QVERIFY(boxes.boxes.isEmpty());
  QVERIFY(dlg->isVisible());

  // A later failure takes the word away and keeps its own box.
  bench.state.currentPort = 0;
  // With the port cleared the write cannot happen.
  QTest::mouseClick(Control<QPushButton>(dlg.get(), "setTimeButton"), Qt::LeftButton);
  QVERIFY(word->text().isEmpty());
  // Exactly one box, with the failure's own text. The earlier word is cleared rather than left to
  // suggest the second write worked.
  QCOMPARE(boxes.boxes.size(), 1);
  QCOMPARE(boxes.boxes[0].text, QStringLiteral("Can not write to TA!."));
  QVERIFY(dlg->isVisible());
}

void DataCommDlgTest::refusedClockLeavesNoWord() {
  sim::Options options = AdapterOn("COM1");
  // The adapter answers AT$TIME with an error reply. The time command still goes out, but no
  // success word may appear.
  options.errorCommands = {"AT$TIME"};
  AdapterBench bench(true, options);
  BoxRecorder boxes;
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QTest::mouseClick(Control<QPushButton>(&dlg, "setTimeButton"), Qt::LeftButton);
  QVERIFY(bench.Sent().find("AT$TIME=") != std::string::npos);
  QCOMPARE(Control<QLabel>(&dlg, "statusLabel")->text(), QString());
}

void DataCommDlgTest::aodiFailedReadOutDoesNotOpen() {
  sim::Options options = AdapterOn("COM1");
  // Every read-out fails its checksum.
  options.wrongChecksum = true;
  AdapterBench bench(true, options);
  BoxRecorder boxes;
  CDataCommDlg dlg(bench.state);
  // DoModal returns 0 without the window ever showing, after three attempts and a single warning
  // box.
  QCOMPARE(dlg.DoModal(), 0);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(boxes.boxes.size(), 1);
  QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Quorvel Program"));
  QCOMPARE(boxes.boxes[0].text, QStringLiteral("Reading TA DATA Error!!!"));
  QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
  // Three attempts, each answered (with a read-out that does not check out).
  QCOMPARE(bench.Sent(), kReadOutRequest + kReadOutRequest + kReadOutRequest);
}

void DataCommDlgTest::aodiErrorReplyIsShownAndTheWriteGoesOn() {
  sim::Options options = AdapterOn("COM1");
  // SCTM gets an error reply. The reply is shown in a box, and the remaining commands must still
  // go out.
  options.errorCommands = {"AT$SCTM"};
  AdapterBench bench(true, options);
  BoxRecorder boxes;
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QTest::mouseClick(Control<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
  // Polls until the window has closed.
  QTRY_VERIFY(!dlg.isVisible());
  QCOMPARE(boxes.boxes.size(), 1);
  QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Error"));
  QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("ERROR")));
  // No settings were put on this adapter, so the write carries thresholds of 050050 and zero
  // times. The tail after the refused SCTM is sent in full, up to ATW.
  QVERIFY(
      bench.Sent().ends_with("AT$SCTM=0\rAT$ATHP=050050\rAT$BTHP=050050\rAT$AOND=0\rAT$BOND=0\r"
                             "AT$ACLD=0\rAT$BCLD=0\rAT$HFML=0\rATW\r"));
}

void DataCommDlgTest::aodiWindowPaintsWhileTheWriteWaits() {
  sim::Options options = AdapterOn("COM1");
  // Each reply is delayed by 100 ms, so a write of sixteen commands takes at least 1.6 s.
  options.replyDelay = std::chrono::milliseconds(100);
  AdapterBench bench(true, options);
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  int ticks = 0;
  bool waitCursor = false;
  QTimer heartbeat;
  heartbeat.setInterval(50);
  // Each tick records whether the wait cursor is set and asks for a repaint. Ticks can only happen
  // if the event loop runs while the write waits for replies.
  connect(&heartbeat, &QTimer::timeout, [&] {
    ++ticks;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    waitCursor = waitCursor || (cursor && cursor->shape() == Qt::WaitCursor);
    dlg.update();
  });
  heartbeat.start();
  QElapsedTimer clock;
  clock.start();
  // accept runs the write before it returns, so every tick counted happened during the write.
  dlg.accept();
  heartbeat.stop();
  // Sixteen replies, 100 ms each: the timers ran all the while, under the wait cursor.
  QVERIFY2(clock.elapsed() >= 1600, qPrintable(QString::number(clock.elapsed())));
  // 1600 ms at a 50 ms interval allows about 32 ticks; requiring 20 leaves room for a slow timer.
  QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
  QVERIFY(waitCursor);
  // The override cursor must be gone once the write is done.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  QVERIFY(bench.Sent().ends_with("AT$HFML=0\rATW\r"));
}

void DataCommDlgTest::toolTipsWordForWord() {
  ProgramState state;
  // No bench is needed: the tips are already set when the window is constructed, before any
  // InitDialog.
  CDataCommDlg aodi(state);
  for (const ToolTipRow& row : kAodiToolTips) {
    QWidget* control = Control<QWidget>(&aodi, row.control);
    QCOMPARE(ToolTipPlainText(control->toolTip()), QString::fromUtf8(row.text));
    // The AODI tips stay up for 30 seconds; the duration is not checked on the ML-PPP window.
    QCOMPARE(control->toolTipDuration(), 30000);
  }
  CMlpppCommDlg mlppp(state);
  for (const ToolTipRow& row : kMlpppToolTips) {
    QWidget* control = Control<QWidget>(&mlppp, row.control);
    QCOMPARE(ToolTipPlainText(control->toolTip()), QString::fromUtf8(row.text));
  }
  // The ML-PPP window's clock field has none.
  QVERIFY(Control<QWidget>(&mlppp, "clockLabel")->toolTip().isEmpty());
}

void DataCommDlgTest::toolTipShownWhileTheMouseRests() {
  AdapterBench bench(true);
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  dlg.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  QWidget* slider = Control<QWidget>(&dlg, "closeSlider");
  // The first move enters the slider near its corner and the second, with no position, moves it to
  // the centre. Together they give the hover that makes Qt show the tip.
  QTest::mouseMove(slider, QPoint(5, 5));
  QTest::mouseMove(slider);
  // Polls until the tip appears.
  QTRY_VERIFY(QToolTip::isVisible());
  QVERIFY(QToolTip::text().contains(QStringLiteral("7400cps가 기준값이 됩니다.)")));
  dlg.reject();
}

void DataCommDlgTest::mlpppKeepsValuesTheReadOutLacks() {
  AdapterBench bench(false);
  // Billing 700 and DISC 2, which the window shows as the box ticked with the twenty-minute radio.
  bench.Adapter().SetSetting("AT$MLSCTM", "700");
  bench.Adapter().SetSetting("AT$DISC", "2");
  CMlpppCommDlg dlg(bench.state);
  auto* billing = Control<QLineEdit>(&dlg, "billingEdit");
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QCOMPARE(billing->text(), QStringLiteral("700"));
  QVERIFY(Control<QGroupBox>(&dlg, "idleDisconnectBox")->isChecked());
  QVERIFY(Control<QRadioButton>(&dlg, "idle20Radio")->isChecked());
  dlg.accept();

  // An adapter whose read-out lacks the key: the window shows and writes what it held.
  sim::Options options = bench.Adapter().CurrentOptions();
  // From here on the read-out leaves out MLSCTM, so the adapter's new 900 never reaches the
  // window.
  options.omittedFromReadOut = {"AT$MLSCTM"};
  bench.Adapter().SetOptions(options);
  bench.Adapter().SetSetting("AT$MLSCTM", "900");
  // What Cancel leaves behind is not kept either.
  QVERIFY(dlg.InitDialog());
  dlg.show();
  // 700 is what the window kept from the opening that was accepted.
  QCOMPARE(billing->text(), QStringLiteral("700"));
  // The 5 typed before Cancel must not survive into the next opening.
  TypeInto(billing, "5");
  dlg.reject();

  // The log is cleared so the final comparison covers only the third opening.
  bench.Adapter().ClearLog();
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QCOMPARE(billing->text(), QStringLiteral("700"));
  // 1035 off: AT$DISC goes out as 0 whatever time was chosen.
  QTest::keyClick(Control<QGroupBox>(&dlg, "idleDisconnectBox"), Qt::Key_Space);
  // Unticking the box turns its radios off.
  QVERIFY(!Control<QRadioButton>(&dlg, "idle20Radio")->isEnabled());
  QTest::mouseClick(Control<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  // The ML-PPP write order is Z, MLSCTM, threshold, the two times, MLTPF, DISC, then ATW. Billing
  // is the held 700, and DISC is 0 though the twenty-minute radio was chosen.
  QCOMPARE(bench.Sent(),
           kReadOutRequest + Commands({"AT$Z=0", "AT$MLSCTM=700", "AT$MLTHP=050050", "AT$MLOND=0",
                                       "AT$MLCLD=0", "AT$MLTPF=0", "AT$DISC=0", "ATW"}));
}

void DataCommDlgTest::mlpppTrafficControlsFollowTheCheckBox() {
  AdapterBench bench(false);
  CMlpppCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // Everything that follows trafficLinkControlBox, the sliders and group boxes included, unlike
  // the AODI window, where the sliders stay on.
  const auto traffic = {
      "billingLabel", "billingEdit",        "billingUpDown",      "openGroup",       "closeGroup",
      "openTimeEdit", "openTimeUpDown",     "closeTimeEdit",      "closeTimeUpDown", "openSlider",
      "closeSlider",  "openThresholdLabel", "closeThresholdLabel"};
  QVERIFY(AllEnabled(&dlg, traffic, false));
  auto* box = Control<QGroupBox>(&dlg, "trafficLinkControlBox");
  // Space toggles the box. The third press, below, leaves it ticked for the write.
  QTest::keyClick(box, Qt::Key_Space);
  QVERIFY(box->isChecked());
  QVERIFY(AllEnabled(&dlg, traffic, true));
  QTest::keyClick(box, Qt::Key_Space);
  QVERIFY(AllEnabled(&dlg, traffic, false));
  QTest::keyClick(box, Qt::Key_Space);
  auto* billing = Control<QLineEdit>(&dlg, "billingEdit");
  // Seven digits end up as the limit, 32000.
  TypeInto(billing, "9999999");
  QCOMPARE(billing->text(), QStringLiteral("32000"));
  QTest::mouseClick(Control<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
  QVERIFY(bench.Sent().find("AT$MLSCTM=32000\r") != std::string::npos);
  // The ticked box goes out as MLTPF=1.
  QVERIFY(bench.Sent().find("AT$MLTPF=1\r") != std::string::npos);
}

void DataCommDlgTest::mlpppSliderSnapsBack() {
  AdapterBench bench(false);
  bench.Adapter().SetSetting("AT$MLTPF", "1");
  // Opening 60 and closing 20. Dragging the closing slider to 90 snaps it to 60, so the write
  // pairs 060 with 060.
  bench.Adapter().SetSetting("AT$MLTHP", "060020");
  CMlpppCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  auto* closeSlider = Control<QSlider>(&dlg, "closeSlider");
  DragSlider(closeSlider, 90);
  QCOMPARE(closeSlider->value(), 60);
  QCOMPARE(Label(&dlg, "closeThresholdLabel"), QStringLiteral("데이타량 기준치(60%)"));
  dlg.accept();
  QVERIFY(bench.Sent().find("AT$MLTHP=060060\r") != std::string::npos);
}

namespace {

// Opens `dlg` twice, the second time after the focus was left on "취소".
template <typename Window>
void CheckOpeningFocus(bool aodi, const char* firstSetting) {
  AdapterBench bench(aodi);
  Window dlg(bench.state);
  // Both openings use the same window object. The second shows that InitDialog moves the focus
  // back to the first setting, though it was left on the Cancel button.
  for (int opening = 0; opening < 2; ++opening) {
    QVERIFY(dlg.InitDialog());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.focusWidget());
    QCOMPARE(dlg.focusWidget()->objectName(), QString::fromLatin1(firstSetting));
    // ...and that focus is drawn from the start, as after a Tab.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // The attribute marks the focus as reached by keyboard, so its frame is drawn as after a Tab.
    QVERIFY(dlg.testAttribute(Qt::WA_KeyboardFocusChange));
    // Leaves the focus on Cancel before closing, for the second opening to move away from.
    Control<QPushButton>(&dlg, "cancelButton")->setFocus();
    dlg.reject();
  }
}

}  // namespace

void DataCommDlgTest::eachOpeningFocusesTheFirstSetting() {
  // The first setting is the group combo in the AODI window and callBumpCheck in the ML-PPP
  // window.
  CheckOpeningFocus<CDataCommDlg>(true, "groupCombo");
  CheckOpeningFocus<CMlpppCommDlg>(false, "callBumpCheck");
}

// The moc include supplies the meta-object for this class, which is declared in a .cpp file.
QTEST_MAIN(DataCommDlgTest)
#include "data_comm_dlg_test.moc"
