// SPDX-License-Identifier: MIT
#include "app/logo_wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "ui/pictures.h"
#include "ui/screen_fit.h"

// One start-up picture in the process, whichever window asks for it.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
bool CLogoWnd::enabled = false;
CLogoWnd* CLogoWnd::current = nullptr;
bool CLogoWnd::held = false;
bool CLogoWnd::tickWhileHeld = false;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

namespace {
constexpr int kLogoMilliseconds = 1000;

// A screen smaller than the picture gets it scaled down to fit, never cut.
QSize LogoSizeWithin(const QWidget* owner) {
  const QSize room = AvailableArea(owner).size();
  if (room.isEmpty() || kLogoSize.boundedTo(room) == kLogoSize) return kLogoSize;
  return kLogoSize.scaled(room, Qt::KeepAspectRatio);
}
}  // namespace

void CLogoWnd::EnableLogo(bool enable) { enabled = enable; }

CLogoWnd* CLogoWnd::Current() { return current; }

void CLogoWnd::ShowLogo(QWidget* owner) {
  if (!enabled || current) return;
  const qreal ratio = owner ? owner->devicePixelRatioF() : qApp->devicePixelRatio();
  QPixmap picture = LoadPicture(QStringLiteral("logo"), LogoSizeWithin(owner), ratio);
  if (picture.isNull()) return;  // no picture: start-up goes on without it
  current = new CLogoWnd(owner, std::move(picture));
  current->show();
  current->repaint();
}

void CLogoWnd::HideLogo() {
  CLogoWnd* logo = current;
  if (!logo) return;
  current = nullptr;
  tickWhileHeld = false;
  logo->timer.stop();
  logo->hide();
  // Called from the window's own timer event: deleting it here would pull the object
  // out from under that handler.
  logo->deleteLater();
  if (logo->owner && logo->owner->isVisible()) {
    if (!QApplication::activeWindow() || QApplication::activeWindow() == logo)
      logo->owner->activateWindow();
    logo->owner->repaint();
  }
}

void CLogoWnd::HoldLogo(bool hold) {
  held = hold;
  // Esc must reach the picture while the search runs; the main window is not up yet.
  if (held && current) current->activateWindow();
  if (!held && tickWhileHeld) HideLogo();
}

void CLogoWnd::Trying(std::int32_t port, std::int32_t speed) {
  searchLine = tr("COM%1 · %2 bit/s 확인 중...").arg(port).arg(speed);
  update();
}

void CLogoWnd::keyPressEvent(QKeyEvent* event) {
  if (held && event->key() == Qt::Key_Escape) {
    skipped = true;
    return;
  }
  QWidget::keyPressEvent(event);
}

CLogoWnd::CLogoWnd(QWidget* ownerWindow, QPixmap logoPicture)
    : QWidget(ownerWindow, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture(std::move(logoPicture)),
      owner(ownerWindow) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The keyboard belongs to the main window as soon as that is shown.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setCursor(Qt::ArrowCursor);
  setFixedSize(LogoSizeWithin(ownerWindow));
  CentreOnOwnerOrScreen();
  // A coarse timer may fire up to 5 % early; the picture stays a full second.
  timer.start(kLogoMilliseconds, Qt::PreciseTimer, this);
}

CLogoWnd::~CLogoWnd() {
  if (current == this) current = nullptr;
}

void CLogoWnd::CentreOnOwnerOrScreen() {
  QRect area;
  if (owner && owner->isVisible() && !owner->isMinimized()) {
    area = owner->frameGeometry();
  } else {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) area = screen->availableGeometry();
  }
  QRect frame(QPoint(0, 0), size());
  frame.moveCenter(area.center());
  move(Inside(frame, AvailableArea(this)).topLeft());
}

void CLogoWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(QPoint(0, 0), picture);
  if (searchLine.isEmpty()) return;
  // A dark band keeps the line readable over any part of the picture.
  const int height = fontMetrics().height() + 6;
  const QRect band(0, this->height() - height, width(), height);
  painter.fillRect(band, QColor(0, 0, 0, 160));
  painter.setPen(Qt::white);
  painter.drawText(band, Qt::AlignCenter, searchLine);
}

void CLogoWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer.timerId()) return QWidget::timerEvent(event);
  timer.stop();
  if (held) {
    tickWhileHeld = true;
    return;
  }
  HideLogo();
}

void CLogoWnd::closeEvent(QCloseEvent* event) {
  // Only the timer removes the picture.
  event->ignore();
}
