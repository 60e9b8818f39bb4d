// SPDX-License-Identifier: MIT
#include "datacomm/data_comm_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>

#include "datacomm/clock_field.h"
#include "datacomm/core/data_comm_commands.h"
#include "ui/focus_cue.h"

CDataCommWindow::CDataCommWindow(const ProgramState& state, DataCommVariant variant,
                                 QWidget* parent)
    : QDialog(parent), session(state, variant, this) {
  ShowFocusFromOpening(this);
}

CDataCommWindow::~CDataCommWindow() = default;

void CDataCommWindow::AttachLife(const LifeControls& controls) {
  clock = new CClockField(controls.clockLabel, this);
  firstControl = controls.firstControl;
  statusLabel = controls.statusLabel;
  connect(controls.setTimeButton, &QAbstractButton::clicked, this, &CDataCommWindow::SetClock);
  connect(controls.okButton, &QAbstractButton::clicked, this, &CDataCommWindow::accept);
  connect(controls.cancelButton, &QAbstractButton::clicked, this, &CDataCommWindow::reject);
}

// A word from an earlier click must not stand beside a later failure's box.
void CDataCommWindow::SetClock() {
  statusLabel->clear();
  exchanging = true;
  const std::optional<std::tm> sent = session.SetClock();
  exchanging = false;
  if (sent && session.Refusals().empty())
    statusLabel->setText(tr("시간을 설정했습니다: ") +
                         QString::fromStdString(FormatSentClock(*sent)));
}

bool CDataCommWindow::InitDialog() {
  BeforeRead();
  if (!session.Read(Settings(), IdleDisconnectOn())) return false;
  held = Settings();
  heldIdleDisconnectOn = IdleDisconnectOn();
  AfterRead();
  Render();
  // Every opening starts at the first setting, whatever had the focus last time; on a
  // button Enter would run that button instead of OK.
  firstControl->setFocus();
  statusLabel->clear();
  clock->Start();
  return true;
}

int CDataCommWindow::DoModal() {
  if (!InitDialog()) return 0;
  return exec();
}

void CDataCommWindow::accept() {
  if (exchanging) return;
  exchanging = true;
  emit aboutToWrite(held, heldIdleDisconnectOn);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  session.Write(Settings(), IdleDisconnectOn());
  QGuiApplication::restoreOverrideCursor();
  exchanging = false;
  clock->Stop();
  QDialog::accept();
}

void CDataCommWindow::reject() {
  if (exchanging) return;
  OnCancel();
  clock->Stop();
  QDialog::reject();
}

void CDataCommWindow::closeEvent(QCloseEvent* event) {
  // A close asked for while the adapter is being written waits for the write's end.
  if (exchanging) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
