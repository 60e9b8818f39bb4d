// SPDX-License-Identifier: MIT
// The program run as a process: the quit button ends it with 0, closing the main window
// (close button or "E&xit") with 1.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"

class ExitCodeTest : public QObject {
  Q_OBJECT

 private slots:
  void exitCodes_data();
  void exitCodes();
};

// Each row names an action, handed to the program through QUORVEL_TEST_ACTIONS, and its expected
// exit code: 0 only for the quit button, 1 for both ways of closing the window.
void ExitCodeTest::exitCodes_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("exitCode");
  QTest::newRow("quit button") << QStringLiteral("quit-button") << 0;
  QTest::newRow("close button") << QStringLiteral("close") << 1;
  QTest::newRow("Exit menu") << QStringLiteral("exit-menu") << 1;
}

void ExitCodeTest::exitCodes() {
  QFETCH(QString, action);
  QFETCH(int, exitCode);
  // The adapter sits on COM2 and the stored settings name port 2 at 115200, so the program's
  // probes go there first.
  SimulatedSetup setup(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  QTemporaryDir work;
  const QString boxLog = work.filePath(QStringLiteral("boxes.log"));

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the child show its windows without a display; the directories
  // below keep its ports, registry and state inside this setup.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QUORVEL_PORTS_DIR"), setup.PortsDir());
  environment.insert(QStringLiteral("QUORVEL_REGISTRY_DIR"), setup.RegistryDir());
  environment.insert(QStringLiteral("XDG_STATE_HOME"), setup.StateDir());
  environment.insert(QStringLiteral("QUORVEL_TEST_LOG"), boxLog);
  environment.insert(QStringLiteral("QUORVEL_TEST_ACTIONS"), action);
  program.setProcessEnvironment(environment);
  // The child's errors appear in the test's output; its standard output stays with the QProcess.
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUORVEL_EXECUTABLE), {});
  QVERIFY(program.waitForStarted());
  // A program that hangs fails here after 20 s instead of blocking the run.
  QVERIFY2(program.waitForFinished(20000), "the program did not end");
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), exitCode);
  // It found the adapter, so it showed no box on the way.
  QVERIFY(!QFile::exists(boxLog));
  QCOMPARE(Traffic(setup.Adapter()), QStringList({"COM2 115200 AT*MRNIX", "COM2 115200 AT$AODI"}));
}

// The test process needs no GUI itself; only the child shows windows.
QTEST_GUILESS_MAIN(ExitCodeTest)
#include "exit_code_test.moc"
