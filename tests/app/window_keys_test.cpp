// SPDX-License-Identifier: MIT
// The settings windows under the keyboard and the mouse's rest, in-process against the
// simulated adapter: radio groups moved by arrows and passed by Tab once, the up-down
// control held down, and tips that belong to the control they name and are only as wide
// as they need.
#include <QApplication>
#include <cstdlib>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "data_comm_window_support.h"
#include "datacomm/data_comm_dlg.h"
#include "datacomm/mlppp_comm_dlg.h"
#include "app/button_panel.h"
#include "phone/phone_page.h"
#include "phone/phone_setup_dlg.h"
#include "phone_test_support.h"
#include "ui/focus_cue.h"
#include "ui/tool_tip_text.h"
#include "ui/up_down_button.h"

namespace {

using C = PageControl;

// The label QToolTip shows, once it shows one.
QWidget* TipLabel() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
  return nullptr;
}

// The mouse rests on `widget` at `at`: the request goes to it and on to its parents, as
// the application hands it on when the widget has no tip of its own.
void RestOn(QWidget* widget, QPoint at) {
  QToolTip::hideText();
  QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
}

}  // namespace

class WindowKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void phoneRadioGroupsTakeArrowsAndOneTab();
  void idleTimeRadiosTakeArrows();
  void heldStepGrows_data();
  void heldStepGrows();
  void onePressIsOneStep();
  void holdingTheArrowCrossesTheRangeInSeconds();
  void releaseAfterAHoldKeepsTheValueShown();
  void upDownFocusIsDrawn();
  void focusCueRepaintsTheFocusedControl();
  void checkableFrameTipShowsOnItsCheckBoxOnly();
  void shortTipsAreAsWideAsTheirText();
  void pictureButtonsTakeTabShowItAndAnswerKeys();
};

void WindowKeysTest::phoneRadioGroupsTakeArrowsAndOneTab() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    w.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Window()));
    QAbstractButton* aLaw = w.Button(1, C::ALaw);
    QAbstractButton* uLaw = w.Button(1, C::ULaw);
    QVERIFY(aLaw->isChecked());
    aLaw->setFocus(Qt::TabFocusReason);
    // An arrow moves the choice and the focus within the group; the other page follows.
    QTest::keyClick(aLaw, Qt::Key_Right);
    QVERIFY(uLaw->isChecked());
    QVERIFY(!aLaw->isChecked());
    QCOMPARE(QApplication::focusWidget(), uLaw);
    QCOMPARE(w.Page(1).Model().Law(), 1);
    QVERIFY(w.Button(2, C::ULaw)->isChecked());
    QTest::keyClick(uLaw, Qt::Key_Right);  // the last one stays
    QVERIFY(uLaw->isChecked());
    // Tab leaves the group at once, Shift+Tab comes back to its checked button.
    QTest::keyClick(uLaw, Qt::Key_Tab);
    QWidget* after = QApplication::focusWidget();
    QVERIFY(after != aLaw && after != uLaw);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), uLaw);
    QTest::keyClick(uLaw, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != aLaw);

    // Dialling: the arrow to Enbloc enables the end-of-dial times, whose arrows move too.
    QAbstractButton* overlap = w.Button(1, C::Overlap);
    QVERIFY(overlap->isChecked());
    overlap->setFocus(Qt::TabFocusReason);
    QTest::keyClick(overlap, Qt::Key_Left);
    QVERIFY(w.Button(1, C::Enbloc)->isChecked());
    QVERIFY(w.Control(1, C::EndOfDialGroup)->isEnabled());
    QAbstractButton* five = w.Button(1, C::EndOfDial5);
    QVERIFY(five->isChecked());
    five->setFocus(Qt::TabFocusReason);
    QTest::keyClick(five, Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QVERIFY(w.Button(1, C::EndOfDial9)->isChecked());
    QVERIFY(!five->isChecked() && !w.Button(1, C::EndOfDial7)->isChecked());
    QCOMPARE(w.Page(1).Model().Record().endOfDialTime, 2);
    QCOMPARE(w.Page(1).Model().Record().dialingMode, 0);
  });
}

void WindowKeysTest::idleTimeRadiosTakeArrows() {
  AdapterBench bench(false);
  bench.Adapter().SetSetting("AT$DISC", "1");
  CMlpppCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  dlg.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  auto* ten = Control<QRadioButton>(&dlg, "idle10Radio");
  auto* twenty = Control<QRadioButton>(&dlg, "idle20Radio");
  QVERIFY(ten->isChecked());
  ten->setFocus(Qt::TabFocusReason);
  QTest::keyClick(ten, Qt::Key_Right);
  QVERIFY(twenty->isChecked());
  QCOMPARE(QApplication::focusWidget(), twenty);
  QTest::keyClick(twenty, Qt::Key_Tab);
  QVERIFY(QApplication::focusWidget() != Control<QRadioButton>(&dlg, "idle30Radio"));
  QVERIFY(QApplication::focusWidget() != ten);
  bench.Adapter().ClearLog();
  dlg.accept();
  QVERIFY(bench.Sent().find("AT$DISC=2\r") != std::string::npos);
}

void WindowKeysTest::heldStepGrows_data() {
  QTest::addColumn<qint64>("heldMs");
  QTest::addColumn<int>("step");
  QTest::newRow("pressed") << qint64{0} << 1;
  QTest::newRow("first second") << qint64{1499} << 1;
  QTest::newRow("tens") << qint64{1500} << 10;
  QTest::newRow("hundreds") << qint64{3000} << 100;
  QTest::newRow("thousands") << qint64{4500} << 1000;
  QTest::newRow("a minute") << qint64{60000} << 1000;
}

void WindowKeysTest::heldStepGrows() {
  QFETCH(qint64, heldMs);
  QFETCH(int, step);
  QCOMPARE(HeldStep(heldMs), step);
}

void WindowKeysTest::onePressIsOneStep() {
  CUpDownButton upDown;
  upDown.setRange(0, 32000);
  upDown.setFocusPolicy(Qt::StrongFocus);
  upDown.show();
  QVERIFY(QTest::qWaitForWindowExposed(&upDown));
  QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
  QCOMPARE(upDown.position(), 1);
  QTest::keyClick(&upDown, Qt::Key_Up);
  QTest::keyClick(&upDown, Qt::Key_Up);
  QCOMPARE(upDown.position(), 3);
  QTest::keyClick(&upDown, Qt::Key_Down);
  QCOMPARE(upDown.position(), 2);
  QTest::mouseClick(upDown.downButton(), Qt::LeftButton);
  QTest::mouseClick(upDown.downButton(), Qt::LeftButton);
  QTest::mouseClick(upDown.downButton(), Qt::LeftButton);
  QCOMPARE(upDown.position(), 0);
}

// Generous on purpose: at full speed the top is reached in about six seconds.
void WindowKeysTest::holdingTheArrowCrossesTheRangeInSeconds() {
  CUpDownButton upDown;
  upDown.setRange(0, 32000);
  upDown.show();
  QVERIFY(QTest::qWaitForWindowExposed(&upDown));
  QList<int> seen;
  connect(&upDown, &CUpDownButton::positionChanged, &upDown,
          [&](int position) { seen << position; });
  QTest::mousePress(upDown.upButton(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(upDown.position(), 32000, 30000);
  QTest::mouseRelease(upDown.upButton(), Qt::LeftButton);
  // Single steps first, then round numbers.
  QVERIFY(seen.size() > 10);
  QCOMPARE(seen.mid(0, 3), QList<int>({1, 2, 3}));
  for (int position : seen) {
    if (position > 1000) QVERIFY2(position % 10 == 0, qPrintable(QString::number(position)));
  }
  // And down again. Each move is one step, or onto the next multiple below of the step
  // held (from a value off that grid, the grid line just below it).
  seen.clear();
  QTest::mousePress(upDown.downButton(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(upDown.position(), 0, 30000);
  QTest::mouseRelease(upDown.downButton(), Qt::LeftButton);
  int from = 32000;
  for (int position : seen) {
    bool onTheGrid = false;
    for (int step : {1, 10, 100, 1000})
      onTheGrid |= position == ((from + step - 1) / step - 1) * step;
    QVERIFY2(onTheGrid, qPrintable(QStringLiteral("%1 -> %2").arg(from).arg(position)));
    from = position;
  }
}

void WindowKeysTest::releaseAfterAHoldKeepsTheValueShown() {
  CUpDownButton upDown;
  upDown.setRange(0, 32000);
  upDown.show();
  QVERIFY(QTest::qWaitForWindowExposed(&upDown));
  for (QToolButton* arrow : {upDown.upButton(), upDown.downButton()}) {
    upDown.setPosition(500);
    QTest::mousePress(arrow, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(upDown.position() - 500) >= 5, 10000);  // repeating
    const int shown = upDown.position();
    QTest::mouseRelease(arrow, Qt::LeftButton);
    QCOMPARE(upDown.position(), shown);
  }
  // A click without a hold is still one step.
  const int before = upDown.position();
  QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
  QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
  QCOMPARE(upDown.position(), before + 2);
}

void WindowKeysTest::upDownFocusIsDrawn() {
  QWidget window;
  auto* upDown = new CUpDownButton(&window);
  upDown->setFocusPolicy(Qt::StrongFocus);
  auto* other = new QLabel(QStringLiteral("x"), &window);
  other->move(40, 0);
  other->setFocusPolicy(Qt::StrongFocus);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  const QImage without = upDown->grab().toImage();
  upDown->setFocus();
  QTRY_VERIFY(upDown->hasFocus());
  const QImage with = upDown->grab().toImage();
  QVERIFY(without != with);
}

// The cue is set when the window is shown or activated, after its controls may have been
// drawn without it: the control with the focus is drawn again, or its frame stays away
// until something else repaints it.
void WindowKeysTest::focusCueRepaintsTheFocusedControl() {
  QWidget window;
  auto* first = new QPushButton(QStringLiteral("x"), &window);
  first->setFocus();
  ShowFocusFromOpening(&window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  int paints = 0;
  struct PaintCounter : QObject {
    int& count;
    explicit PaintCounter(int& counter) : count(counter) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      return false;
    }
  } counter(paints);
  // The opening's own activation and paints are over.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::qWait(20);
  first->installEventFilter(&counter);
  window.setAttribute(Qt::WA_KeyboardFocusChange, false);  // as drawn before the cue
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  QVERIFY(window.testAttribute(Qt::WA_KeyboardFocusChange));
  QTRY_VERIFY(paints > 0);
  first->removeEventFilter(&counter);
}

void WindowKeysTest::checkableFrameTipShowsOnItsCheckBoxOnly() {
  AdapterBench bench(false);
  CMlpppCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  const QString traffic =
      QStringLiteral("통신량에 따라 ML-PPP 두번째 링크 연결 여부를 결정할것인지를 설정합니다.");
  const QString idle =
      QStringLiteral("설정 시간동안 통신을 사용하지 않을때 연결을 해제 할것인지를 설정합니다.");
  // Inside the frames, on controls without a tip of their own: no tip.
  auto* billingLabel = Control<QLabel>(&dlg, "billingLabel");
  QCOMPARE(billingLabel->text(), QStringLiteral("전화요금 단위시간 (secs)"));
  RestOn(billingLabel, billingLabel->rect().center());
  QVERIFY(!QToolTip::isVisible() || !QToolTip::text().contains(traffic));
  QWidget* twenty = Control<QWidget>(&dlg, "idle20Radio");
  RestOn(twenty, twenty->rect().center());
  QVERIFY(!QToolTip::isVisible() || !QToolTip::text().contains(idle));
  // On the check box of the frame's title: the tip.
  for (const auto& [name, text] :
       {std::pair{"trafficLinkControlBox", traffic}, std::pair{"idleDisconnectBox", idle}}) {
    auto* box = Control<QGroupBox>(&dlg, name);
    RestOn(box, QPoint(30, box->fontMetrics().height() / 2));
    QTRY_VERIFY2(QToolTip::isVisible(), name);
    QCOMPARE(ToolTipPlainText(QToolTip::text()), text);
  }
  // A control inside with a tip of its own still shows its own.
  auto* billing = Control<QWidget>(&dlg, "billingEdit");
  RestOn(billing, billing->rect().center());
  QTRY_VERIFY(QToolTip::isVisible());
  QVERIFY(QToolTip::text().contains(QStringLiteral("최소한의 시간 간격")));
  QToolTip::hideText();
  dlg.reject();
}

void WindowKeysTest::shortTipsAreAsWideAsTheirText() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    QWidget* aLaw = w.Control(1, C::ALaw);
    RestOn(aLaw, QPoint(5, 5));
    QTRY_VERIFY(TipLabel());
    const int shortWidth = TipLabel()->width();
    QVERIFY2(shortWidth < 250, qPrintable(QString::number(shortWidth)));
    QWidget* threeParty = w.Control(1, C::ThreeParty);
    RestOn(threeParty, QPoint(5, 5));
    QTRY_VERIFY(TipLabel() && TipLabel()->width() > shortWidth);
    const int longWidth = TipLabel()->width();
    QVERIFY2(longWidth >= 350 && longWidth <= 400, qPrintable(QString::number(longWidth)));
    QToolTip::hideText();
  });
}

// The main window's picture buttons under a dark palette: Tab goes along the strip, the
// button with the focus draws a frame that holds both black and white (visible on any
// picture and ground), and Space and Enter press it as a click does.
void WindowKeysTest::pictureButtonsTakeTabShowItAndAnswerKeys() {
  QWidget host;
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(40, 40, 40));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Button, QColor(50, 50, 50));
  host.setPalette(dark);
  auto* panel = new CButtonPanel(&host);
  host.show();
  host.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&host));
  host.setFocus();
  QPushButton* strip[] = {panel->Phone1Button(), panel->Phone2Button(), panel->DataCommButton(),
                          panel->QuitButton()};
  QImage unfocused[4];
  for (int i = 0; i < 4; ++i) unfocused[i] = strip[i]->grab().toImage();

  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), strip[i]);
    const QImage focused = strip[i]->grab().toImage().convertToFormat(unfocused[i].format());
    bool black = false;
    bool white = false;
    for (int y = 0; y < focused.height(); ++y)
      for (int x = 0; x < focused.width(); ++x)
        if (focused.pixel(x, y) != unfocused[i].pixel(x, y)) {
          const int value = qGray(focused.pixel(x, y));
          black = black || value < 40;
          white = white || value > 215;
        }
    QVERIFY2(black && white, qPrintable(strip[i]->accessibleName()));
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // round to the first again
  QCOMPARE(QApplication::focusWidget(), strip[0]);

  // The quit button ends the program and is pressed in the program's own keyboard test.
  const struct {
    QPushButton* button;
    void (CButtonPanel::*request)();
  } pressed[] = {
      {strip[0], &CButtonPanel::phone1Requested},
      {strip[1], &CButtonPanel::phone2Requested},
      {strip[2], &CButtonPanel::dataCommRequested},
  };
  for (const auto& [button, request] : pressed) {
    QSignalSpy requests(panel, request);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(requests.size(), 3);
  }
}

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
