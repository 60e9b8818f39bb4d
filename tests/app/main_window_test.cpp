// SPDX-License-Identifier: MIT
// The program's start-up, main window, menu, button panel and start-up picture, run
// in-process against the simulated adapter.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/button_panel.h"
#include "app/logo_wnd.h"
#include "app/main_frame.h"
#include "ui/message_box.h"
#include "app/quorvel_app.h"
#include "app/quorvel_view.h"
#include "settings/port_settings.h"
#include "app_test_support.h"
#include "phone/phone_setup_dlg.h"
#include "phone_test_support.h"
#include "link/comm_link.h"

namespace {

// The program started against an adapter on COM2. With `remembered` the registry already
// names COM2 at 115200, so the start-up finds it at the first try.
struct RunningProgram {
  // The simulated setup is built from `options` before the body runs, and a remembered port is
  // stored here, ahead of `Start`, so it is already in place when `InitInstance` reads its
  // settings.
  explicit RunningProgram(bool remembered, sim::Options options = AdapterOn("COM2"))
      : setup(std::move(options)) {
    if (remembered) StorePortSettings(2, 115200);
  }
  // Makes a fresh application for each call and runs `InitInstance` with only the program's name,
  // so no language argument is given; the result is returned for the caller to verify.
  bool Start() {
    app = std::make_unique<CQuorvelApp>();
    return app->InitInstance({QStringLiteral("quorvel")});
  }
  // Waits until the start-up picture is gone.
  bool WaitForLogoGone() {
    // Polls for up to 5000 ms and returns false if the picture is still up then, so callers can
    // wrap it in `QVERIFY`.
    return QTest::qWaitFor([] { return CLogoWnd::Current() == nullptr; }, 5000);
  }
  // Dereferences the application, so it is only valid after `Start` has created it.
  CMainFrame& Frame() { return *app->MainFrame(); }
  ProgramState& State() { return app->State(); }
  QAction* Action(const char* name) {
    return Frame().findChild<QAction*>(QString::fromLatin1(name));
  }
  // Collects the text of every checked action anywhere under the frame and sorts it, so the result
  // does not depend on menu order; a start on COM2 at 115200 gives {"112K", "COM2"}.
  QStringList Checked() {
    QStringList names;
    for (QAction* action : Frame().findChildren<QAction*>())
      if (action->isChecked()) names << action->text();
    names.sort();
    return names;
  }

  // Declared before `app`, so members are destroyed in reverse: the application goes first, while
  // the simulated adapter still exists.
  SimulatedSetup setup;
  std::unique_ptr<CQuorvelApp> app;
};

// The menu as text: one line per item, "-" for a separator, sub-menus indented.
void DescribeMenu(const QMenu* menu, const QString& indent, QStringList& lines) {
  // Walks one menu level; each sub-menu recurses with two more spaces, so "COM1" under "COM &Port"
  // under "&Setup" gets six leading spaces.
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      lines << indent + u'-';
    } else {
      lines << indent + action->text();
      if (action->menu()) DescribeMenu(action->menu(), indent + QStringLiteral("  "), lines);
    }
  }
}

}  // namespace

// Each test builds its own `RunningProgram`, so start-up, stored settings and the adapter log
// begin anew for every test.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void firstRunScansFindsCom2AndStoresIt();
  void rememberedPortAnswersAtOnce();
  void logoStaysOneSecondAndIgnoresInput();
  void windowIsFixedAndCentred();
  void menuTextsAndAccelerators();
  void aboutBox();
  void portAndSpeedCommandsStoreWithoutTraffic();
  void checkMarksFollowSettings_data();
  void checkMarksFollowSettings();
  void resetModem_data();
  void resetModem();
  void resetQuestionAnswersNoToEnterAndEsc();
  void boxButtonsSpeakTheSystemLanguage();
  void viewCommandsFromMenuAndPanel();
  void acceleratorsReachTheView();
  void panelLayoutAndKeys();
  void hotRegionCursor();
};

// Nothing is stored beforehand, so start-up has to scan the ports in order until one answers.
void MainWindowTest::firstRunScansFindsCom2AndStoresIt() {
  RunningProgram program(false);
  BoxRecorder boxes;
  QVERIFY(program.Start());

  // COM1 first (silent), then COM2 answers and is asked the AODI question.
  QCOMPARE(Traffic(program.setup.Adapter()),
           QStringList({"COM1 115200 AT*MRNIX", "COM2 115200 AT*MRNIX", "COM2 115200 AT$AODI"}));
  // The scan's result is written back: port number 2 and speed 115200.
  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(2));
  QCOMPARE(StoredValue(kPortSpeedValue), std::optional<std::int32_t>(115200));
  QCOMPARE(program.State().currentPort, 2);
  QCOMPARE(program.State().aodiCapable, 1);
  // A successful scan shows no message box at all.
  QVERIFY(boxes.boxes.isEmpty());
  QCOMPARE(program.Checked(), QStringList({"112K", "COM2"}));
  QVERIFY(program.Frame().isVisible());
  // The search took over a second (COM1's time-out): the picture went with it.
  QCOMPARE(CLogoWnd::Current(), nullptr);
}

// The adapter is set up as a non-AODI model, so its answer to the AODI question leaves
// `aodiCapable` at 0.
void MainWindowTest::rememberedPortAnswersAtOnce() {
  sim::Options mlppp = AdapterOn("COM2");
  mlppp.aodiModel = false;
  RunningProgram program(true, mlppp);
  QVERIFY(program.Start());
  QCOMPARE(Traffic(program.setup.Adapter()),
           QStringList({"COM2 115200 AT*MRNIX", "COM2 115200 AT$AODI"}));
  QCOMPARE(program.State().aodiCapable, 0);
  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(2));
}

void MainWindowTest::logoStaysOneSecondAndIgnoresInput() {
  RunningProgram program(true);
  QElapsedTimer sinceStart;
  sinceStart.start();
  QVERIFY(program.Start());

  CLogoWnd* logo = CLogoWnd::Current();
  // With the port remembered, `Start` returns while the minimum display time is still running, so
  // the picture must exist right after it.
  QVERIFY2(logo, "the search was quick: the picture must still be up");
  QVERIFY(logo->isVisible());
  QCOMPARE(logo->size(), QSize(410, 273));
  QVERIFY(logo->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(logo->isWindow());
  const QRect work = logo->screen()->availableGeometry();
  // One pixel of slack allows for integer rounding of the centre of a rectangle with an odd side,
  // such as the 273-pixel height.
  QVERIFY(qAbs(logo->frameGeometry().center().x() - work.center().x()) <= 1);
  QVERIFY(qAbs(logo->frameGeometry().center().y() - work.center().y()) <= 1);

  // A click, Escape, Space and an explicit close are all tried; the picture must ignore each of
  // them and stay current and visible.
  QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(200, 130));
  QTest::keyClick(logo, Qt::Key_Escape);
  QTest::keyClick(logo, Qt::Key_Space);
  logo->close();
  QCOMPARE(CLogoWnd::Current(), logo);
  QVERIFY(logo->isVisible());

  QVERIFY(program.WaitForLogoGone());
  // The time is measured from before `Start`, so it covers the whole start-up; at least one second
  // and under three is accepted.
  const qint64 shown = sinceStart.elapsed();
  QVERIFY2(shown >= 1000 && shown < 3000, qPrintable(QString::number(shown)));
  // A second ShowLogo while one is up does nothing; after it is gone it shows again.
  CLogoWnd::ShowLogo(&program.Frame());
  CLogoWnd* again = CLogoWnd::Current();
  QVERIFY(again);
  CLogoWnd::ShowLogo(&program.Frame());
  QCOMPARE(CLogoWnd::Current(), again);
  // `HideLogo` clears the current picture at once, without waiting for its timer.
  CLogoWnd::HideLogo();
  QCOMPARE(CLogoWnd::Current(), nullptr);
  // With the picture disabled, `ShowLogo` creates nothing.
  CLogoWnd::EnableLogo(false);
  CLogoWnd::ShowLogo(&program.Frame());
  QCOMPARE(CLogoWnd::Current(), nullptr);
}

void MainWindowTest::windowIsFixedAndCentred() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  CMainFrame& frame = program.Frame();
  QCOMPARE(frame.windowTitle(), QStringLiteral("ISDN MODEM Setup"));
  // Outer frame (a window manager's caption and borders included) in the middle of the
  // screen, the client area 105 high and 400 plus half the side borders wide. A window
  // manager adds its frame after the window is shown, so this may take a moment.
  auto placed = [&frame] {
    const QRect screen = frame.screen()->geometry();
    const QRect outer = frame.frameGeometry();
    // `dx` is the total width the window manager's side borders add; with no frame it is 0 and the
    // client area must be 400x105, with 4-pixel borders on each side it is 8 and the width must be
    // 404.
    const int dx = outer.width() - frame.geometry().width();
    return frame.centralWidget()->size() == QSize(400 + dx / 2, 105) &&
           outer.x() == screen.x() + (screen.width() - outer.width()) / 2 &&
           outer.y() == screen.y() + (screen.height() - outer.height()) / 2;
  };
  // Retried for up to five seconds, because the frame may only get its final geometry after the
  // window manager has placed it.
  QTRY_VERIFY(placed());
  // Equal minimum and maximum sizes are what make the window non-resizable.
  QCOMPARE(frame.minimumSize(), frame.maximumSize());
  QVERIFY(!(frame.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(frame.windowFlags() & Qt::WindowMinimizeButtonHint);

  const QSize fixed = frame.size();
  // A direct resize must be refused by the fixed size constraint.
  frame.resize(fixed + QSize(120, 80));
  QCOMPARE(frame.size(), fixed);
  // A maximize request must end up undone, with the same size and the window centred again.
  frame.showMaximized();
  QTRY_VERIFY(!frame.isMaximized());
  QTRY_COMPARE(frame.size(), fixed);
  QTRY_VERIFY(placed());
}

void MainWindowTest::menuTextsAndAccelerators() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  QStringList lines;
  // Each top-level entry is listed at no indent, and its menu's items below it.
  for (QAction* top : program.Frame().menuBar()->actions()) {
    lines << top->text();
    DescribeMenu(top->menu(), QStringLiteral("  "), lines);
  }
  // A tab separates an item's text from its shortcut text, as the menu stores it.
  const QStringList expected = {
      "&Setup",
      "  Phone &1...\tCtrl+1",
      "  Phone &2...\tCtrl+2",
      "  &Data Comm...\tCtrl+D",
      "  &Monitor",
      "  설정 저장(&S)...",
      "  설정 불러오기(&L)...",
      "  설정 기록(&H)...",
      "  -",
      "  Port Setting",
      "    COM &Port",
      "      COM1",
      "      COM2",
      "      COM3",
      "      COM4",
      "    Port Speed",
      "      56K",
      "      112K",
      "      230K",
      "  -",
      "  &Reset Modem data",
      "  -",
      "  E&xit",
      "&Help",
      "  &About Quorvel...",
  };
  QCOMPARE(lines, expected);

  // Shortcuts are gathered in portable text, so the comparison does not depend on the system's key
  // names; sorting makes the order irrelevant.
  QStringList shortcuts;
  for (QAction* action : program.Frame().findChildren<QAction*>())
    if (!action->shortcut().isEmpty())
      shortcuts << action->shortcut().toString(QKeySequence::PortableText);
  shortcuts.sort();
  QCOMPARE(shortcuts, QStringList({"Ctrl+1", "Ctrl+2", "Ctrl+D"}));
}

void MainWindowTest::aboutBox() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  QString title;
  QStringList texts;
  bool iconShown = false;
  QString okText;
  // A zero-delay timer fires inside the modal loop that `trigger` starts; if no modal window is up
  // by then, nothing is recorded and the checks below fail.
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    if (!about) return;
    title = about->windowTitle();
    for (QLabel* label : about->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) texts << label->text();
      if (!label->pixmap().isNull()) iconShown = true;
    }
    const auto buttons = about->findChildren<QPushButton*>();
    // Only a box with exactly one push button is clicked, which closes it and lets `trigger`
    // return.
    if (buttons.size() == 1) {
      okText = buttons.first()->text();
      buttons.first()->click();
    }
  });
  program.Action("aboutAction")->trigger();
  QCOMPARE(title, QStringLiteral("About Quorvel"));
  // Exactly two non-empty labels are expected: the version line and one more text.
  QCOMPARE(texts.size(), 2);
  QCOMPARE(texts.first(), QStringLiteral("ISDN MODEM Management Version 1.9.8"));
  QVERIFY(!texts.last().isEmpty());
  QVERIFY(iconShown);
  QCOMPARE(okText, QStringLiteral("OK"));
}

void MainWindowTest::portAndSpeedCommandsStoreWithoutTraffic() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  // Clears the start-up's own traffic, so only what the menu commands send is checked.
  program.setup.Adapter().ClearLog();

  // Choosing a port stores it and keeps the stored speed unchanged at 115200.
  program.Action("portAction3")->trigger();
  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(3));
  QCOMPARE(StoredValue(kPortSpeedValue), std::optional<std::int32_t>(115200));
  QCOMPARE(program.Checked(), QStringList({"112K", "COM3"}));

  program.Action("speedAction230400")->trigger();
  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(3));
  QCOMPARE(StoredValue(kPortSpeedValue), std::optional<std::int32_t>(230400));
  QCOMPARE(program.State().currentPort, 3);
  QCOMPARE(program.State().currentSpeed, 230400);
  QCOMPARE(program.Checked(), QStringList({"230K", "COM3"}));

  // Gives any delayed write time to happen before each port is checked to have received nothing.
  QTest::qWait(300);
  for (const char* port : {"COM1", "COM2", "COM3", "COM4", "TELNET"})
    QCOMPARE(program.setup.Adapter().RawBytes(port), std::string());
}

void MainWindowTest::checkMarksFollowSettings_data() {
  QTest::addColumn<int>("port");
  QTest::addColumn<int>("speed");
  QTest::addColumn<QStringList>("checked");
  // Port 0 marks no COM entry; 9600 has no speed entry, so only the port is marked; port 7 has no
  // menu entry, so only the speed is marked.
  QTest::newRow("no port") << 0 << 115200 << QStringList({"112K"});
  QTest::newRow("COM1 56K") << 1 << 57600 << QStringList({"56K", "COM1"});
  QTest::newRow("COM4 9600") << 4 << 9600 << QStringList({"COM4"});
  QTest::newRow("TELNET 230K") << 7 << 230400 << QStringList({"230K"});
}

void MainWindowTest::checkMarksFollowSettings() {
  QFETCH(int, port);
  QFETCH(int, speed);
  QFETCH(QStringList, checked);
  RunningProgram program(true);
  QVERIFY(program.Start());
  program.State().currentPort = port;
  program.State().currentSpeed = speed;
  // The marks are brought up to date as the menu opens.
  emit program.Frame().findChild<QMenu*>(QStringLiteral("setupMenu"))->aboutToShow();
  QCOMPARE(program.Checked(), checked);
}

void MainWindowTest::resetModem_data() {
  QTest::addColumn<int>("port");  // currentPort when the command is given
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("sentOn");  // the port that gets the command, if any
  // The answer is kept as an int in the data column and cast back to the button type in the test.
  QTest::newRow("No") << 2 << int(QMessageBox::No) << QString();
  QTest::newRow("Yes") << 2 << int(QMessageBox::Yes) << QStringLiteral("COM2");
  // The port chosen in the menu since start-up, even with no adapter answering there.
  QTest::newRow("Yes on COM3") << 3 << int(QMessageBox::Yes) << QStringLiteral("COM3");
  // No port: nothing is sent and nothing more is shown.
  QTest::newRow("Yes without a port") << 0 << int(QMessageBox::Yes) << QString();
}

void MainWindowTest::resetModem() {
  QFETCH(int, port);
  QFETCH(int, answer);
  QFETCH(QString, sentOn);
  // The erase's own bytes and boxes: without the history's read-out before it.
  ScopedEnvironment history("QUORVEL_HISTORY", "off");
  RunningProgram program(true);
  QVERIFY(program.Start());
  program.setup.Adapter().ClearLog();
  program.State().currentPort = port;

  // The recorder answers the box with the given button.
  BoxRecorder boxes({static_cast<QMessageBox::StandardButton>(answer)});
  program.Action("resetAction")->trigger();
  QCOMPARE(boxes.boxes.size(), 1);
  const RecordedBox& box = boxes.boxes.first();
  QCOMPARE(box.caption, QStringLiteral("WARNING!!"));
  QCOMPARE(box.text, QStringLiteral("ISDN MODEM의 모든 설정 내용을 지우겠습니까?"));
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
  QVERIFY(box.visible);

  // The erase must not leave the communication link open.
  QVERIFY(!program.Frame().Link().IsOpen());
  const std::string reset = "AT$RESET\r";
  // Waits until the reset bytes reach the expected port before checking every port.
  if (!sentOn.isEmpty())
    QTRY_COMPARE(program.setup.Adapter().RawBytes(sentOn.toStdString()), reset);
  // After a further pause, only the expected port may hold the reset bytes and every other port
  // must hold nothing.
  QTest::qWait(300);
  for (const char* each : {"COM1", "COM2", "COM3", "COM4", "TELNET"})
    QCOMPARE(program.setup.Adapter().RawBytes(each),
             sentOn == QLatin1String(each) ? reset : std::string());
  // Only COM2 has an adapter, so a reset sent to COM3 arrives as bytes but is never counted as a
  // reset.
  QCOMPARE(program.setup.Adapter().ResetCount(), sentOn == u"COM2" ? 1 : 0);
  // No second box follows the answer, whether or not the bytes were sent.
  QCOMPARE(boxes.boxes.size(), 1);
}

// Enter and Esc both answer No: erasing every setting takes a click on Yes or its key.
void MainWindowTest::resetQuestionAnswersNoToEnterAndEsc() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  program.State().currentPort = 2;
  // The same question is asked once per key, with the log cleared each time, so each key is judged
  // by itself.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    program.setup.Adapter().ClearLog();
    bool noIsDefault = false;
    SetMessageBoxObserver([&](QMessageBox& box) {
      noIsDefault = box.defaultButton() == box.button(QMessageBox::No);
      QTest::keyClick(&box, key);
    });
    program.Action("resetAction")->trigger();
    // The observer is cleared right after each question, so it cannot act on any later box.
    SetMessageBoxObserver({});
    QVERIFY(noIsDefault);
    // A short wait lets any write that the answer might cause arrive before the port is checked to
    // be empty.
    QTest::qWait(100);
    QCOMPARE(program.setup.Adapter().RawBytes("COM2"), std::string());
  }
  QCOMPARE(program.setup.Adapter().ResetCount(), 0);
}

// On a Korean system the reset question's buttons read as Qt's own translation says.
void MainWindowTest::boxButtonsSpeakTheSystemLanguage() {
  // The current default locale is saved so it can be put back after the program inside the block
  // is destroyed.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
  QStringList buttons;
  {
    RunningProgram program(true);
    QVERIFY(program.Start());
    SetMessageBoxObserver([&](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons()) buttons << button->text();
      box.button(QMessageBox::No)->click();
    });
    program.Action("resetAction")->trigger();
    SetMessageBoxObserver({});
  }
  QLocale::setDefault(before);
  buttons.sort();
  // Sorted, so the order in which the box lays out its buttons does not matter.
  QCOMPARE(buttons, QStringList({"아니요(&N)", "예(&Y)"}));
}

void MainWindowTest::viewCommandsFromMenuAndPanel() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  CQuorvelView* view = program.Frame().View();
  CButtonPanel* panel = view->Panel();
  // Every request is removed with `takeLast` as it is checked, so the final `isEmpty` proves no
  // extra request was made.
  QSignalSpy opened(view, &CQuorvelView::windowRequested);
  PhoneWindowCloser closer(*view->PhoneSetup());
  using W = CQuorvelView::Window;
  auto last = [&] { return opened.takeLast().at(0).value<W>(); };

  program.Action("phone2Action")->trigger();
  QCOMPARE(program.State().selectedPhonePort, 2);
  QCOMPARE(last(), W::PhoneSetup);
  program.Action("phone1Action")->trigger();
  QCOMPARE(program.State().selectedPhonePort, 1);
  QCOMPARE(last(), W::PhoneSetup);
  QTest::mouseClick(panel->Phone2Button(), Qt::LeftButton);
  QCOMPARE(program.State().selectedPhonePort, 2);
  QCOMPARE(last(), W::PhoneSetup);
  QTest::mouseClick(panel->Phone1Button(), Qt::LeftButton);
  QCOMPARE(program.State().selectedPhonePort, 1);
  QCOMPARE(last(), W::PhoneSetup);
  // The telephone window opened each time on the tab of the chosen port.
  QCOMPARE(closer.openedOnTabs, QList<int>({1, 0, 1, 0}));

  // The data-communication window that aodiCapable names opens (and is closed here).
  WindowCloser dataCommCloser;
  // `aodiCapable` is read each time the command is given, so changing it between commands switches
  // which window opens.
  program.State().aodiCapable = 1;
  program.Action("dataCommAction")->trigger();
  QCOMPARE(last(), W::DataCommAodi);
  QTest::mouseClick(panel->DataCommButton(), Qt::LeftButton);
  QCOMPARE(last(), W::DataCommAodi);
  program.State().aodiCapable = 0;
  program.Action("dataCommAction")->trigger();
  QCOMPARE(last(), W::DataCommMlppp);
  QTest::mouseClick(panel->DataCommButton(), Qt::LeftButton);
  QCOMPARE(last(), W::DataCommMlppp);
  QCOMPARE(dataCommCloser.closed,
           QStringList({"CDataCommDlg", "CDataCommDlg", "CMlpppCommDlg", "CMlpppCommDlg"}));

  // The console opens modally; Escape closes it, as a user would.
  QTimer::singleShot(300, [] {
    if (QWidget* console = QApplication::activeModalWidget())
      QTest::keyClick(console, Qt::Key_Escape);
  });
  program.Action("monitorAction")->trigger();
  QCOMPARE(last(), W::Monitor);
  QVERIFY(opened.isEmpty());
}

void MainWindowTest::acceleratorsReachTheView() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  CMainFrame& frame = program.Frame();
  // Waits for the start-up picture to go before making the main window active and sending
  // shortcuts to it.
  QVERIFY(program.WaitForLogoGone());
  frame.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&frame));
  QSignalSpy opened(frame.View(), &CQuorvelView::windowRequested);
  PhoneWindowCloser closer(*frame.View()->PhoneSetup());

  QTest::keyClick(&frame, Qt::Key_2, Qt::ControlModifier);
  QCOMPARE(program.State().selectedPhonePort, 2);
  // The telephone window came and went; the main window is active again.
  frame.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &frame);
  QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
  QCOMPARE(program.State().selectedPhonePort, 1);
  QCOMPARE(closer.openedOnTabs, QList<int>({1, 0}));
  frame.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &frame);
  program.State().aodiCapable = 1;
  WindowCloser dataCommCloser;
  QTest::keyClick(&frame, Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(dataCommCloser.closed, QStringList({"CDataCommDlg"}));
  // Ctrl+2, Ctrl+1 and Ctrl+D each made exactly one request.
  QCOMPARE(opened.size(), 3);
  QCOMPARE(opened.last().at(0).value<CQuorvelView::Window>(), CQuorvelView::Window::DataCommAodi);
}

void MainWindowTest::panelLayoutAndKeys() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  CButtonPanel* panel = program.Frame().View()->Panel();
  // The panel's height, 102, is the 32-pixel row of buttons plus the 70-pixel picture strip below
  // it.
  QCOMPARE(panel->geometry(), QRect(0, 0, 400, 102));
  const QPushButton* buttons[] = {panel->Phone1Button(), panel->Phone2Button(),
                                  panel->DataCommButton(), panel->QuitButton()};
  for (int i = 0; i < 4; ++i) {
    // The four buttons sit side by side, 100 wide each, at x 0, 100, 200 and 300.
    QCOMPARE(buttons[i]->geometry(), QRect(100 * i, 0, 100, 32));
    QVERIFY(!buttons[i]->icon().isNull());
    QCOMPARE(buttons[i]->iconSize(), QSize(100, 32));
    QVERIFY(buttons[i]->text().isEmpty());
  }
  auto* strip = panel->findChild<QLabel*>(QStringLiteral("pictureStrip"));
  QVERIFY(strip);
  QCOMPARE(strip->geometry(), QRect(0, 32, 400, 70));
  QVERIFY(!strip->pixmap().isNull());
  // The size is taken without the device pixel ratio, so it holds at any scale.
  QCOMPARE(strip->pixmap().deviceIndependentSize(), QSizeF(400, 70));

  // Enter and Escape leave the panel alone.
  QSignalSpy opened(program.Frame().View(), &CQuorvelView::windowRequested);
  // The panel is given focus, so the key presses below go to it.
  panel->setFocus();
  QTest::keyClick(panel, Qt::Key_Return);
  QTest::keyClick(panel, Qt::Key_Escape);
  QTest::keyClick(panel, Qt::Key_Enter);
  QVERIFY(opened.isEmpty());
  QVERIFY(program.Frame().isVisible());
}

void MainWindowTest::hotRegionCursor() {
  RunningProgram program(true);
  QVERIFY(program.Start());
  CQuorvelView* view = program.Frame().View();
  auto moveTo = [view](QPoint point) {
    // The move event is built with both local and global positions and delivered at once by
    // `sendEvent`, so no real pointer is needed.
    QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
  };
  // Below the panel, inside the third region, then outside every region.
  moveTo(QPoint(330, 103));
  QVERIFY(view->HotCursorShown());
  QCOMPARE(view->cursor().shape(), Qt::PointingHandCursor);
  moveTo(QPoint(20, 103));
  QVERIFY(!view->HotCursorShown());
  QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
}

// `QTEST_MAIN` makes the application object and runs every private slot in declaration order.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
