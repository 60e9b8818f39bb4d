// SPDX-License-Identifier: MIT
#include "phone/phone_setup_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "ui/focus_cue.h"
#include "phone/core/phone_page_model.h"
#include "phone/phone_page.h"
#include "settings/program_state.h"
#include "ui_phone_setup_dlg.h"

CPhoneSetupDlg::CPhoneSetupDlg(const ProgramState& programState, QWidget* parent)
    : QDialog(parent), state(programState), ui(std::make_unique<Ui::CPhoneSetupDlg>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  ShowFocusFromOpening(this);
  pages = {new CPhonePage(programState, 1, pcmLaw, this),
           new CPhonePage(programState, 2, pcmLaw, this)};
  for (CPhonePage* page : pages)
    connect(page, &CPhonePage::closeRequested, this, &CPhoneSetupDlg::CloseFromPage);
  PhonePageModel::Pair(pages[0]->Model(), pages[1]->Model());
  pages[0]->SetOtherPage(pages[1]);
  pages[1]->SetOtherPage(pages[0]);
  ui->phoneTabs->addTab(pages[0], QStringLiteral("PHONE 1"));
  ui->phoneTabs->addTab(pages[1], QStringLiteral("PHONE 2"));
  // The word after Apply stands right of the tabs, where the bar has room to spare, so
  // the window keeps its size; it speaks for both pages.
  auto* status = new QLabel(ui->phoneTabs);
  status->setObjectName(QStringLiteral("statusLabel"));
  status->setContentsMargins(0, 0, 6, 0);
  ui->phoneTabs->setCornerWidget(status, Qt::TopRightCorner);
  for (CPhonePage* page : pages) connect(page, &CPhonePage::statusWord, status, &QLabel::setText);
  // Enter presses the OK of the page in view; a dialog has one default button at a time.
  connect(ui->phoneTabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (auto* ok = qobject_cast<QPushButton*>(pages[index == 0 ? 0 : 1]->Control(PageControl::Ok)))
      ok->setDefault(true);
  });
}

CPhoneSetupDlg::~CPhoneSetupDlg() = default;

QTabWidget* CPhoneSetupDlg::Tabs() const { return ui->phoneTabs; }

int CPhoneSetupDlg::Open() {
  closedByPage = false;
  // Each page reads on its own, port 1 first, even when the other has failed.
  starting = true;
  for (CPhonePage* page : pages) page->Start();
  starting = false;
  if (closedByPage) return result();
  // The law read with port 2 shows on port 1's page too.
  for (CPhonePage* page : pages) {
    page->Model().Remember();
    page->ShowRecord();
  }
  const int tab = TabForPort(state.selectedPhonePort);
  ui->phoneTabs->setCurrentIndex(tab);
  emit ui->phoneTabs->currentChanged(tab);  // also when the tab was already the current one
  // The first setting, not a button: Enter at opening is OK, Space changes nothing.
  Page(state.selectedPhonePort)->Control(PageControl::ListChoice)->setFocus();
  emit opened();
  return exec();
}

void CPhoneSetupDlg::CloseFromPage(int code) {
  if (!starting) {
    code == Accepted ? accept() : reject();
    return;
  }
  closedByPage = true;
  setResult(code);
}

void CPhoneSetupDlg::reject() {
  // Cancel, Esc and the close box: what was edited since the opening (or the last Apply)
  // is dropped, so that no later write carries it.
  for (CPhonePage* page : pages) page->Model().Restore();
  for (CPhonePage* page : pages) page->ShowRecord();
  QDialog::reject();
}
