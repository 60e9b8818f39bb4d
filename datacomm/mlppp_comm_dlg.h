// SPDX-License-Identifier: MIT
// CMlpppCommDlg: the data-communication window for adapters without AODI
// ("데이타 통신 설정", form datacomm/mlppp_comm_dlg.ui). It edits the ML-PPP part of the
// settings: Call Bump, idle disconnection, the traffic-driven second link with its
// opening and closing conditions and the billing interval of 128K operation. Its values
// are kept from one opening to the next: where the adapter's read-out lacks a key, what
// the window held last time is shown and written. Cancel keeps nothing of what was
// edited. Its rules live in MlpppPageModel; its life (opening, clock, OK, Cancel) in
// CDataCommWindow; this class only binds the controls to the model.
#pragma once

#include <memory>

#include "datacomm/core/mlppp_page_model.h"
#include "datacomm/data_comm_window.h"

class CLinkControlBinding;

namespace Ui {
class CMlpppCommDlg;
}

class CMlpppCommDlg : public CDataCommWindow {
  Q_OBJECT

 public:
  explicit CMlpppCommDlg(const ProgramState& state, QWidget* parent = nullptr);
  ~CMlpppCommDlg() override;

  const MlpppPageModel& Model() const { return model; }

 protected:
  DataCommSettings& Settings() override { return model.Settings(); }
  std::int32_t& IdleDisconnectOn() override { return model.IdleDisconnectOn(); }
  // What the adapter did not send is shown and written as the window held it last time.
  void AfterRead() override {
    model.Open();
    model.Remember();
  }
  void OnCancel() override { model.Restore(); }
  void Render() override;

 private:
  void ConnectControls();
  void SetUpToolTips();

  std::unique_ptr<Ui::CMlpppCommDlg> ui;
  MlpppPageModel model;
  CLinkControlBinding* binding;
};
