// SPDX-License-Identifier: MIT
// CDataCommDlg: the data-communication window for adapters that support AODI
// ("데이타 통신 설정", form datacomm/data_comm_dlg.ui). At every opening it puts the
// defaults back, reads the adapter's settings (a failed read shows its message and the
// window does not open), shows them with a tooltip on every control and the computer's
// clock; "시간 설정" sets the adapter's clock at once; OK writes every setting and makes
// the adapter store them, and the window closes whatever the write gave; Cancel sends
// nothing. Its rules live in AodiPageModel; this class only binds the controls to it.
#pragma once

#include <QDialog>
#include <memory>

#include "datacomm/core/aodi_page_model.h"
#include "datacomm/dialog_session.h"

class CClockField;
class CLinkControlBinding;
class QAbstractButton;

namespace Ui {
class CDataCommDlg;
}

class CDataCommDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDataCommDlg(QWidget* parent = nullptr);
  ~CDataCommDlg() override;

  // The opening without its modal loop: defaults, read-out, controls filled. False when
  // the read failed (its message has been shown): the window is not to be shown.
  bool InitDialog();
  // InitDialog, then the modal loop; 0 when the window did not open.
  int DoModal();

  const AodiPageModel& Model() const { return model; }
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
  // Runs a user action on the model and shows the result.
  template <typename Action>
  void Do(Action action);

  std::unique_ptr<Ui::CDataCommDlg> ui;
  AodiPageModel model;
  CDialogSession session;
  CClockField* clock;
  CLinkControlBinding* binding;
  bool exchanging = false;  // a write or clock setting waits for the adapter
};
