// SPDX-License-Identifier: MIT
#include "app/quorvel_view.h"

#include <QMouseEvent>
#include <algorithm>

#include "app/button_panel.h"
#include "datacomm/data_comm_dlg.h"
#include "datacomm/mlppp_comm_dlg.h"
#include "settings/program_state.h"
#include "monitor/monitor_dlg.h"
#include "phone/phone_setup_dlg.h"

namespace {

// In view coordinates. The panel covers most of the view, so only their lower parts can
// be reached; the cursor still changes there.
const std::array<QPolygon, 3> kHotRegions = {
    QPolygon({{154, 109},
              {172, 110},
              {176, 114},
              {205, 123},
              {205, 136},
              {158, 167},
              {108, 155},
              {108, 148}}),
    QPolygon({{79, 156},
              {97, 157},
              {101, 161},
              {130, 170},
              {130, 183},
              {83, 214},
              {33, 202},
              {33, 195}}),
    QPolygon({{322, 95},
              {380, 119},
              {374, 203},
              {341, 237},
              {356, 240},
              {358, 259},
              {316, 284},
              {154, 223},
              {185, 191},
              {217, 202},
              {246, 185},
              {257, 108}}),
};

}  // namespace

// All three settings windows are built here, once, as children of the view, so they live as long
// as it does and keep what the user entered between openings; only the monitor console is made
// later, on first use.
CQuorvelView::CQuorvelView(ProgramState& programState, QWidget* parent)
    : QWidget(parent),
      state(programState),
      hotRegions(kHotRegions),
      panel(new CButtonPanel(this)),
      dataCommAodi(new CDataCommDlg(programState, this)),
      dataCommMlppp(new CMlpppCommDlg(programState, this)),
      phoneSetup(new CPhoneSetupDlg(programState, this)) {
  // Without tracking, Qt delivers mouse moves only while a button is held, and the cursor over the
  // hot regions would not change on a plain hover.
  setMouseTracking(true);
  panel->move(0, 0);
  connect(panel, &CButtonPanel::phone1Requested, this, &CQuorvelView::OnPhone1);
  connect(panel, &CButtonPanel::phone2Requested, this, &CQuorvelView::OnPhone2);
  connect(panel, &CButtonPanel::dataCommRequested, this, &CQuorvelView::OnDataComm);
}

void CQuorvelView::OnPhone1() {
  // The port goes into the shared state before the window opens, so one phone window is opened for
  // either port and the port number travels in the state.
  state.selectedPhonePort = 1;
  ShowPhoneSetup();
}

void CQuorvelView::OnPhone2() {
  state.selectedPhonePort = 2;
  ShowPhoneSetup();
}

void CQuorvelView::OnDataComm() {
  // A nonzero aodiCapable picks the AODI window; zero picks the ML-PPP one.
  if (state.aodiCapable != 0)
    ShowDataCommAodi();
  else
    ShowDataCommMlppp();
}

void CQuorvelView::OnMonitor() { ShowMonitor(); }

// Each window opens modally and keeps its state between openings.
void CQuorvelView::ShowPhoneSetup() {
  emit windowRequested(Window::PhoneSetup);
  phoneSetup->Open();
}
void CQuorvelView::ShowDataCommAodi() {
  emit windowRequested(Window::DataCommAodi);
  dataCommAodi->DoModal();
}
void CQuorvelView::ShowDataCommMlppp() {
  emit windowRequested(Window::DataCommMlppp);
  dataCommMlppp->DoModal();
}
void CQuorvelView::ShowMonitor() {
  emit windowRequested(Window::Monitor);
  // Made on the first Monitor command and kept afterwards; MonitorDialog returns null until then.
  if (monitorDlg == nullptr) monitorDlg = new CMonitorDlg(state, this);
  monitorDlg->DoModal();
}

void CQuorvelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const bool inHotRegion =
      std::any_of(hotRegions.begin(), hotRegions.end(),
                  [&](const QPolygon& r) { return r.containsPoint(point, Qt::WindingFill); });
  // The cursor is set or unset only when the pointer crosses into or out of the regions, as
  // hotCursorShown records, not on every move; WindingFill counts every point the outline winds
  // around as inside.
  if (inHotRegion && !hotCursorShown) {
    setCursor(Qt::PointingHandCursor);
    hotCursorShown = true;
  } else if (!inHotRegion && hotCursorShown) {
    unsetCursor();
    hotCursorShown = false;
  }
  // Passing the event on lets the base class's default handling run as well.
  QWidget::mouseMoveEvent(event);
}
