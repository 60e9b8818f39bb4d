// SPDX-License-Identifier: MIT
// The real program under a real X server (Xvfb), driven only by the keyboard: Ctrl+D
// opens the data-communication window of the model the adapter announced, Enter presses
// OK, and the adapter receives the read-out request and the whole write sequence.
// Needs Xvfb and xdotool (scripts/install-deps.sh installs them); skipped without them.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "x_keyboard.h"

namespace {

// An X server of its own on a free display, gone with the object.
class XServer {
 public:
  bool Start() {
    server.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
    // -displayfd: the server picks a free display and writes its number once it is up.
    // -noreset: each xdotool run that polls for a window is a client; without it the
    // server resets whenever the last one leaves, and a program connecting then is refused.
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server.start();
    if (!server.waitForStarted(5000)) return false;
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
    display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return number.contains('\n');
  }
  ~XServer() {
    server.terminate();
    server.waitForFinished(5000);
  }
  QString display;

 private:
  QProcess server;
};

}  // namespace

class KeyboardX11Test : public QObject {
  Q_OBJECT

 private slots:
  void ctrlDThenEnterWritesTheWholeSequence_data();
  void ctrlDThenEnterWritesTheWholeSequence();
  void setupSaveThenLoadPutsTheFilesSettingsBack();
};

void KeyboardX11Test::ctrlDThenEnterWritesTheWholeSequence_data() {
  QTest::addColumn<bool>("aodi");
  QTest::addColumn<QString>("written");
  QTest::newRow("AODI adapter")
      << true
      << QStringLiteral("AT$DISC=0\rAT$Z=0\rAT$MLSCTM=600\rAT$MLTHP=070030\rAT$MLOND=0\r"
                        "AT$MLCLD=0\rAT$MLTPF=0\rAT$SCTM=180\rAT$ATHP=050050\rAT$BTHP=050050\r"
                        "AT$AOND=0\rAT$BOND=0\rAT$ACLD=0\rAT$BCLD=0\rAT$HFML=0\rATW\r");
  QTest::newRow("ML-PPP adapter")
      << false
      << QStringLiteral("AT$Z=0\rAT$MLSCTM=600\rAT$MLTHP=070030\rAT$MLOND=0\rAT$MLCLD=0\r"
                        "AT$MLTPF=0\rAT$DISC=0\rATW\r");
}

void KeyboardX11Test::ctrlDThenEnterWritesTheWholeSequence() {
  QFETCH(bool, aodi);
  QFETCH(QString, written);
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");

  sim::Options options = AdapterOn("COM2");
  options.aodiModel = aodi;
  SimulatedSetup setup(options);
  setup.Adapter().SetSetting("AT$SCTM", "180");
  setup.Adapter().SetSetting("AT$MLSCTM", "600");
  setup.Adapter().SetSetting("AT$MLTHP", "070030");
  StorePortSettings(2, 115200);

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), x.display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("QUORVEL_PORTS_DIR"), setup.PortsDir());
  environment.insert(QStringLiteral("QUORVEL_REGISTRY_DIR"), setup.RegistryDir());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUORVEL_EXECUTABLE), {});
  QVERIFY(program.waitForStarted());

  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(),
           qPrintable(QStringLiteral("the main window did not come; windows: %1; adapter saw %2")
                          .arg(keyboard.Windows(), Traffic(setup.Adapter()).join(u'|'))));
  // Found on COM2 with the remembered settings; from here on only the window's traffic.
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);
  setup.Adapter().ClearLog();

  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("ctrl+d")));
  const QString window = keyboard.WaitForWindow(QStringLiteral("데이타 통신 설정"), 15000);
  QVERIFY2(!window.isEmpty(),
           qPrintable(QStringLiteral("the data-communication window did not open; windows: %1")
                          .arg(keyboard.Windows())));
  QVERIFY(keyboard.Type(window, QStringLiteral("Return")));

  QTRY_COMPARE_WITH_TIMEOUT(setup.Adapter().StoreCount(), 1, 15000);
  QCOMPARE(QString::fromStdString(setup.Adapter().RawBytes("COM2")),
           QStringLiteral("\rAT$OUTCUR\r\n") + written);
  program.terminate();
  QVERIFY(program.waitForFinished(10000));
}

// Setup › 설정 저장 to a file, a setting changed on the adapter, Setup › 설정 불러오기 of
// that file, Enter on the difference window: the adapter holds the file's settings again.
void KeyboardX11Test::setupSaveThenLoadPutsTheFilesSettingsBack() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");
  SimulatedSetup setup(AdapterOn("COM1"));
  setup.Adapter().SetSetting("AT$SCTM", "180");
  StorePortSettings(1, 115200);
  const QString file = setup.RegistryDir() + QStringLiteral("-saved.json");

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), x.display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("QUORVEL_PORTS_DIR"), setup.PortsDir());
  environment.insert(QStringLiteral("QUORVEL_REGISTRY_DIR"), setup.RegistryDir());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUORVEL_EXECUTABLE), {});
  QVERIFY(program.waitForStarted());

  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), qPrintable(keyboard.Windows()));
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);
  const auto saved = setup.Adapter().Settings();

  const auto answerFileBox = [&](const QString& title) {
    const QString box = keyboard.WaitForWindow(title, 15000);
    QVERIFY2(!box.isEmpty(), qPrintable(QStringLiteral("no '%1'; windows: %2").arg(title, keyboard.Windows())));
    QVERIFY(keyboard.Write(box, file));
    QVERIFY(keyboard.Type(box, QStringLiteral("Return")));
  };
  const auto closeBox = [&] {
    const QString box = keyboard.WaitForWindow(QStringLiteral("Quorvel Program"), 30000);
    QVERIFY2(!box.isEmpty(), qPrintable(keyboard.Windows()));
    QVERIFY(keyboard.Type(box, QStringLiteral("Return")));
  };

  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s s")));
  answerFileBox(QStringLiteral("설정 저장"));
  closeBox();
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 15000);

  setup.Adapter().SetSetting("AT$SCTM", "240");
  QVERIFY(setup.Adapter().Settings() != saved);

  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s l")));
  answerFileBox(QStringLiteral("설정 불러오기"));
  const QString differences =
      keyboard.WaitForWindow(QStringLiteral("설정 불러오기 - %1").arg(QFileInfo(file).fileName()), 30000);
  QVERIFY2(!differences.isEmpty(), qPrintable(keyboard.Windows()));
  const QString shot = qEnvironmentVariable("QUORVEL_DIFF_SCREENSHOT");
  if (!shot.isEmpty()) {
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-display"), x.display, QStringLiteral("-window"),
                       QStringLiteral("root"), shot});
  }
  QVERIFY(keyboard.Type(differences, QStringLiteral("Return")));
  closeBox();
  QTRY_VERIFY_WITH_TIMEOUT(setup.Adapter().Settings() == saved, 15000);
  program.terminate();
  QVERIFY(program.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(KeyboardX11Test)
#include "keyboard_x11_test.moc"
