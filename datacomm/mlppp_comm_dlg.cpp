// SPDX-License-Identifier: MIT
#include "datacomm/mlppp_comm_dlg.h"

#include "datacomm/link_control_binding.h"
#include "ui/accessible_names.h"
#include "datacomm/tool_tips.h"
#include "datacomm/window_controls.h"
#include "ui/screen_fit.h"
#include "ui_mlppp_comm_dlg.h"

// The session is built in the base constructor for the ML-PPP variant, with this window as the
// parent of its boxes; setupUi must come first, since every later step uses the form's widgets.
CMlpppCommDlg::CMlpppCommDlg(const ProgramState& state, QWidget* parent)
    : CDataCommWindow(state, DataCommVariant::Mlppp, parent),
      ui(std::make_unique<Ui::CMlpppCommDlg>()) {
  ui->setupUi(this);
  // The Call Bump check box is the first control, so each opening puts the focus on it rather than
  // on a button.
  AttachLife({ui->clockLabel, ui->setTimeButton, ui->okButton, ui->cancelButton, ui->statusLabel,
              ui->callBumpCheck});
  // Call Bump and the clock frame with "시간 설정" stay in view above, the buttons below.
  ScrollWhenTight(this, {ui->idleDisconnectBox, ui->trafficLinkControlBox});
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

// Defined here, where Ui::CMlpppCommDlg is a complete type, because the unique_ptr member must
// delete it.
CMlpppCommDlg::~CMlpppCommDlg() = default;

// Each handler runs one model call inside Do, so the model changes first and Render then shows its
// whole state.
void CMlpppCommDlg::ConnectControls() {
  const LinkControlWidgets widgets{
      ui->billingEdit,        ui->openTimeEdit,       ui->closeTimeEdit, ui->billingUpDown,
      ui->openTimeUpDown,     ui->closeTimeUpDown,    ui->openSlider,    ui->closeSlider,
      ui->openThresholdLabel, ui->closeThresholdLabel};
  // The binding's Qt parent is this window, which deletes it; the member pointer is never deleted
  // by hand.
  binding = new CLinkControlBinding(
      widgets,
      {[this](EditBox box, const std::string& text) { Do([&] { model.TypeText(box, text); }); },
       [this](EditBox box, int position) { Do([&] { model.StepUpDown(box, position); }); },
       [this](Slider slider, int position) { Do([&] { model.MoveSlider(slider, position); }); }},
      this);
  // clicked comes only from the user, never from setChecked in Render, so showing the state cannot
  // loop back into the model; the two group boxes pass no state because the model flips its own
  // flags.
  connect(ui->callBumpCheck, &QAbstractButton::clicked, this,
          [this](bool on) { Do([&] { model.SetCallBump(on); }); });
  connect(ui->idleDisconnectBox, &QGroupBox::clicked, this,
          [this] { Do([&] { model.ToggleIdleDisconnect(); }); });
  connect(ui->trafficLinkControlBox, &QGroupBox::clicked, this,
          [this] { Do([&] { model.ToggleTrafficLinkControl(); }); });
  ConnectIdleTimeRadios({ui->idle10Radio, ui->idle20Radio, ui->idle30Radio},
                        [this](int choice) { Do([&] { model.ChooseIdleTime(choice); }); });
}

// Only the set-time button gets the clock tip; the clock label has none in this window.
void CMlpppCommDlg::SetUpToolTips() {
  SetToolTips({
      {ui->callBumpCheck,
       tr("128K 통신 사용중 호대기 부가 서비스가 신청이 되어 있어 전화 수신이 가능할때 이를 "
          "허용할 것인지의 여부를 설정합니다.")},
      {ui->setTimeButton, tr("단말기의 시간과 날짜를 설정합니다.")},
      {ui->idleDisconnectBox,
       tr("설정 시간동안 통신을 사용하지 않을때 연결을 해제 할것인지를 설정합니다.")},
      {ui->trafficLinkControlBox,
       tr("통신량에 따라 ML-PPP 두번째 링크 연결 여부를 결정할것인지를 설정합니다.")},
      {ui->billingEdit,
       tr("ML-PPP의 두번째 링크가 연결되었지만, 통신 사용량에 적다면 이 링크를 절단하게 "
          "됩니다. 이때 이 두번째 링크가 연결되고 끊기까지의 최소한의 시간 간격을 설정합니다.")},
      {ui->openTimeEdit,
       tr("ML-PPP에서 두번째 링크를 연결 하고자 할때 기준이 되는 통신량 이상으로 지속되어야 "
          "하는 시간을 설정합니다.")},
      {ui->closeTimeEdit,
       tr("ML-PPP에서 두번째 링크를 닫고자 할때 기준이 되는 통신량 이하로 지속되어야 하는 "
          "시간을 설정합니다.")},
      {ui->openSlider,
       tr("ML-PPP에서 두번째 링크를 열고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 "
          "통신량에 상관 없이 첫번째 링크 연결후 무조건 두번째 링크 연결 작업에 들어가고, "
          "100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)")},
      {ui->closeSlider,
       tr("ML-PPP에서 두번째 링크를 닫고자 할때 기준이 되는 통신량을 설정\n(0%로 하였을 경우 "
          "해당 링크가 열려있고, Billing Interval에 설정한 시간이 지났다면 무조건 닫을 것이고, "
          "100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)")},
  });
}

// No signal blockers are needed here: setChecked emits no clicked signal, and the binding's Show
// silences its own controls.
void CMlpppCommDlg::Render() {
  const MlpppControls& c = model.Controls();
  ui->callBumpCheck->setChecked(c.callBump);
  ui->idleDisconnectBox->setChecked(c.idleDisconnectOn);
  ui->trafficLinkControlBox->setChecked(c.trafficLinkControl);
  binding->Show(c.values);
  // The radios are listed in the order 10, 20, 30, as in ConnectControls, so the checked index and
  // the chosen index refer to the same radio.
  ShowIdleTime({ui->idle10Radio, ui->idle20Radio, ui->idle30Radio}, c.idleTimeChecked,
               c.idleTimeEnabled);
  // Everything inside the traffic frame, sliders and billing line included.
  for (QWidget* control : ui->trafficLinkControlBox->findChildren<QWidget*>())
    control->setEnabled(c.trafficEnabled);
}
