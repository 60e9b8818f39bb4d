// SPDX-License-Identifier: MIT
#include "datacomm/data_comm_dlg.h"

#include <QSignalBlocker>

#include "datacomm/link_control_binding.h"
#include "ui/accessible_names.h"
#include "datacomm/tool_tips.h"
#include "datacomm/window_controls.h"
#include "ui/screen_fit.h"
#include "ui_data_comm_dlg.h"

// The session is built in the base constructor first, with this window as the parent of its boxes;
// the form's widgets exist only after setupUi below, so every later step here depends on that call
// coming first.
CDataCommDlg::CDataCommDlg(const ProgramState& state, QWidget* parent)
    : CDataCommWindow(state, DataCommVariant::Aodi, parent),
      ui(std::make_unique<Ui::CDataCommDlg>()) {
  ui->setupUi(this);
  // The tabs are added before currentChanged is connected, so adding them never runs ChooseTab;
  // their indices 0 and 1 are what the model receives and what Render sets back.
  ui->channelTabs->addTab(QStringLiteral("1st B-Channel"));
  ui->channelTabs->addTab(QStringLiteral("2nd B-Channel"));
  // The group list is the first control, so each opening puts the focus on it rather than on a
  // button.
  AttachLife({ui->clockLabel, ui->setTimeButton, ui->okButton, ui->cancelButton, ui->statusLabel,
              ui->groupCombo});
  // The clock line and the buttons stay in view above and below.
  ScrollWhenTight(this, {ui->settingsFrame});
  // ConnectControls creates the binding that Render uses, so it must run before any user action
  // can reach Do and Render.
  ConnectControls();
  SetUpToolTips();
  // The two condition groups share their labels' words; their headings tell them apart.
  NameAfterLabels({{ui->billingEdit, ui->billingLabel},
                   {ui->openTimeEdit, ui->openTimeLabel, ui->openGroup->title()},
                   {ui->openSlider, ui->openThresholdLabel, ui->openGroup->title()},
                   {ui->closeTimeEdit, ui->closeTimeLabel, ui->closeGroup->title()},
                   {ui->closeSlider, ui->closeThresholdLabel, ui->closeGroup->title()}});
}

// Defined here, where Ui::CDataCommDlg is a complete type, because the unique_ptr member must
// delete it.
CDataCommDlg::~CDataCommDlg() = default;

// Every handler wraps one model call in Do: the model changes first, then Render shows the model's
// whole state in every control, so the controls never keep a value of their own.
void CDataCommDlg::ConnectControls() {
  const LinkControlWidgets widgets{
      ui->billingEdit,        ui->openTimeEdit,       ui->closeTimeEdit, ui->billingUpDown,
      ui->openTimeUpDown,     ui->closeTimeUpDown,    ui->openSlider,    ui->closeSlider,
      ui->openThresholdLabel, ui->closeThresholdLabel};
  // The binding has this window as its Qt parent, which deletes it; the member is a plain pointer
  // that is never deleted by hand.
  binding = new CLinkControlBinding(
      widgets,
      {[this](EditBox box, const std::string& text) { Do([&] { model.TypeText(box, text); }); },
       [this](EditBox box, int position) { Do([&] { model.StepUpDown(box, position); }); },
       [this](Slider slider, int position) { Do([&] { model.MoveSlider(slider, position); }); }},
      this);

  // activated: also when the user picks the group already shown, as the list always did.
  connect(ui->groupCombo, &QComboBox::activated, this,
          [this](int group) { Do([&] { model.ChooseGroup(group); }); });
  connect(ui->channelTabs, &QTabBar::currentChanged, this,
          [this](int tab) { Do([&] { model.ChooseTab(tab); }); });
  // clicked comes only from the user, never from setChecked in Render, so showing the model's
  // state cannot call the model back; the toggles below take no argument because the model flips
  // its own flag.
  connect(ui->callBumpCheck, &QAbstractButton::clicked, this,
          [this](bool on) { Do([&] { model.SetCallBump(on); }); });
  connect(ui->secondChannelOffCheck, &QAbstractButton::clicked, this,
          [this] { Do([&] { model.ToggleSecondChannelOff(); }); });
  connect(ui->idleDisconnectBox, &QGroupBox::clicked, this,
          [this] { Do([&] { model.ToggleIdleDisconnect(); }); });
  connect(ui->trafficLinkControlCheck, &QAbstractButton::clicked, this,
          [this] { Do([&] { model.ToggleTrafficLinkControl(); }); });
  // The radios are listed in the order 10, 20, 30, and that order gives the choice handed to
  // ChooseIdleTime.
  ConnectIdleTimeRadios({ui->idle10Radio, ui->idle20Radio, ui->idle30Radio},
                        [this](int choice) { Do([&] { model.ChooseIdleTime(choice); }); });
}

// The clock label and the set-time button share one tip, so pointing at either explains the same
// action.
void CDataCommDlg::SetUpToolTips() {
  SetToolTips({
      {ui->setTimeButton, tr("단말기의 시간과 날짜를 설정합니다.")},
      {ui->clockLabel, tr("단말기의 시간과 날짜를 설정합니다.")},
      {ui->callBumpCheck,
       tr("128K 통신 사용중 발신및, 호대기 부가 서비스가 신청이 되어 있어 전화 수신이 "
          "가능할때, 수신을 허용할 것인지의 여부를 설정합니다.")},
      {ui->secondChannelOffCheck,
       tr("AODI를 통해 통신을 하고있을때 추가 시킬수 있는 링크를 B1으로 할것인지 B1+B2로 "
          "할것인지를 결정.")},
      {ui->idleDisconnectBox,
       tr("설정 시간동안 통신을 사용하지 않을때 연결을 해제 할것인지를 설정합니다.")},
      {ui->trafficLinkControlCheck,
       tr("통신량에 따라 ML-PPP 두번째 링크 연결 여부를 결정할것인지를 설정합니다.")},
      {ui->billingEdit,
       tr("B-채널 링크가 연결되었지만, 통신 사용량에 적다면 이 링크를 절단하게 됩니다. 이때 이 "
          "두번째 링크가 연결되고 끊기까지의 최소한의 시간 간격을 설정합니다.\n(통신요금이 "
          "기본 3분 단위로 부과되므로 일단 연결되면 적어도 3분은 지속 되게 하는것이 좋습니다.)")},
      {ui->openTimeEdit,
       tr("해당 B-채널 링크를 연결 하고자 할때 기준이 되는 통신량 이상으로 지속되어야 하는 "
          "시간을 설정합니다.")},
      {ui->closeTimeEdit,
       tr("해당 B-채널 링크를 닫고자 할때 기준이 되는 통신량 이하로 지속되어야 하는 시간을 "
          "설정합니다.")},
      {ui->openSlider,
       tr("해당 B-채널 링크를 열고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 "
          "통신량에 상관 없이 첫번째 링크 연결후 무조건 두번째 링크 연결 작업에 들어가지만 "
          "Closing Threshold 역시 0%이므로 Billing Interval에 설정한 시간이 지난후에 무조건 "
          "채널이 다시 닫히는 것이 반복됩니다.. 100%일 경우 기준값이 최대 값인 7400cps가 "
          "기준값이 됩니다.)")},
      {ui->closeSlider,
       tr("해당 B-채널 링크를 닫고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 해당 "
          "링크가 열려있고, Billing Interval에 설정한 시간이 지났다면 무조건 닫을 것이고, "
          "100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)")},
  });
}

void CDataCommDlg::Render() {
  const AodiControls& c = model.Controls();
  {
    // setCurrentIndex on the tab bar emits currentChanged, which would run ChooseTab and a second
    // Render inside this one; the blockers silence both controls only until the closing brace.
    QSignalBlocker quietCombo(ui->groupCombo);
    QSignalBlocker quietTabs(ui->channelTabs);
    ui->groupCombo->setCurrentIndex(c.group);
    ui->channelTabs->setCurrentIndex(c.tab);
  }
  // setChecked emits no clicked signal, so the check boxes need no blocker.
  ui->callBumpCheck->setChecked(c.callBump);
  ui->secondChannelOffCheck->setChecked(c.secondChannelOff);
  ui->trafficLinkControlCheck->setChecked(c.trafficLinkControl);
  ui->idleDisconnectBox->setChecked(c.idleDisconnectOn);
  binding->Show(c.values);

  ShowIdleTime({ui->idle10Radio, ui->idle20Radio, ui->idle30Radio}, c.idleTimeChecked,
               c.idleTimeEnabled);
  ui->idleDisconnectBox->setEnabled(c.idleDisconnectEnabled);
  ui->trafficLinkControlCheck->setEnabled(c.trafficLinkControlEnabled);
  ui->secondChannelOffCheck->setEnabled(c.secondChannelOffEnabled);
  // Each pointer is cast to QWidget* so that the braced list has a single element type.
  for (QWidget* billing :
       {static_cast<QWidget*>(ui->billingLabel), static_cast<QWidget*>(ui->billingEdit),
        static_cast<QWidget*>(ui->billingUpDown)})
    billing->setEnabled(c.billingEnabled);
  // Both condition frames follow one flag, so the opening and closing conditions are always
  // enabled or disabled together.
  ShowConditionFrame(ui->openGroup, ui->openSlider, c.conditionEnabled);
  ShowConditionFrame(ui->closeGroup, ui->closeSlider, c.conditionEnabled);
}
