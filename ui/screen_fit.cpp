// SPDX-License-Identifier: MIT
#include "ui/screen_fit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace {

constexpr int kUnlimited = QWIDGETSIZE_MAX;
// However small the screen, a scrolled part keeps this much so that it can still be used.
constexpr QSize kLeastRoom(120, 80);

QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  if (layout->indexOf(widget) >= 0) return qobject_cast<QBoxLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

// Moving a layout to another widget hides its widgets; those the window shows come back.
void ShowWidgetsOf(QLayout* layout) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* widget = item->widget()) {
      const bool hiddenOnPurpose =
          widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
      if (!hiddenOnPurpose && widget->parentWidget()->isVisible()) widget->show();
    } else if (QLayout* inner = item->layout()) {
      ShowWidgetsOf(inner);
    }
  }
}

// As large as what it holds, never larger than the room it is given; what does not fit
// scrolls. It takes no focus itself and paints nothing, so at full size it cannot be told
// from the settings it holds.
class FittingArea final : public QScrollArea {
 public:
  FittingArea(QWidget* parent, QLayout* buttonRow) : QScrollArea(parent), buttons(buttonRow) {
    setObjectName(QStringLiteral("screenFitArea"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    if (buttons) {
      buttonsHome = qobject_cast<QBoxLayout*>(buttons->parent());
      buttonsIndex = buttonsHome ? buttonsHome->indexOf(buttons) : -1;
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (now && widget() && widget()->isAncestorOf(now)) ensureWidgetVisible(now);
    });
  }

  void Hold(QWidget* content, QBoxLayout* place) {
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on
    home = place;
  }

  QSize Room() const { return room; }
  void SetRoom(QSize available) {
    room = available;
    updateGeometry();
  }

  // Below the area the buttons stay in view whatever the area shows.
  void PutButtonsBelow(bool below) {
    if (!buttons || !buttonsHome || !home || below == buttonsBelow) return;
    buttonsBelow = below;
    if (below) {
      buttonsHome->removeItem(buttons);
      home->insertLayout(home->indexOf(this) + 1, buttons);
    } else {
      home->removeItem(buttons);
      buttonsHome->insertLayout(buttonsIndex, buttons);
    }
    ShowWidgetsOf(buttons);
  }

  QSize sizeHint() const override {
    const QSize content = widget() ? widget()->sizeHint() : QSize(0, 0);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool cutHigh = content.height() > room.height();
    const bool cutWide = content.width() + (cutHigh ? bar : 0) > room.width();
    return {std::min(content.width() + (cutHigh ? bar : 0), room.width()),
            std::min(content.height() + (cutWide ? bar : 0), room.height())};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
      updateGeometry();
      Arrange();
    }
    return QScrollArea::eventFilter(watched, event);
  }

  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    Arrange();
  }

 private:
  // The settings keep the size their layout wants, and fill the area where it is larger.
  void Arrange() {
    if (QWidget* content = widget())
      content->resize(content->sizeHint().expandedTo(viewport()->size()));
  }

  QSize room{kUnlimited, kUnlimited};
  QBoxLayout* home = nullptr;  // the layout the area sits in
  QLayout* buttons;
  QBoxLayout* buttonsHome = nullptr;
  int buttonsIndex = -1;
  bool buttonsBelow = false;
};

// A window manager's frame is known once the window has been on screen; until then a usual
// one is assumed, so that a title bar cannot push the buttons off the bottom.
QSize Decoration(const QWidget* window) {
  if (const QWindow* handle = window->windowHandle()) {
    const QMargins frame = handle->frameMargins();
    if (!frame.isNull()) return {frame.left() + frame.right(), frame.top() + frame.bottom()};
  }
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return {8, title + 8};
}

// Sizes the window's areas at each showing, before the dialog places itself.
class Fitter final : public QObject {
 public:
  static constexpr const char* kName = "screenFitter";

  explicit Fitter(QWidget* fitted) : QObject(fitted), window(fitted) {
    setObjectName(QString::fromLatin1(kName));
    window->installEventFilter(this);
  }
  // The window's fitter, made at its first area (a class without a meta-object of its own
  // is found by name).
  static Fitter* Of(QWidget* window) {
    QObject* found =
        window->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    return found ? static_cast<Fitter*>(found) : new Fitter(window);
  }
  void Add(FittingArea* area) { areas.push_back(area); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window && event->type() == QEvent::Show) Fit();
    return false;
  }

 private:
  void Fit() {
    const QSize screen = AvailableArea(window).size();
    for (FittingArea* area : areas) {
      area->PutButtonsBelow(false);
      area->SetRoom({kUnlimited, kUnlimited});
    }
    QSize over = Over(screen);
    if (over.isNull()) return Apply();
    for (FittingArea* area : areas) area->PutButtonsBelow(true);
    over = Over(screen);
    // Height first: the scroll bar that brings may widen the window.
    for (FittingArea* area : areas)
      area->SetRoom(
          {kUnlimited, std::max(area->sizeHint().height() - over.height(), kLeastRoom.height())});
    over = Over(screen);
    if (over.width() > 0)
      for (FittingArea* area : areas)
        area->SetRoom({std::max(area->sizeHint().width() - over.width(), kLeastRoom.width()),
                       area->Room().height()});
    Apply();
  }

  // How far the window as its layout now wants it would reach past the screen.
  QSize Over(QSize screen) {
    Refresh();
    return (window->sizeHint() + Decoration(window) - screen).expandedTo(QSize(0, 0));
  }

  // The size hints cached from each area's settings up to the window are dropped, as a
  // layout's own activation would drop them.
  void Refresh() {
    for (FittingArea* area : areas) {
      for (QWidget* inside : area->findChildren<QWidget*>()) {
        if (inside->layout()) InvalidateTree(inside->layout());
        inside->updateGeometry();
      }
      for (QWidget* w = area; w && w != window; w = w->parentWidget()) {
        if (w->layout()) InvalidateTree(w->layout());
        w->updateGeometry();
      }
    }
    InvalidateTree(window->layout());
  }

  static void InvalidateTree(QLayoutItem* item) {
    item->invalidate();
    if (QLayout* layout = item->layout())
      for (int i = 0; i < layout->count(); ++i) InvalidateTree(layout->itemAt(i));
  }

  void Apply() {
    Refresh();
    window->layout()->activate();
  }

  QWidget* window;
  std::vector<FittingArea*> areas;
};

}  // namespace

void ScrollWhenTight(QWidget* window, const std::vector<QWidget*>& settings, QLayout* buttons) {
  if (settings.empty()) return;
  QWidget* first = settings.front();
  QBoxLayout* home = LayoutHolding(first->parentWidget()->layout(), first);
  Q_ASSERT(home);
  if (!home) return;
  const int index = home->indexOf(first);
  const int stretch = home->stretch(index);

  auto* area = new FittingArea(first->parentWidget(), buttons);
  // Made inside the window: a widget moved from one window to another would go to the end
  // of its Tab order.
  auto* content = new QWidget(area->viewport());
  auto* inner = new QBoxLayout(home->direction(), content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(home->spacing());
  for (QWidget* widget : settings) {
    home->removeWidget(widget);
    inner->addWidget(widget);
  }
  area->Hold(content, home);
  home->insertWidget(index, area, stretch);

  Fitter::Of(window)->Add(area);
}

QRect Inside(QRect frame, const QRect& area) {
  frame.setWidth(std::min(frame.width(), area.width()));
  frame.setHeight(std::min(frame.height(), area.height()));
  frame.moveLeft(std::clamp(frame.left(), area.left(), area.left() + area.width() - frame.width()));
  frame.moveTop(std::clamp(frame.top(), area.top(), area.top() + area.height() - frame.height()));
  return frame;
}

QRect AvailableArea(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
