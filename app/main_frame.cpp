// SPDX-License-Identifier: MIT
#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "app/logo_wnd.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/screen_fit.h"
#include "app/quorvel_view.h"
#include "app/settings_file.h"
#include "app/settings_history.h"
#include "datacomm/data_comm_dlg.h"
#include "datacomm/mlppp_comm_dlg.h"
#include "phone/phone_page.h"
#include "phone/phone_setup_dlg.h"
#include "settings/port_settings.h"
#include "link/detection.h"
#include "platform/notifier.h"
#include "platform/serial_port.h"
#include "ui_main_frame.h"

CMainFrame::CMainFrame(ProgramState& programState)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      state(programState),
      ui(std::make_unique<Ui::CMainFrame>()) {
  ui->setupUi(this);
  setWindowIcon(ProgramIcon());
  ConnectMenu();
}

CMainFrame::~CMainFrame() { registryKey.CloseKey(); }

bool CMainFrame::Create() {
  CLogoWnd::ShowLogo(this);
  // The search keeps the event loop turning (the wait hook), so the picture must be
  // told to stay until it is over.
  CLogoWnd::HoldLogo(true);
  LoadPortSettings(registryKey, state);
  // A named ports directory that is missing: nothing is tried (a typo must not probe the
  // real ports) and the remembered values stay stored for when it is back.
  const auto missingPorts = platform::MissingPortsDirectory();
  DetectionReport report;
  if (missingPorts) {
    state.currentPort = 0;
  } else {
    state.currentPort = DetectAdapter(link, state, &report, CLogoWnd::Current());
    SavePortSettings(registryKey, state);
  }
  CLogoWnd::HoldLogo(false);
  UpdateCheckMarks();
  if (missingPorts) {
    ShowMessageBox(this, QString::fromUtf8(platform::kProgramCaption),
                   QString::fromStdString(MissingPortsDirectoryText(missingPorts->string())),
                   QMessageBox::Warning, QMessageBox::Ok);
  } else if (state.currentPort == 0) {
    // The box keeps its text; why each port failed is one click away.
    QStringList details;
    for (const std::string& line : DescribeDetection(report))
      details << QString::fromStdString(line);
    ShowMessageBox(this, QString::fromUtf8(platform::kProgramCaption), tr(kModemNotFoundText),
                   QMessageBox::Warning, QMessageBox::Ok, details.join('\n'));
  }
  return true;
}

void CMainFrame::CreateView() {
  view = new CQuorvelView(state, this);
  setCentralWidget(view);
  // Straight to the view's slots: the view lives as long as the frame, so no lambda has
  // to keep a handler alive.
  const std::pair<QAction*, void (CQuorvelView::*)()> viewCommands[] = {
      {ui->phone1Action, &CQuorvelView::OnPhone1},
      {ui->phone2Action, &CQuorvelView::OnPhone2},
      {ui->dataCommAction, &CQuorvelView::OnDataComm},
      {ui->monitorAction, &CQuorvelView::OnMonitor},
  };
  for (const auto& command : viewCommands)
    connect(command.first, &QAction::triggered, view, command.second);
  // Each window's write keeps what it goes over first.
  const std::pair<CDataCommWindow*, DataCommVariant> dataCommWindows[] = {
      {view->DataCommAodi(), DataCommVariant::Aodi},
      {view->DataCommMlppp(), DataCommVariant::Mlppp}};
  for (const auto& [window, variant] : dataCommWindows) {
    connect(window, &CDataCommWindow::aboutToWrite, this,
            [this, kind = variant](const DataCommSettings& held, std::int32_t idleDisconnectOn) {
              BackupDocument document;
              document.variant = kind;
              document.dataComm = held;
              document.idleDisconnectOn = idleDisconnectOn;
              History()->Keep("datacomm OK", {true, false, false}, document);
            });
  }
  CPhoneSetupDlg* phone = view->PhoneSetup();
  for (int port : {1, 2}) {
    connect(phone->Page(port), &CPhonePage::aboutToWrite, this, [this, phone](bool apply) {
      BackupDocument document;
      document.variant = VariantFor(state.aodiCapable);
      document.ports[0] = phone->Page(1)->HeldRecord();
      document.ports[1] = phone->Page(2)->HeldRecord();
      document.pcmLaw = phone->Page(1)->HeldLaw();
      History()->Keep(apply ? "phone apply" : "phone OK", {false, true, true}, document);
    });
  }
  // The window opens with the focus on the view, not on a picture button that Enter would
  // press; the first Tab reaches the strip.
  view->setFocus();
  FixGeometry();
}

void CMainFrame::ConnectMenu() {
  portActions = {
      {1, ui->portAction1}, {2, ui->portAction2}, {3, ui->portAction3}, {4, ui->portAction4}};
  for (const auto& [port, action] : portActions)
    connect(action, &QAction::triggered, this, [this, port = port] { OnPort(port); });
  speedActions = {{57600, ui->speedAction57600},
                  {115200, ui->speedAction115200},
                  {230400, ui->speedAction230400}};
  for (const auto& [speed, action] : speedActions)
    connect(action, &QAction::triggered, this, [this, speed = speed] { OnSpeed(speed); });

  connect(ui->resetAction, &QAction::triggered, this, &CMainFrame::OnResetModem);
  settingsFile = new CSettingsFileCommands(state, this, History());
  connect(ui->saveSettingsAction, &QAction::triggered, settingsFile, &CSettingsFileCommands::Save);
  connect(ui->loadSettingsAction, &QAction::triggered, settingsFile, &CSettingsFileCommands::Load);
  connect(ui->historyAction, &QAction::triggered, History(), &CSettingsHistory::Open);
  connect(ui->exitAction, &QAction::triggered, this, &QWidget::close);
  connect(ui->aboutAction, &QAction::triggered, this, &CMainFrame::aboutRequested);

  // A check mark always shows the values of the moment, whoever changed them.
  for (QMenu* menu : {ui->setupMenu, ui->portMenu, ui->speedMenu})
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCheckMarks);
}

CSettingsHistory* CMainFrame::History() {
  if (history == nullptr) history = new CSettingsHistory(state, this);
  return history;
}

void CMainFrame::UpdateCheckMarks() {
  for (const auto& [port, action] : portActions) action->setChecked(port == state.currentPort);
  for (const auto& [speed, action] : speedActions) action->setChecked(speed == state.currentSpeed);
}

void CMainFrame::OnPort(int port) {
  // Takes effect at the next exchange; nothing is probed now.
  state.currentPort = port;
  SavePortSettings(registryKey, state);
  UpdateCheckMarks();
}

void CMainFrame::OnSpeed(int speed) {
  state.currentSpeed = speed;
  SavePortSettings(registryKey, state);
  UpdateCheckMarks();
}

void CMainFrame::OnResetModem() {
  // Every setting of the adapter goes: a stray Enter must not be the one that erases them.
  const auto answer =
      ShowMessageBox(this, QString::fromUtf8(kResetCaption), tr(kResetQuestion),
                     QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, {}, QMessageBox::No);
  // Without a port there is nothing to open, so nothing is sent.
  if (answer != QMessageBox::Yes || state.currentPort == 0) return;
  History()->ReadAndKeep("menu reset");
  link.SendReset(state);
}

void CMainFrame::FixGeometry() {
  if (!view) return;
  frameExtra = frameGeometry().size() - geometry().size();
  // dx: what the window system adds left and right of the client area.
  const int dx = frameExtra.width();
  view->setFixedSize(kClientBaseWidth + dx / 2, kClientHeight);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  Centre();
}

void CMainFrame::Centre() {
  const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!display) return;
  const QRect area = display->geometry();
  const QSize outer = frameGeometry().size();
  const QPoint centred(area.x() + (area.width() - outer.width()) / 2,
                       area.y() + (area.height() - outer.height()) / 2);
  // Never past the edge of what the screen leaves free (a panel, a small screen).
  move(Inside(QRect(centred, outer), display->availableGeometry()).topLeft());
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame's border is known once the window is on screen.
  FixGeometry();
}

bool CMainFrame::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  // A window manager puts its frame (caption, borders) around the window some time after
  // it is shown; once it is known, the size and the place are worked out again.
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Move:
    case QEvent::WindowActivate:
      if (view && isVisible() && frameGeometry().size() - geometry().size() != frameExtra)
        QTimer::singleShot(0, this, &CMainFrame::FixGeometry);
      break;
    default: break;
  }
  return handled;
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Centre();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange &&
      (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    // A window manager may still maximise it; it snaps back.
    QTimer::singleShot(0, this, [this] {
      setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    });
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  event->accept();
  QCoreApplication::exit(1);
}
