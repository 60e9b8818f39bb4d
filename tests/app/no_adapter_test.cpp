// SPDX-License-Identifier: MIT
// First run with no adapter anywhere: the whole scan (about 12 s), the warning, port 0
// stored, and the program kept painting and running its timers all the while.
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/logo_wnd.h"
#include "app/main_frame.h"
#include "app/quorvel_app.h"
#include "settings/port_settings.h"
#include "settings/registry_key.h"
#include "app_test_support.h"

namespace {

// Counts the paint events that reach the start-up picture.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

class NoAdapterTest : public QObject {
  Q_OBJECT

 private slots:
  void warnsStoresPortZeroAndKeepsPainting();
  void missingPortsDirectoryWarnsAndTriesNothing();
  void escapeGivesTheSearchUpWithinOneCandidate();
};

void NoAdapterTest::warnsStoresPortZeroAndKeepsPainting() {
  SimulatedSetup setup(AdapterOn(""));
  BoxRecorder boxes;

  int ticks = 0;
  PaintCounter logoPaints;
  CLogoWnd* watchedLogo = nullptr;
  bool mainWindowShownDuringSearch = false;
  std::unique_ptr<CQuorvelApp> app;
  QTimer heartbeat;
  heartbeat.setInterval(100);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    ++ticks;
    if (CLogoWnd* logo = CLogoWnd::Current()) {
      if (logo != watchedLogo) logo->installEventFilter(&logoPaints);
      watchedLogo = logo;
      logo->update();
      if (app && app->MainFrame() && app->MainFrame()->isVisible())
        mainWindowShownDuringSearch = true;
    }
  });
  heartbeat.start();

  QElapsedTimer clock;
  clock.start();
  app = std::make_unique<CQuorvelApp>();
  QVERIFY(app->InitInstance({QStringLiteral("quorvel")}));
  const qint64 elapsed = clock.elapsed();
  heartbeat.stop();

  // Eight candidates of 1500 ms, no remembered try.
  QVERIFY2(elapsed >= 11500 && elapsed < 20000, qPrintable(QString::number(elapsed)));
  QStringList expected;
  for (const char* speed : {"115200", "230400"})
    for (const char* port : {"COM1", "COM2", "COM3", "COM4"})
      expected << QStringLiteral("%1 %2 AT*MRNIX").arg(port, speed);
  QCOMPARE(Traffic(setup.Adapter()), expected);

  QCOMPARE(boxes.boxes.size(), 1);
  const RecordedBox& box = boxes.boxes.first();
  QCOMPARE(box.caption, QStringLiteral("Quorvel Program"));
  QCOMPARE(box.text, QStringLiteral("MODEM이 꺼있거나 찾을수가 없습니다."));
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(box.visible);
  // Why, port by port, behind the box's details.
  QStringList why;
  for (const char* port : {"COM1", "COM2", "COM3", "COM4"}) {
    why << QStringLiteral("%1 (%2/%1 -> %3): no answer at 115200 and 230400 bit/s")
               .arg(port, setup.PortsDir(),
                    QString::fromStdString(setup.Adapter().SlavePath(port).string()));
  }
  QCOMPARE(box.details, why.join('\n'));
  QVERIFY2(!box.logoShown, "the picture goes once the search is over");
  QVERIFY2(!box.mainWindowShown, "the warning comes before the main window");

  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(0));
  QCOMPARE(StoredValue(kPortSpeedValue), std::optional<std::int32_t>(115200));
  QCOMPARE(app->State().currentPort, 0);
  QStringList checked;
  for (QAction* action : app->MainFrame()->findChildren<QAction*>())
    if (action->isChecked()) checked << action->text();
  QCOMPARE(checked, QStringList({"112K"}));
  QVERIFY(app->MainFrame()->isVisible());

  // The event loop kept turning during the search: timers ran and the picture was up.
  QVERIFY2(ticks >= 80, qPrintable(QString::number(ticks)));
  QVERIFY2(logoPaints.paints >= 80, qPrintable(QString::number(logoPaints.paints)));
  // The main window opens only after the search and the warning.
  QVERIFY(!mainWindowShownDuringSearch);
}

// A ports directory named but not there: one warning saying so, no port opened (no
// fallback to /dev/ttyS*), and the remembered port kept for when the folder is back.
void NoAdapterTest::missingPortsDirectoryWarnsAndTriesNothing() {
  SimulatedSetup setup(AdapterOn("COM1"));
  CRegistryKey key;
  ProgramState remembered;
  remembered.currentPort = 1;
  SavePortSettings(key, remembered);
  const QByteArray typo = (setup.PortsDir() + QStringLiteral("-typo")).toLocal8Bit();
  ScopedEnvironment ports("QUORVEL_PORTS_DIR", typo);
  BoxRecorder boxes;

  auto app = std::make_unique<CQuorvelApp>();
  QVERIFY(app->InitInstance({QStringLiteral("quorvel")}));

  QCOMPARE(boxes.boxes.size(), 1);
  QCOMPARE(boxes.boxes.first().icon, QMessageBox::Warning);
  QCOMPARE(boxes.boxes.first().text,
           QStringLiteral("the ports directory %1 (QUORVEL_PORTS_DIR) does not exist; "
                          "no port was tried")
               .arg(QString::fromLocal8Bit(typo)));
  QCOMPARE(Traffic(setup.Adapter()), QStringList());
  QCOMPARE(app->State().currentPort, 0);
  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(1));
}

// Esc on the picture while COM2 is tried: COM2's probe, already out, is the last; the
// program opens as after a search that found nothing.
void NoAdapterTest::escapeGivesTheSearchUpWithinOneCandidate() {
  SimulatedSetup setup(AdapterOn(""));
  BoxRecorder boxes;
  const QString second = QStringLiteral("COM2 · 115200 bit/s 확인 중...");
  QStringList lines;
  bool escapePressed = false;
  QTimer watcher;
  watcher.setInterval(50);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    CLogoWnd* logo = CLogoWnd::Current();
    if (!logo || escapePressed) return;
    const QString line = logo->SearchLine();
    if (!line.isEmpty() && (lines.isEmpty() || lines.last() != line)) lines << line;
    if (line == second) {
      QTest::keyClick(logo, Qt::Key_Escape);
      escapePressed = true;
    }
  });
  watcher.start();

  auto app = std::make_unique<CQuorvelApp>();
  QVERIFY(app->InitInstance({QStringLiteral("quorvel")}));
  watcher.stop();

  QVERIFY(escapePressed);
  QCOMPARE(lines, QStringList({QStringLiteral("COM1 · 115200 bit/s 확인 중..."), second}));
  QCOMPARE(Traffic(setup.Adapter()), QStringList({"COM1 115200 AT*MRNIX", "COM2 115200 AT*MRNIX"}));
  QCOMPARE(app->State().currentPort, 0);
  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(0));
  QCOMPARE(boxes.boxes.size(), 1);
  QCOMPARE(boxes.boxes.first().text, QStringLiteral("MODEM이 꺼있거나 찾을수가 없습니다."));
  QVERIFY(app->MainFrame()->isVisible());
}

QTEST_MAIN(NoAdapterTest)
#include "no_adapter_test.moc"
