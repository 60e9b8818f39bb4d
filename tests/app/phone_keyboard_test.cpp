// SPDX-License-Identifier: MIT
// The real program on a virtual X display (ctest runs this under xvfb-run), driven only by
// key presses sent through the X server: Ctrl+1 opens the telephone window on PHONE 1 with
// the focus on its first setting, and Enter runs the push button that has the focus, else
// OK: OK and Apply write port 1 and then port 2, Cancel sends nothing.
#include <QTest>
#include <memory>

#include "phone_test_support.h"
#include "x_keyboard.h"

namespace {

const std::string kStartUp = "\rAT*MRNIX\r\nAT$AODI\r\n";

// The program with the telephone window open on PHONE 1.
struct OpenWindow {
  std::unique_ptr<SimulatedSetup> setup;
  std::unique_ptr<XProgram> program;
  XKeyboard keyboard;
  QString window;

  std::string Sent() const { return setup->Adapter().RawBytes("COM2"); }
  bool Shown() const {
    return !keyboard.WaitForWindow(ShownTitle("CPhoneSetupDlg", "전화 설정"), 0).isEmpty();
  }
};

// w.window stays empty when the test failed here.
void Open(OpenWindow& w) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) QFAIL("no X display: run under xvfb-run");
  w.setup = std::make_unique<SimulatedSetup>(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  w.program = std::make_unique<XProgram>(QStringLiteral(QUORVEL_EXECUTABLE), QString(), *w.setup);
  QVERIFY(w.program->Started());

  // The start-up finds the adapter on the remembered port, then the main window opens.
  QTRY_COMPARE_WITH_TIMEOUT(Traffic(w.setup->Adapter()),
                            QStringList({"COM2 115200 AT*MRNIX", "COM2 115200 AT$AODI"}), 20000);
  QCOMPARE(w.Sent(), kStartUp);
  QTest::qWait(1500);  // the start-up picture stays a second
  const QString mainWindow = w.keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), "the main window did not appear");
  QVERIFY(w.keyboard.Type(mainWindow, QStringLiteral("ctrl+1")));
  const QString window = w.keyboard.WaitForWindow(ShownTitle("CPhoneSetupDlg", "전화 설정"), 10000);
  QVERIFY2(!window.isEmpty(), "the telephone window did not appear");
  QCOMPARE(w.Sent(), kStartUp + kReadOut + kReadOut);
  w.window = window;
}

}  // namespace

class PhoneKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrl1ThenEnterWritesPort1ThenPort2();
  void enterOnEachButton_data();
  void enterOnEachButton();
};

void PhoneKeyboardTest::ctrl1ThenEnterWritesPort1ThenPort2() {
  OpenWindow w;
  Open(w);
  if (w.window.isEmpty()) return;
  // The focus is on the list choice, not a button: Enter is OK.
  QVERIFY(w.keyboard.Type(w.window, QStringLiteral("Return")));
  const std::string expected =
      kStartUp + kReadOut + kReadOut + FactoryWrite('A', 0) + FactoryWrite('B', 0);
  QTRY_COMPARE_WITH_TIMEOUT(w.Sent().size(), expected.size(), 15000);
  QCOMPARE(w.Sent(), expected);
  QCOMPARE(w.setup->Adapter().Commands().size(), std::size_t{2 + 2 + 41 + 41});
  QCOMPARE(w.setup->Adapter().StoreCount(), 2);
  // OK closed the window; the program runs on.
  QTRY_VERIFY_WITH_TIMEOUT(!w.Shown(), 5000);
  QCOMPARE(w.program->State(), QProcess::Running);
}

// The three buttons end the page's focus chain (확인, 적용, 취소), and the tab bar comes
// before the page: Shift+Tab from the list choice reaches the tab bar, then 취소.
void PhoneKeyboardTest::enterOnEachButton_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<bool>("writes");
  QTest::addColumn<bool>("staysOpen");
  QTest::newRow("취소") << QStringLiteral("shift+Tab shift+Tab") << false << false;
  QTest::newRow("적용") << QStringLiteral("shift+Tab shift+Tab shift+Tab") << true << true;
  QTest::newRow("확인") << QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab") << true
                        << false;
}

void PhoneKeyboardTest::enterOnEachButton() {
  QFETCH(QString, keys);
  QFETCH(bool, writes);
  QFETCH(bool, staysOpen);
  OpenWindow w;
  Open(w);
  if (w.window.isEmpty()) return;
  QVERIFY(w.keyboard.Type(w.window, keys + QStringLiteral(" Return")));
  const std::string opened = kStartUp + kReadOut + kReadOut;
  const std::string expected =
      opened + (writes ? FactoryWrite('A', 0) + FactoryWrite('B', 0) : std::string());
  if (writes) QTRY_COMPARE_WITH_TIMEOUT(w.Sent().size(), expected.size(), 15000);
  // A write comes before a close: once the window is gone, nothing more comes.
  if (!staysOpen) QTRY_VERIFY_WITH_TIMEOUT(!w.Shown(), 15000);
  QCOMPARE(w.Sent(), expected);
  QCOMPARE(w.setup->Adapter().StoreCount(), writes ? 2 : 0);
  QCOMPARE(w.Shown(), staysOpen);
  if (staysOpen) {
    QVERIFY(w.keyboard.Type(w.window, QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.Shown(), 15000);
    QCOMPARE(w.Sent(), expected);
  }
  QCOMPARE(w.program->State(), QProcess::Running);
}

QTEST_GUILESS_MAIN(PhoneKeyboardTest)
#include "phone_keyboard_test.moc"
