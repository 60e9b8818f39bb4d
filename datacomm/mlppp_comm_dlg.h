// SPDX-License-Identifier: MIT
// CMlpppCommDlg: the data-communication window for adapters without AODI
// ("데이타 통신 설정", form datacomm/mlppp_comm_dlg.ui). It edits the ML-PPP part of the
// settings: Call Bump, idle disconnection, the traffic-driven second link with its
// opening and closing conditions and the billing interval of 128K operation. Its values
// are kept from one opening to the next: where the adapter's read-out lacks a key, what
// the window held last time is shown and written. Cancel keeps nothing of what was
// edited. Its rules live in MlpppPageModel; this class only binds the controls to it.
#pragma once

#include <QDialog>
#include <memory>

#include "datacomm/core/mlppp_page_model.h"
#include "datacomm/dialog_session.h"

class CClockField;
class CLinkControlBinding;

namespace Ui {
class CMlpppCommDlg;
}

class CMlpppCommDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CMlpppCommDlg(QWidget* parent = nullptr);
  ~CMlpppCommDlg() override;

  // The opening without its modal loop; false when the read failed (message shown).
  bool InitDialog();
  int DoModal();

  const MlpppPageModel& Model() const { return model; }
  CDialogSession& Session() { return session; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectControls();
  void SetUpToolTips();
  void Render();
  template <typename Action>
  void Do(Action action);

  std::unique_ptr<Ui::CMlpppCommDlg> ui;
  MlpppPageModel model;
  CDialogSession session;
  CClockField* clock;
  CLinkControlBinding* binding;
  bool exchanging = false;
};
