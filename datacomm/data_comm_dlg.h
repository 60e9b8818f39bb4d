// SPDX-License-Identifier: MIT
// CDataCommDlg: the data-communication window for adapters that support AODI
// ("데이타 통신 설정", form datacomm/data_comm_dlg.ui). At every opening it puts the
// defaults back, reads the adapter's settings (a failed read shows its message and the
// window does not open), shows them with a tooltip on every control and the computer's
// clock; "시간 설정" sets the adapter's clock at once; OK writes every setting and makes
// the adapter store them, and the window closes whatever the write gave; Cancel sends
// nothing. Its rules live in AodiPageModel; its life (opening, clock, OK, Cancel) in
// CDataCommWindow; this class only binds the controls to the model.
#pragma once

#include <memory>

#include "datacomm/core/aodi_page_model.h"
#include "datacomm/data_comm_window.h"

class CLinkControlBinding;

namespace Ui {
class CDataCommDlg;
}

class CDataCommDlg : public CDataCommWindow {
  Q_OBJECT

 public:
  explicit CDataCommDlg(const ProgramState& state, QWidget* parent = nullptr);
  ~CDataCommDlg() override;

  const AodiPageModel& Model() const { return model; }

 protected:
  DataCommSettings& Settings() override { return model.Settings(); }
  std::int32_t& IdleDisconnectOn() override { return model.IdleDisconnectOn(); }
  // Every opening starts from the defaults.
  void BeforeRead() override { model.Reset(); }
  void AfterRead() override { model.Open(); }
  void Render() override;

 private:
  void ConnectControls();
  void SetUpToolTips();

  std::unique_ptr<Ui::CDataCommDlg> ui;
  AodiPageModel model;
  CLinkControlBinding* binding;
};
