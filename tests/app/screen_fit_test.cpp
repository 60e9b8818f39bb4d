// SPDX-License-Identifier: MIT
// Every window on screens smaller than it was drawn for, and on one where all fit. A
// screen's size and scale are fixed when the application starts, so each screen runs in a
// process of its own: without arguments the test starts itself once per row of kScreens
// (offscreen platform with that screen, QT_SCALE_FACTOR), and each of those opens every
// window against the simulated adapter. In each, the window lies within the screen's
// available area, and so does every button (one in a part that scrolls once scrolled to);
// the action buttons (확인, 적용, 취소, 시간 설정) are never in a part that scrolls. Where the
// window fits, nothing scrolls.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "app/logo_wnd.h"
#include "app/main_frame.h"
#include "app/quorvel_app.h"
#include "app/quorvel_view.h"
#include "app/settings_file.h"
#include "app_test_support.h"

namespace {

struct Screen {
  const char* name;
  int width;  // device pixels
  int height;
  const char* scale;
  bool everyWindowFits;  // large enough for every window at its drawn size
};

const Screen kScreens[] = {
    {"1024x600", 1024, 600, "1", false},
    {"1366x768-scale-1.25", 1366, 768, "1.25", false},
    {"1600x1000-scale-2", 1600, 1000, "2", false},
    {"1920x1080", 1920, 1080, "1", true},
};

const QStringList kActionButtons = {QStringLiteral("확인"), QStringLiteral("적용"),
                                    QStringLiteral("취소"), QStringLiteral("시간 설정")};

// The screen this process was started for (set in main).
const Screen* screenUnderTest = nullptr;

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Inside a part that scrolls now (a scroll area that shows a scroll bar).
bool InsideScrolledPart(const QWidget* widget, const QWidget* window) {
  for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
    if (const auto* part = qobject_cast<const QAbstractScrollArea*>(w))
      if (part->verticalScrollBar()->isVisible() || part->horizontalScrollBar()->isVisible())
        return true;
  return false;
}

// The window and its buttons on the screen; the names of the action buttons found.
QStringList CheckOnScreen(QWidget& window) {
  const QRect area = window.screen()->availableGeometry();
  const QString where =
      QStringLiteral("%1 on %2")
          .arg(QString::fromLatin1(window.metaObject()->className()), Describe(area));
  if (!area.contains(window.frameGeometry())) {
    QTest::qFail(
        qPrintable(QStringLiteral("%1: window at %2").arg(where, Describe(window.frameGeometry()))),
        __FILE__, __LINE__);
    return {};
  }
  QStringList actions;
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->window() != &window) continue;
    const bool scrolled = InsideScrolledPart(button, &window);
    const QString name = button->text().isEmpty() ? button->accessibleName() : button->text();
    if (kActionButtons.contains(name)) {
      actions << name;
      if (scrolled)
        QTest::qFail(qPrintable(QStringLiteral("%1: %2 scrolls").arg(where, name)), __FILE__,
                     __LINE__);
    }
    // A button in a part that scrolls must come into view, on the screen, when scrolled to.
    QRect shown = area;
    if (scrolled)
      for (QWidget* w = button->parentWidget(); w && w != &window; w = w->parentWidget())
        if (auto* part = qobject_cast<QScrollArea*>(w)) {
          part->ensureWidgetVisible(button, 0, 0);
          shown &= QRect(part->viewport()->mapToGlobal(QPoint(0, 0)), part->viewport()->size());
        }
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    if (!shown.contains(global))
      QTest::qFail(
          qPrintable(QStringLiteral("%1: button '%2' at %3").arg(where, name, Describe(global))),
          __FILE__, __LINE__);
  }
  if (screenUnderTest->everyWindowFits) {
    for (const QAbstractScrollArea* part :
         window.findChildren<QAbstractScrollArea*>(QStringLiteral("screenFitArea")))
      if (part->verticalScrollBar()->isVisible() || part->horizontalScrollBar()->isVisible())
        QTest::qFail(qPrintable(where + QStringLiteral(": scrolls on a large screen")), __FILE__,
                     __LINE__);
  }
  actions.sort();
  return actions;
}

// Runs `open`, which shows a modal window and returns once it is closed; `check` runs on
// that window while it is up, then the window is closed as Esc would.
void WithModal(const std::function<void()>& open, const std::function<void(QWidget&)>& check) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    poll.stop();
    seen = true;
    check(*modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  poll.start();
  open();
  poll.stop();
  QVERIFY2(seen, "the window did not open");
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void mainWindowAndPicture();
  void windows_data();
  void windows();

 private:
  std::unique_ptr<SimulatedSetup> setup;
  std::unique_ptr<CQuorvelApp> app;
  QRect pictureFrame;  // the start-up picture as it was shown
  QRect pictureArea;
};

void ScreenFitTest::initTestCase() {
  setup = std::make_unique<SimulatedSetup>(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  app = std::make_unique<CQuorvelApp>();
  QVERIFY(app->InitInstance({QStringLiteral("quorvel")}));
  // The search was quick: the picture is still up for the rest of its second.
  CLogoWnd* logo = CLogoWnd::Current();
  QVERIFY(logo);
  pictureFrame = logo->frameGeometry();
  pictureArea = logo->screen()->availableGeometry();
  QTRY_VERIFY_WITH_TIMEOUT(CLogoWnd::Current() == nullptr, 5000);
}

void ScreenFitTest::mainWindowAndPicture() {
  QVERIFY2(pictureArea.contains(pictureFrame),
           qPrintable(Describe(pictureFrame) + QStringLiteral(" in ") + Describe(pictureArea)));
  QCOMPARE(CheckOnScreen(*app->MainFrame()), QStringList());
}

void ScreenFitTest::windows_data() {
  QTest::addColumn<QString>("command");  // what opens it
  QTest::addColumn<QString>("windowClass");
  QTest::addColumn<QStringList>("actions");
  const QStringList okApplyCancel = {QStringLiteral("적용"), QStringLiteral("취소"),
                                     QStringLiteral("확인")};
  const QStringList clockOkCancel = {QStringLiteral("시간 설정"), QStringLiteral("취소"),
                                     QStringLiteral("확인")};
  QTest::newRow("data communication, AODI")
      << QStringLiteral("aodi") << QStringLiteral("CDataCommDlg") << clockOkCancel;
  QTest::newRow("data communication, ML-PPP")
      << QStringLiteral("mlppp") << QStringLiteral("CMlpppCommDlg") << clockOkCancel;
  QTest::newRow("telephone, PHONE 1")
      << QStringLiteral("phone1") << QStringLiteral("CPhoneSetupDlg") << okApplyCancel;
  QTest::newRow("telephone, PHONE 2")
      << QStringLiteral("phone2") << QStringLiteral("CPhoneSetupDlg") << okApplyCancel;
  QTest::newRow("monitor console")
      << QStringLiteral("monitor") << QStringLiteral("CMonitorDlg") << QStringList();
  // Qt's own box speaks the program's language: its 취소 must stay in view too.
  QTest::newRow("settings file box")
      << QStringLiteral("saveSettingsAction") << QStringLiteral("QFileDialog")
      << QStringList({QStringLiteral("취소")});
  QTest::newRow("difference window")
      << QStringLiteral("differences") << QStringLiteral("CSettingsDiffDlg")
      << QStringList({QStringLiteral("취소"), QStringLiteral("확인")});
  QTest::newRow("message box") << QStringLiteral("resetAction") << QStringLiteral("QMessageBox")
                               << QStringList();
}

void ScreenFitTest::windows() {
  QFETCH(QString, command);
  QFETCH(QString, windowClass);
  QFETCH(QStringList, actions);
  CMainFrame& frame = *app->MainFrame();
  CQuorvelView& view = *frame.View();
  app->State().aodiCapable = command == QStringLiteral("aodi") ? 1 : 0;
  const std::vector<SettingDifference> differences = {{"datacomm", "callBump", "0", "1"},
                                                      {"phone1", "pcmLaw", "0", "1"}};
  const std::map<QString, std::function<void()>> commands = {
      {QStringLiteral("aodi"), [&] { view.OnDataComm(); }},
      {QStringLiteral("mlppp"), [&] { view.OnDataComm(); }},
      {QStringLiteral("phone1"), [&] { view.OnPhone1(); }},
      {QStringLiteral("phone2"), [&] { view.OnPhone2(); }},
      {QStringLiteral("monitor"), [&] { view.OnMonitor(); }},
      {QStringLiteral("differences"),
       [&] {
         CSettingsDiffDlg dialog(&frame, QStringLiteral("saved.json"), DataCommVariant::Aodi,
                                 differences);
         dialog.exec();
       }},
  };
  const auto open = [&] {
    if (const auto found = commands.find(command); found != commands.end()) return found->second();
    QAction* action = frame.findChild<QAction*>(command);
    QVERIFY(action);
    action->trigger();
  };
  QString shownClass;
  QStringList shownActions;
  WithModal(open, [&](QWidget& window) {
    shownClass = QString::fromLatin1(window.metaObject()->className());
    shownActions = CheckOnScreen(window);
  });
  QCOMPARE(shownClass, windowClass);
  QStringList expected = actions;
  expected.sort();
  QCOMPARE(shownActions, expected);
}

namespace {

// Starts this test once per screen and reports whether every run passed.
int RunEveryScreen(const QString& self, const QStringList& arguments) {
  int failed = 0;
  for (const Screen& screen : kScreens) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(self, QStringList({QStringLiteral("--screen"), QString::fromLatin1(screen.name)}) +
                        arguments);
    const bool passed =
        run.waitForFinished(-1) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    if (!passed) {
      ++failed;
      qWarning("screen %s: failed", screen.name);
    }
  }
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::string_view(argv[1]) != "--screen") {
    QCoreApplication launcher(argc, argv);
    return RunEveryScreen(QCoreApplication::applicationFilePath(),
                          QCoreApplication::arguments().mid(1));
  }
  for (const Screen& screen : kScreens)
    if (std::string_view(argv[2]) == screen.name) screenUnderTest = &screen;
  if (!screenUnderTest) return 2;
  QTemporaryDir folder;
  const QString config = folder.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QStringLiteral(R"({"screens": [{"name": "%1", "x": 0, "y": 0, "width": %2, )"
                            R"("height": %3, "logicalDpi": 96, "dpr": 1}]})")
                 .arg(QString::fromLatin1(screenUnderTest->name))
                 .arg(screenUnderTest->width)
                 .arg(screenUnderTest->height)
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  qputenv("QT_SCALE_FACTOR", screenUnderTest->scale);
  // The screen's arguments are this process's own; Qt Test gets the rest.
  std::vector<char*> rest = {argv[0]};
  for (int i = 3; i < argc; ++i) rest.push_back(argv[i]);
  int restCount = static_cast<int>(rest.size());
  QApplication application(restCount, rest.data());
  qInfo("screen %s", screenUnderTest->name);
  ScreenFitTest test;
  return QTest::qExec(&test, restCount, rest.data());
}

#include "screen_fit_test.moc"
