// SPDX-License-Identifier: MIT
// The program in both its languages. Each language and screen runs in a process of its own
// (the language is chosen at start-up, a screen's size and scale when the application
// starts): without arguments the test starts itself once per pair. Each run opens every
// window against the simulated adapter and, in English, finds no Hangul in any text a
// window shows (titles, labels, buttons, tips, lists, menus, message boxes), and in Korean
// Qt's own boxes have Korean buttons; in both languages every label and button is wide and
// tall enough for its text, at the drawn size and on the small and scaled screens.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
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
#include "link/exchange_messages.h"
#include "phone/core/phone_help_texts.h"
#include "platform/notifier.h"
#include "ui/translation.h"

namespace {

struct Screen {
  const char* name;
  int width;  // device pixels
  int height;
  const char* scale;
};

const Screen kScreens[] = {
    {"1024x600", 1024, 600, "1"},
    {"1366x768-scale-1.25", 1366, 768, "1.25"},
    {"1600x1000-scale-2", 1600, 1000, "2"},
    {"1920x1080", 1920, 1080, "1"},
};

const char* const kLanguages[] = {"ko", "en"};

// This process's screen and language (set in main).
const Screen* screenUnderTest = nullptr;
QString languageUnderTest;

bool English() { return languageUnderTest == QStringLiteral("en"); }

const QRegularExpression kHangul(
    QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}"
                   "\\x{AC00}-\\x{D7A3}]"));

// Every text `window` shows, each with where it was found.
QStringList ShownTexts(QWidget& window) {
  QStringList texts;
  const auto add = [&texts](const QObject* where, const QString& kind, const QString& text) {
    if (!text.isEmpty()) texts << QStringLiteral("%1 %2: %3").arg(where->objectName(), kind, text);
  };
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* w : widgets) {
    add(w, QStringLiteral("title"), w->windowTitle());
    add(w, QStringLiteral("tip"), w->toolTip());
    add(w, QStringLiteral("name"), w->accessibleName());
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("label"), label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      add(w, QStringLiteral("button"), button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("group"), box->title());
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) add(w, QStringLiteral("item"), combo->itemText(i));
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) add(w, QStringLiteral("tab"), tabs->tabText(i));
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem* item = table->horizontalHeaderItem(c))
          add(w, QStringLiteral("heading"), item->text());
      for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
          if (const QTableWidgetItem* item = table->item(r, c))
            add(w, QStringLiteral("cell"), item->text());
    }
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      add(w, QStringLiteral("box"), box->text());
      add(w, QStringLiteral("details"), box->detailedText());
    }
    for (const QAction* action : w->actions()) {
      add(action, QStringLiteral("action"), action->text());
      add(action, QStringLiteral("action tip"), action->toolTip());
    }
  }
  return texts;
}

void CheckNoHangul(QWidget& window) {
  if (!English()) return;
  for (const QString& text : ShownTexts(window))
    if (text.contains(kHangul))
      QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(
                       QString::fromLatin1(window.metaObject()->className()), text)),
                   __FILE__, __LINE__);
}

// Qt's own boxes speak the program's language: in Korean their buttons are Korean too.
void CheckQtButtonsKorean(QWidget& window) {
  if (English()) return;
  for (const QPushButton* button : window.findChildren<QPushButton*>())
    if (button->isVisible() && !button->text().isEmpty() && !button->text().contains(kHangul))
      QTest::qFail(qPrintable(QStringLiteral("%1: button '%2' is not Korean")
                                  .arg(QString::fromLatin1(window.metaObject()->className()),
                                       button->text())),
                   __FILE__, __LINE__);
}

// The room the text of a label, button or group heading needs, beside what it has.
std::optional<QString> CutText(QWidget& w) {
  const auto cut = [&w](const QString& text, const QSize& needed, const QSize& has) {
    return QStringLiteral("%1 '%2' needs %3x%4, has %5x%6")
        .arg(w.objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(has.width())
        .arg(has.height());
  };
  if (auto* label = qobject_cast<QLabel*>(&w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return std::nullopt;
    const QSize has = label->contentsRect().size();
    QSize needed =
        label->sizeHint() - QSize(label->width() - has.width(), label->height() - has.height());
    if (label->wordWrap())
      needed = {0, label->heightForWidth(label->width()) - (label->height() - has.height())};
    if (needed.width() > has.width() || needed.height() > has.height())
      return cut(label->text(), needed, has);
    return std::nullopt;
  }
  if (auto* button = qobject_cast<QPushButton*>(&w)) {
    if (button->text().isEmpty()) return std::nullopt;
    // The style's least width of a button is no part of its text's room.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize needed(button->fontMetrics().horizontalAdvance(button->text().remove(u'&')),
                       button->fontMetrics().height());
    if (needed.width() > room.width() || needed.height() > room.height())
      return cut(button->text(), needed, room.size());
    return std::nullopt;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(&w)) {  // check boxes, radio buttons
    if (button->text().isEmpty()) return std::nullopt;
    const QSize needed = button->sizeHint();
    if (needed.width() > button->width() || needed.height() > button->height())
      return cut(button->text(), needed, button->size());
    return std::nullopt;
  }
  if (auto* box = qobject_cast<QGroupBox*>(&w)) {
    if (box->title().isEmpty()) return std::nullopt;
    // The heading and, when checkable, its box in the frame's width.
    const int needed =
        box->fontMetrics().horizontalAdvance(box->title()) +
        (box->isCheckable() ? box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) + 8
                            : 8);
    if (needed > box->width()) return cut(box->title(), {needed, 0}, box->size());
  }
  return std::nullopt;
}

void CheckTextsFit(QWidget& window) {
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != &window) continue;
    if (const auto cut = CutText(*w))
      QTest::qFail(
          qPrintable(QStringLiteral("%1 on %2 (%3): %4")
                         .arg(QString::fromLatin1(window.metaObject()->className()),
                              QString::fromLatin1(screenUnderTest->name), languageUnderTest, *cut)),
          __FILE__, __LINE__);
  }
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

class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void mainWindow();
  void windows_data();
  void windows();
  void coreTexts();

 private:
  std::unique_ptr<SimulatedSetup> setup;
  std::unique_ptr<CQuorvelApp> app;
};

void LanguageTest::initTestCase() {
  setup = std::make_unique<SimulatedSetup>(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  app = std::make_unique<CQuorvelApp>();
  QVERIFY(
      app->InitInstance({QStringLiteral("quorvel"), QStringLiteral("--lang"), languageUnderTest}));
  QTRY_VERIFY_WITH_TIMEOUT(CLogoWnd::Current() == nullptr, 5000);
}

void LanguageTest::mainWindow() {
  CMainFrame& frame = *app->MainFrame();
  CheckNoHangul(frame);
  CheckTextsFit(frame);
  if (English())
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>())
      for (const QAction* action : menu->actions())
        QVERIFY2(!action->text().contains(kHangul), qPrintable(action->text()));
}

void LanguageTest::windows_data() {
  QTest::addColumn<QString>("command");  // what opens it
  QTest::addColumn<QString>("windowClass");
  QTest::newRow("data communication, AODI")
      << QStringLiteral("aodi") << QStringLiteral("CDataCommDlg");
  QTest::newRow("data communication, ML-PPP")
      << QStringLiteral("mlppp") << QStringLiteral("CMlpppCommDlg");
  QTest::newRow("telephone, PHONE 1")
      << QStringLiteral("phone1") << QStringLiteral("CPhoneSetupDlg");
  QTest::newRow("telephone, PHONE 2")
      << QStringLiteral("phone2") << QStringLiteral("CPhoneSetupDlg");
  QTest::newRow("monitor console") << QStringLiteral("monitor") << QStringLiteral("CMonitorDlg");
  QTest::newRow("settings file box")
      << QStringLiteral("saveSettingsAction") << QStringLiteral("QFileDialog");
  QTest::newRow("difference window")
      << QStringLiteral("differences") << QStringLiteral("CSettingsDiffDlg");
  QTest::newRow("reset question") << QStringLiteral("resetAction") << QStringLiteral("QMessageBox");
  QTest::newRow("about box") << QStringLiteral("aboutAction") << QStringLiteral("CAboutBox");
  QTest::newRow("port warning") << QStringLiteral("warning") << QStringLiteral("QMessageBox");
}

void LanguageTest::windows() {
  QFETCH(QString, command);
  QFETCH(QString, windowClass);
  CMainFrame& frame = *app->MainFrame();
  CQuorvelView& view = *frame.View();
  app->State().aodiCapable = command == QStringLiteral("aodi") ? 1 : 0;
  // A difference of every kind of label: a plain one, a list row, a second port's.
  const std::vector<SettingDifference> differences = {{"datacomm", "callBump", "0", "1"},
                                                      {"phone1", "pcmLaw", "0", "1"},
                                                      {"phone1", "speedDial[2]", "", "123"},
                                                      {"phone2", "onlyWhenOtherBusy", "0", "1"}};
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
      // A core message through the program's notifier, as a failed write shows it.
      {QStringLiteral("warning"),
       [&] { platform::Warn(std::string(kPortUnusable) + "\nCOM2 (/dev/pts/9)"); }},
  };
  const auto open = [&] {
    if (const auto found = commands.find(command); found != commands.end()) return found->second();
    QAction* action = frame.findChild<QAction*>(command);
    QVERIFY(action);
    action->trigger();
  };
  QString shownClass;
  WithModal(open, [&](QWidget& window) {
    shownClass = QString::fromLatin1(window.metaObject()->className());
    CheckNoHangul(window);
    // Qt's own dialogs and boxes lay themselves out for their texts.
    if (!qobject_cast<QMessageBox*>(&window) && shownClass != QStringLiteral("QFileDialog"))
      CheckTextsFit(window);
    else
      CheckQtButtonsKorean(window);
  });
  QCOMPARE(shownClass, windowClass);
}

// Every help text of the telephone page and the core's messages, as the windows show them.
void LanguageTest::coreTexts() {
  QStringList texts;
  for (const HelpText& help : PageHelpTexts()) texts << TranslatedCoreText(help.text);
  for (std::string_view text : {kNoPortChosen, kPortUnusable, kLinkNotUp})
    texts << TranslatedCoreText(text);
  for (const QString& text : texts) {
    if (English())
      QVERIFY2(!text.contains(kHangul), qPrintable(text));
    else
      QVERIFY2(text.contains(kHangul), qPrintable(text));
  }
}

namespace {

// Starts this test once per language and screen and reports how many runs failed.
int RunEveryScreen(const QString& self, const QStringList& arguments) {
  int failed = 0;
  for (const char* language : kLanguages) {
    for (const Screen& screen : kScreens) {
      QProcess run;
      run.setProcessChannelMode(QProcess::ForwardedChannels);
      run.start(self, QStringList({QStringLiteral("--screen"), QString::fromLatin1(screen.name),
                                   QString::fromLatin1(language)}) +
                          arguments);
      const bool passed = run.waitForFinished(-1) && run.exitStatus() == QProcess::NormalExit &&
                          run.exitCode() == 0;
      if (!passed) {
        ++failed;
        qWarning("%s on screen %s: failed", language, screen.name);
      }
    }
  }
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string_view(argv[1]) != "--screen") {
    QCoreApplication launcher(argc, argv);
    return RunEveryScreen(QCoreApplication::applicationFilePath(),
                          QCoreApplication::arguments().mid(1));
  }
  for (const Screen& screen : kScreens)
    if (std::string_view(argv[2]) == screen.name) screenUnderTest = &screen;
  languageUnderTest = QString::fromLatin1(argv[3]);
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
  // The screen's and language's arguments are this process's own; Qt Test gets the rest.
  std::vector<char*> rest = {argv[0]};
  for (int i = 4; i < argc; ++i) rest.push_back(argv[i]);
  int restCount = static_cast<int>(rest.size());
  QApplication application(restCount, rest.data());
  qInfo("screen %s, language %s", screenUnderTest->name, argv[3]);
  LanguageTest test;
  return QTest::qExec(&test, restCount, rest.data());
}

#include "language_test.moc"
