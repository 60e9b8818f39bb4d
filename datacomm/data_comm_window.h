// SPDX-License-Identifier: MIT
// CDataCommWindow: the life that both data-communication windows share around their page
// model; each window derives from it and keeps only its controls and its model.
//
//   InitDialog()  BeforeRead, the adapter's read-out into the model, AfterRead, Render,
//                 the focus on the window's first setting, the computer's clock running
//   DoModal()     InitDialog, then the modal loop; 0 when the read failed (message shown)
//   "시간 설정"   sets the adapter's clock at once and says beside the buttons which time
//                 it sent; the window stays
//   OK            writes every setting and makes the adapter store them, then closes
//                 whatever the write gave; Cancel runs OnCancel and sends nothing
//   Enter         runs the push button that has the focus (each keeps autoDefault),
//                 else OK
//
// While the clock or the write waits for the adapter, OK, Cancel and the close box are
// refused, so a close can never cut an exchange short.
#pragma once

#include <QDialog>
#include <cstdint>

#include "datacomm/dialog_session.h"

class CClockField;
class QAbstractButton;
class QLabel;

class CDataCommWindow : public QDialog {
  Q_OBJECT

 public:
  ~CDataCommWindow() override;

  bool InitDialog();
  int DoModal();

  CDialogSession& Session() { return session; }

 signals:
  // Before OK's first byte: what the adapter held when the window read it (a settings
  // history keeps it).
  void aboutToWrite(const DataCommSettings& held, std::int32_t idleDisconnectOn);

 public slots:
  void accept() override;
  void reject() override;

 protected:
  CDataCommWindow(const ProgramState& state, DataCommVariant variant, QWidget* parent);

  struct LifeControls {
    QLabel* clockLabel;
    QAbstractButton* setTimeButton;
    QAbstractButton* okButton;
    QAbstractButton* cancelButton;
    QLabel* statusLabel;    // the word after 시간 설정; a failure says it in its box instead
    QWidget* firstControl;  // the first setting, the focus at every opening (never a button)
  };
  // After setupUi: binds the clock line, the three buttons and the status word to this life.
  void AttachLife(const LifeControls& controls);

  // What the window's model lends to the read and the write.
  virtual DataCommSettings& Settings() = 0;
  virtual std::int32_t& IdleDisconnectOn() = 0;
  virtual void BeforeRead() {}
  virtual void AfterRead() = 0;
  virtual void OnCancel() {}
  // Shows the model's state in every control.
  virtual void Render() = 0;

  // Runs a user action on the model and shows the result.
  template <typename Action>
  void Do(Action action) {
    action();
    Render();
  }

  void closeEvent(QCloseEvent* event) override;

 private:
  CDialogSession session;
  void SetClock();

  CClockField* clock = nullptr;
  QLabel* statusLabel = nullptr;
  QWidget* firstControl = nullptr;
  bool exchanging = false;  // a write or clock setting waits for the adapter
  DataCommSettings held{};  // the opening read-out, which OK writes over
  std::int32_t heldIdleDisconnectOn = 0;
};
