// SPDX-License-Identifier: MIT
// The real program on a virtual X display (ctest runs this under xvfb-run), driven only by
// key presses sent through the X server: Ctrl+1 opens the telephone window on PHONE 1,
// Enter presses its OK, which writes port 1 and then port 2 and closes the window.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <optional>

#include "phone_test_support.h"
#include "x_keyboard.h"

class PhoneKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrl1ThenEnterWritesPort1ThenPort2();
};

void PhoneKeyboardTest::ctrl1ThenEnterWritesPort1ThenPort2() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) QFAIL("no X display: run under xvfb-run");
  SimulatedSetup setup(AdapterOn("COM2"));
  StorePortSettings(2, 115200);

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("QUORVEL_PORTS_DIR"), setup.PortsDir());
  environment.insert(QStringLiteral("QUORVEL_REGISTRY_DIR"), setup.RegistryDir());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(QUORVEL_EXECUTABLE), {});
  QVERIFY(program.waitForStarted());
  auto stop = qScopeGuard([&] {
    program.terminate();
    if (!program.waitForFinished(5000)) program.kill();
  });

  // The start-up finds the adapter on the remembered port, then the main window opens.
  const std::string startUp = "\rAT*MRNIX\r\nAT$AODI\r\n";
  QTRY_COMPARE_WITH_TIMEOUT(Traffic(setup.Adapter()),
                            QStringList({"COM2 115200 AT*MRNIX", "COM2 115200 AT$AODI"}), 20000);
  QCOMPARE(setup.Adapter().RawBytes("COM2"), startUp);
  QTest::qWait(1500);  // the start-up picture stays a second
  const XKeyboard keyboard;
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), "the main window did not appear");
  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("ctrl+1")));
  const QString phoneWindow = keyboard.WaitForWindow(QStringLiteral("전화 설정"), 10000);
  QVERIFY2(!phoneWindow.isEmpty(), "the telephone window did not appear");
  QCOMPARE(setup.Adapter().RawBytes("COM2"), startUp + kReadOut + kReadOut);

  QVERIFY(keyboard.Type(phoneWindow, QStringLiteral("Return")));
  const std::string expected = startUp + kReadOut + kReadOut + FactoryWrite('A', 0) + FactoryWrite('B', 0);
  QTRY_COMPARE_WITH_TIMEOUT(setup.Adapter().RawBytes("COM2").size(), expected.size(), 15000);
  QCOMPARE(setup.Adapter().RawBytes("COM2"), expected);
  QCOMPARE(setup.Adapter().Commands().size(), std::size_t{2 + 2 + 41 + 41});
  QCOMPARE(setup.Adapter().StoreCount(), 2);
  // OK closed the window; the program runs on.
  QTRY_VERIFY_WITH_TIMEOUT(keyboard.WaitForWindow(QStringLiteral("전화 설정"), 0).isEmpty(), 5000);
  QCOMPARE(program.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(PhoneKeyboardTest)
#include "phone_keyboard_test.moc"
