// SPDX-License-Identifier: MIT
// The console's scroll bar skips the repaints that would not change its picture: what is
// on screen must still be, after every change of its values, what a fresh paint gives.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "monitor/console_scroll_bar.h"

namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// One change of the bar's values, given the step's number.
using Step = std::function<void(QScrollBar&, int)>;

}  // namespace

Q_DECLARE_METATYPE(Step)

class ConsoleScrollBarTest : public QObject {
  Q_OBJECT

 private slots:
  void ScreenAlwaysShowsTheValues_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("fewerPaints");
    // Text streaming in with the page following it: the history grows, the thumb stays down.
    QTest::newRow("following") << Step([](QScrollBar& bar, int i) {
      bar.setRange(0, i);
      bar.setSliderPosition(i);
    }) << 3000 << true;
    // Scrolled back while text streams in: the thumb shrinks and climbs.
    QTest::newRow("scrolled back") << Step([](QScrollBar& bar, int i) {
      bar.setRange(0, 200 + i);
      bar.setSliderPosition(150);
    }) << 3000 << true;
    // The first lines: from no history to some, each step a visible change.
    QTest::newRow("first lines") << Step([](QScrollBar& bar, int i) {
      bar.setRange(0, i % 3);
      bar.setSliderPosition(i % 2 == 0 ? 0 : bar.maximum());
    }) << 12 << false;
    QTest::newRow("page step") << Step([](QScrollBar& bar, int i) {
      bar.setRange(0, 100);
      bar.setPageStep(1 + 10 * i);
    }) << 10 << false;
  }

  void ScreenAlwaysShowsTheValues() {
    QFETCH(Step, step);
    QFETCH(int, steps);
    QFETCH(bool, fewerPaints);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new CConsoleScrollBar(&window);
    bar->setPageStep(30);
    layout->addWidget(bar);
    window.resize(24, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter;
    bar->installEventFilter(&counter);

    QScreen* screen = QGuiApplication::primaryScreen();
    int repaints = 0;  // the fresh paints below are not counted
    for (int i = 1; i <= steps; ++i) {
      counter.paints = 0;
      step(*bar, i);
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      repaints += counter.paints;
      // What the window system holds against a fresh paint of the same values.
      const QImage shown =
          screen->grabWindow(window.winId(), bar->x(), bar->y(), bar->width(), bar->height())
              .toImage();
      const QImage fresh = bar->grab().toImage().convertToFormat(shown.format());
      if (shown != fresh) QFAIL(qPrintable(QStringLiteral("stale picture after step %1").arg(i)));
    }
    // Where the thumb moves by a pixel every few lines, the bar is not repainted every line.
    if (fewerPaints) QVERIFY2(repaints < steps / 10, qPrintable(QString::number(repaints)));
  }
};

QTEST_MAIN(ConsoleScrollBarTest)
#include "console_scroll_bar_test.moc"
