// SPDX-License-Identifier: MIT
// The real program under a real X server (Xvfb), driven only by the keyboard: Ctrl+D
// opens the data-communication window of the model the adapter announced, and Enter runs
// the push button that has the focus, else OK. The window opens with the focus on its
// first setting, so Enter at opening writes the whole sequence; Enter on "취소" sends
// nothing, Enter on "시간 설정" sends only the clock.
// The console copies and pastes through the real clipboard and primary selection (xclip),
// and Esc stops a download on a paced line without a key replayed after it.
// Needs Xvfb and xdotool (scripts/install-deps.sh installs them); skipped without them.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "app_test_support.h"
#include "settings/port_settings.h"
#include "x_keyboard.h"

namespace {

// The read-out request that every opening sends.
const QString kReadOutRequest = QStringLiteral("\rAT$OUTCUR\r\n");

// One program on its own X server with the data-communication window open.
struct OpenWindow {
  std::unique_ptr<XServer> x;
  std::unique_ptr<SimulatedSetup> setup;
  std::unique_ptr<XProgram> program;
  std::unique_ptr<XKeyboard> keyboard;
  QString window;

  QString Sent() const { return QString::fromStdString(setup->Adapter().RawBytes("COM2")); }
  bool Shown() const {
    return !keyboard->WaitForWindow(ShownTitle("CDataCommDlg", "데이타 통신 설정"), 0).isEmpty();
  }
};

// Starts everything and opens the window with Ctrl+D; w.window stays empty when the test
// failed or was skipped here.
void Open(OpenWindow& w, bool aodi) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh)");
  w.x = std::make_unique<XServer>();
  QVERIFY2(w.x->Start(), "Xvfb did not start");

  sim::Options options = AdapterOn("COM2");
  options.aodiModel = aodi;
  w.setup = std::make_unique<SimulatedSetup>(options);
  w.setup->Adapter().SetSetting("AT$SCTM", "180");
  w.setup->Adapter().SetSetting("AT$MLSCTM", "600");
  w.setup->Adapter().SetSetting("AT$MLTHP", "070030");
  StorePortSettings(2, 115200);

  w.program =
      std::make_unique<XProgram>(QStringLiteral(QUORVEL_EXECUTABLE), w.x->display, *w.setup);
  QVERIFY(w.program->Started());
  w.keyboard = std::make_unique<XKeyboard>(w.x->display);
  const QString mainWindow = w.keyboard->WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(),
           qPrintable(QStringLiteral("the main window did not come; windows: %1; adapter saw %2")
                          .arg(w.keyboard->Windows(), Traffic(w.setup->Adapter()).join(u'|'))));
  // Found on COM2 with the remembered settings; from here on only the window's traffic.
  QTRY_COMPARE(Traffic(w.setup->Adapter()).size(), 2);
  w.setup->Adapter().ClearLog();

  QVERIFY(w.keyboard->Type(mainWindow, QStringLiteral("ctrl+d")));
  const QString window =
      w.keyboard->WaitForWindow(ShownTitle("CDataCommDlg", "데이타 통신 설정"), 15000);
  QVERIFY2(!window.isEmpty(),
           qPrintable(QStringLiteral("the data-communication window did not open; windows: %1")
                          .arg(w.keyboard->Windows())));
  QCOMPARE(w.Sent(), kReadOutRequest);
  w.window = window;
}

void AddWindows() {
  QTest::addColumn<bool>("aodi");
  QTest::addColumn<QString>("keys");  // from the opening focus to the button
  QTest::addColumn<QString>("written");
}

}  // namespace

class KeyboardX11Test : public QObject {
  Q_OBJECT

 private slots:
  void enterAtOpeningWritesTheWholeSequence_data();
  void enterAtOpeningWritesTheWholeSequence();
  void enterOnCancelSendsNothingAndCloses_data();
  void enterOnCancelSendsNothingAndCloses();
  void enterOnSetTimeSendsOnlyTheClock_data();
  void enterOnSetTimeSendsOnlyTheClock();
  void setupSaveThenLoadPutsTheFilesSettingsBack();
  void historyPutsBackWhatTheTelephoneOkChanged();
  void openingTheConsoleLeavesTheClipboardAlone();
  void theConsoleCopiesAndPastesThroughTheRealClipboard();
  void pictureButtonsAnswerTabSpaceAndEnter();
  void escapeOnTheStartUpPictureEndsTheSearch();
  void escapeStopsADownloadAndNoKeyIsReplayed();
};

void KeyboardX11Test::enterAtOpeningWritesTheWholeSequence_data() {
  AddWindows();
  QTest::newRow("AODI window, focus on the operation list")
      << true << QString()
      << QStringLiteral(
             "AT$DISC=0\rAT$Z=0\rAT$MLSCTM=600\rAT$MLTHP=070030\rAT$MLOND=0\r"
             "AT$MLCLD=0\rAT$MLTPF=0\rAT$SCTM=180\rAT$ATHP=050050\rAT$BTHP=050050\r"
             "AT$AOND=0\rAT$BOND=0\rAT$ACLD=0\rAT$BCLD=0\rAT$HFML=0\rATW\r");
  QTest::newRow("ML-PPP window, focus on Call Bump")
      << false << QString()
      << QStringLiteral(
             "AT$Z=0\rAT$MLSCTM=600\rAT$MLTHP=070030\rAT$MLOND=0\rAT$MLCLD=0\r"
             "AT$MLTPF=0\rAT$DISC=0\rATW\r");
}

void KeyboardX11Test::enterAtOpeningWritesTheWholeSequence() {
  QFETCH(bool, aodi);
  QFETCH(QString, written);
  OpenWindow w;
  Open(w, aodi);
  if (w.window.isEmpty()) return;  // failed or skipped in Open
  QVERIFY(w.keyboard->Type(w.window, QStringLiteral("Return")));
  QTRY_COMPARE_WITH_TIMEOUT(w.setup->Adapter().StoreCount(), 1, 15000);
  QCOMPARE(w.Sent(), kReadOutRequest + written);
  QTRY_VERIFY_WITH_TIMEOUT(!w.Shown(), 10000);
}

// "취소" is the last control: Shift+Tab from the first setting (in the AODI window the
// clock button comes before the list) reaches it.
void KeyboardX11Test::enterOnCancelSendsNothingAndCloses_data() {
  AddWindows();
  QTest::newRow("AODI window") << true << QStringLiteral("shift+Tab shift+Tab") << QString();
  QTest::newRow("ML-PPP window") << false << QStringLiteral("shift+Tab") << QString();
}

void KeyboardX11Test::enterOnCancelSendsNothingAndCloses() {
  QFETCH(bool, aodi);
  QFETCH(QString, keys);
  OpenWindow w;
  Open(w, aodi);
  if (w.window.isEmpty()) return;  // failed or skipped in Open
  QVERIFY(w.keyboard->Type(w.window, keys + QStringLiteral(" Return")));
  // A write would come before the close; once the window is gone nothing more comes.
  QTRY_VERIFY_WITH_TIMEOUT(!w.Shown(), 15000);
  QCOMPARE(w.Sent(), kReadOutRequest);
  QCOMPARE(w.setup->Adapter().StoreCount(), 0);
  QCOMPARE(w.program->State(), QProcess::Running);
}

void KeyboardX11Test::enterOnSetTimeSendsOnlyTheClock_data() {
  AddWindows();
  QTest::newRow("AODI window") << true << QStringLiteral("shift+Tab") << QString();
  QTest::newRow("ML-PPP window") << false << QStringLiteral("Tab") << QString();
}

void KeyboardX11Test::enterOnSetTimeSendsOnlyTheClock() {
  QFETCH(bool, aodi);
  QFETCH(QString, keys);
  OpenWindow w;
  Open(w, aodi);
  if (w.window.isEmpty()) return;  // failed or skipped in Open
  QVERIFY(w.keyboard->Type(w.window, keys + QStringLiteral(" Return")));
  QTRY_VERIFY_WITH_TIMEOUT(w.Sent().count(u'\r') >= 4, 15000);
  const QStringList commands =
      w.Sent().mid(kReadOutRequest.size()).split(u'\r', Qt::SkipEmptyParts);
  QCOMPARE(commands.size(), 2);
  QVERIFY2(QRegularExpression(QStringLiteral("^AT\\$DATE=\\d{8}$")).match(commands[0]).hasMatch(),
           qPrintable(commands[0]));
  QVERIFY2(QRegularExpression(QStringLiteral("^AT\\$TIME=\\d{6}$")).match(commands[1]).hasMatch(),
           qPrintable(commands[1]));
  QCOMPARE(w.setup->Adapter().StoreCount(), 0);
  QVERIFY(w.Shown());
  // The window is still the user's: Esc closes it and sends nothing more.
  QVERIFY(w.keyboard->Type(w.window, QStringLiteral("Escape")));
  QTRY_VERIFY_WITH_TIMEOUT(!w.Shown(), 15000);
  QCOMPARE(w.Sent().count(u'\r'), 4);
}

// No adapter anywhere: Esc typed on the start-up picture while the search runs ends it
// after the candidate under way, and the program goes on as after a search that found
// nothing. The key comes through the window system, as a user's does.
void KeyboardX11Test::escapeOnTheStartUpPictureEndsTheSearch() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");
  SimulatedSetup setup(AdapterOn(""));
  XProgram program(QStringLiteral(QUORVEL_EXECUTABLE), x.display, setup);
  QVERIFY(program.Started());
  XKeyboard keyboard(x.display);
  // The picture is up before the first probe, and has taken the focus by itself.
  QTRY_VERIFY_WITH_TIMEOUT(!Traffic(setup.Adapter()).isEmpty(), 15000);
  QCOMPARE(keyboard.FocusedTitle(), QStringLiteral("Quorvel"));
  const qsizetype triedBefore = Traffic(setup.Adapter()).size();

  QVERIFY(keyboard.TypeToFocus(QStringLiteral("Escape")));
  QVERIFY2(!keyboard.WaitForWindow(QStringLiteral("Quorvel Program"), 20000).isEmpty(),
           qPrintable(keyboard.Windows()));
  // One more candidate at most: Esc may have come just as the next one began.
  const QStringList tried = Traffic(setup.Adapter());
  QVERIFY2(tried.size() <= triedBefore + 1 && tried.size() < 8, qPrintable(tried.join(u'|')));
  QCOMPARE(StoredValue(kComNumValue), std::optional<std::int32_t>(0));
  QCOMPARE(program.State(), QProcess::Running);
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

  XProgram program(QStringLiteral(QUORVEL_EXECUTABLE), x.display, setup);
  QVERIFY(program.Started());

  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), qPrintable(keyboard.Windows()));
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);
  const auto saved = setup.Adapter().Settings();

  const auto answerFileBox = [&](const QString& title) {
    const QString box = keyboard.WaitForWindow(title, 15000);
    QVERIFY2(!box.isEmpty(),
             qPrintable(QStringLiteral("no '%1'; windows: %2").arg(title, keyboard.Windows())));
    QVERIFY(keyboard.Write(box, file));
    QVERIFY(keyboard.Type(box, QStringLiteral("Return")));
  };
  const auto closeBox = [&] {
    const QString box = keyboard.WaitForWindow(QStringLiteral("Quorvel Program"), 30000);
    QVERIFY2(!box.isEmpty(), qPrintable(keyboard.Windows()));
    QVERIFY(keyboard.Type(box, QStringLiteral("Return")));
  };

  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s s")));
  answerFileBox(ShownTitle("CSettingsFileCommands", "설정 저장"));
  closeBox();
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 15000);

  setup.Adapter().SetSetting("AT$SCTM", "240");
  QVERIFY(setup.Adapter().Settings() != saved);

  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s l")));
  answerFileBox(ShownTitle("CSettingsFileCommands", "설정 불러오기"));
  const QString differences = keyboard.WaitForWindow(
      ShownTitle("CSettingsDiffDlg", "설정 불러오기 - %1").arg(QFileInfo(file).fileName()), 30000);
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
}

// A change in the telephone window with OK, then Setup › 설정 기록, the newest entry,
// 되돌리기 (Alt+R), Enter on the question: the adapter holds the old value again.
void KeyboardX11Test::historyPutsBackWhatTheTelephoneOkChanged() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");
  SimulatedSetup setup(AdapterOn("COM1"));
  StorePortSettings(1, 115200);
  XProgram program(QStringLiteral(QUORVEL_EXECUTABLE), x.display, setup);
  QVERIFY(program.Started());
  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), qPrintable(keyboard.Windows()));
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);
  const auto before = setup.Adapter().Settings();

  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("ctrl+1")));
  const QString phone = keyboard.WaitForWindow(ShownTitle("CPhoneSetupDlg", "전화 설정"), 15000);
  QVERIFY2(!phone.isEmpty(), qPrintable(keyboard.Windows()));
  // From the list choice to 단축 다이얼, toggled; Enter on a check box is OK.
  QVERIFY(keyboard.Type(phone, QStringLiteral("Tab space Return")));
  QTRY_VERIFY_WITH_TIMEOUT(setup.Adapter().Settings() != before, 15000);
  QTRY_VERIFY_WITH_TIMEOUT(
      keyboard.WaitForWindow(ShownTitle("CPhoneSetupDlg", "전화 설정"), 0).isEmpty(), 15000);

  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s h")));
  const QString history =
      keyboard.WaitForWindow(ShownTitle("CSettingsHistoryDlg", "설정 기록"), 15000);
  QVERIFY2(!history.isEmpty(), qPrintable(keyboard.Windows()));
  QVERIFY(keyboard.Type(history, QStringLiteral("alt+r")));
  const QString question = keyboard.WaitForWindow(QStringLiteral("Quorvel Program"), 15000);
  QVERIFY2(!question.isEmpty(), qPrintable(keyboard.Windows()));
  QVERIFY(keyboard.Type(question, QStringLiteral("Return")));
  QTRY_VERIFY_WITH_TIMEOUT(setup.Adapter().Settings() == before, 15000);
  const QString done = keyboard.WaitForWindow(QStringLiteral("Quorvel Program"), 15000);
  QVERIFY2(!done.isEmpty(), qPrintable(keyboard.Windows()));
  QVERIFY(keyboard.Type(done, QStringLiteral("Return")));
  QCOMPARE(program.State(), QProcess::Running);
}

// The user's clipboard belongs to the user: another program owns it while the console
// opens, and still holds it after.
void KeyboardX11Test::openingTheConsoleLeavesTheClipboardAlone() {
  for (const char* tool : {"Xvfb", "xdotool", "xclip"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP("needs Xvfb, xdotool and xclip (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");
  SimulatedSetup setup(AdapterOn("COM1"));
  StorePortSettings(1, 115200);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), x.display);
  const auto clipboard = [&] {
    QProcess out;
    out.setProcessEnvironment(environment);
    out.start(QStringLiteral("xclip"),
              {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    out.waitForFinished(5000);
    return QString::fromUtf8(out.readAllStandardOutput());
  };
  QProcess owner;  // xclip keeps serving the text from a child of its own
  owner.setProcessEnvironment(environment);
  owner.start(QStringLiteral("xclip"),
              {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
  QVERIFY(owner.waitForStarted());
  owner.write("전화번호 0512345678");
  owner.closeWriteChannel();
  QVERIFY(owner.waitForFinished(5000));
  QTRY_COMPARE(clipboard(), QStringLiteral("전화번호 0512345678"));

  XProgram program(QStringLiteral(QUORVEL_EXECUTABLE), x.display, setup);
  QVERIFY(program.Started());
  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), qPrintable(keyboard.Windows()));
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);
  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s m")));
  const QString console = keyboard.WaitForWindow(QStringLiteral("Monitor Dialog"), 15000);
  QVERIFY2(!console.isEmpty(), qPrintable(keyboard.Windows()));
  QTest::qWait(300);
  QCOMPARE(clipboard(), QStringLiteral("전화번호 0512345678"));
}

// The console under a real X server: Ctrl+Shift+V pastes what another program put on the
// clipboard, a triple click offers the line as the primary selection, Ctrl+Shift+C copies
// it, Ctrl+C still goes to the adapter, and the middle button pastes the selection back.
void KeyboardX11Test::theConsoleCopiesAndPastesThroughTheRealClipboard() {
  for (const char* tool : {"Xvfb", "xdotool", "xclip"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP("needs Xvfb, xdotool and xclip (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");
  SimulatedSetup setup(AdapterOn("COM1"));
  StorePortSettings(1, 115200);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), x.display);
  const auto run = [&](const QString& tool, const QStringList& arguments,
                       const QByteArray& input = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    process.waitForStarted();
    if (!input.isNull()) {
      process.write(input);
      process.closeWriteChannel();
    }
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
  };
  const auto selection = [&](const char* which) {
    return run(QStringLiteral("xclip"),
               {QStringLiteral("-o"), QStringLiteral("-selection"), QString::fromLatin1(which)});
  };
  const auto sent = [&] { return QString::fromStdString(setup.Adapter().RawBytes("COM1")); };

  XProgram program(QStringLiteral(QUORVEL_EXECUTABLE), x.display, setup);
  QVERIFY(program.Started());
  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), qPrintable(keyboard.Windows()));
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);
  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s m")));
  const QString console = keyboard.WaitForWindow(QStringLiteral("Monitor Dialog"), 15000);
  QVERIFY2(!console.isEmpty(), qPrintable(keyboard.Windows()));
  setup.Adapter().ClearLog();

  run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")},
      QByteArray("ver\n"));
  QTRY_COMPARE(selection("clipboard"), QStringLiteral("ver\n"));
  QVERIFY(keyboard.Type(console, QStringLiteral("ctrl+shift+v")));
  QTRY_COMPARE(sent(), QStringLiteral("ver\r"));
  QTest::qWait(500);  // the answer is on the page: row 1 holds the loader's version

  // Row 1 lies between 1 and 2 line heights down, whatever the font's size.
  run(QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QStringLiteral("--window"), console, QStringLiteral("30"),
       QStringLiteral("22"), QStringLiteral("click"), QStringLiteral("--repeat"),
       QStringLiteral("3"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
  const QString line = QStringLiteral("Quorvel simulated TA loader 1");
  QTRY_COMPARE(selection("primary"), line);
  QVERIFY(keyboard.Type(console, QStringLiteral("ctrl+shift+c")));
  QTRY_COMPARE(selection("clipboard"), line);

  setup.Adapter().ClearLog();
  QVERIFY(keyboard.Type(console, QStringLiteral("ctrl+c")));
  QTRY_COMPARE(sent(), QStringLiteral("\x03"));
  QCOMPARE(selection("clipboard"), line);

  setup.Adapter().ClearLog();
  run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("2")});
  QTRY_COMPARE(sent(), line);
}

// The picture buttons in the order of the strip: each Tab reaches the next, Space or Enter
// presses it as a click would. The windows they open say that the order is the strip's
// (a Tab that went nowhere would open the previous one again); the last ends the program.
void KeyboardX11Test::pictureButtonsAnswerTabSpaceAndEnter() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");
  SimulatedSetup setup(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  XProgram program(QStringLiteral(QUORVEL_EXECUTABLE), x.display, setup);
  QVERIFY(program.Started());

  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), qPrintable(keyboard.Windows()));
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);

  const struct {
    const char* keys;
    const char* dialog;
    const char* opens;
  } buttons[] = {
      {"Tab space", "CPhoneSetupDlg", "전화 설정"},       // Phone 1
      {"Tab Return", "CPhoneSetupDlg", "전화 설정"},      // Phone 2
      {"Tab space", "CDataCommDlg", "데이타 통신 설정"},  // Data Comm
  };
  for (const auto& [keys, dialog, opens] : buttons) {
    const QString title = ShownTitle(dialog, opens);
    QVERIFY(keyboard.Type(mainWindow, QString::fromLatin1(keys)));
    const QString window = keyboard.WaitForWindow(title, 15000);
    QVERIFY2(!window.isEmpty(),
             qPrintable(QStringLiteral("%1 did not open '%2'; windows: %3")
                            .arg(QString::fromLatin1(keys), title, keyboard.Windows())));
    QVERIFY(keyboard.Type(window, QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(keyboard.WaitForWindow(title, 0).isEmpty(), 15000);
  }
  // The quit button, by Enter.
  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("Tab Return")));
  QCOMPARE(program.Exited(15000), std::optional<int>(0));
}

// A download on a line at its real pace: Esc asks, Enter (Yes) stops it after the block in
// flight, and the console stays open. A key typed meanwhile is not sent after the transfer,
// and the Esc is not replayed to close the console.
void KeyboardX11Test::escapeStopsADownloadAndNoKeyIsReplayed() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh)");
  XServer x;
  QVERIFY2(x.Start(), "Xvfb did not start");
  sim::Options options = AdapterOn("COM1");
  options.paced = true;  // about a third of a second a block at 115 200 bit/s
  options.loaderTimeout = std::chrono::milliseconds(1000);
  SimulatedSetup setup(options);
  StorePortSettings(1, 115200);
  constexpr int kBlocks = 20;
  const QString image = setup.RegistryDir() + QStringLiteral("/image.bin");
  {
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(kBlocks * 4000, 'Z'));
  }
  const auto sent = [&] { return setup.Adapter().RawBytes("COM1"); };
  constexpr std::size_t kBlockOnWire = 2 + 4000 + 1;

  XProgram program(QStringLiteral(QUORVEL_EXECUTABLE), x.display, setup);
  QVERIFY(program.Started());
  const XKeyboard keyboard(x.display);
  const QString mainWindow = keyboard.WaitForWindow(QStringLiteral("ISDN MODEM Setup"), 20000);
  QVERIFY2(!mainWindow.isEmpty(), qPrintable(keyboard.Windows()));
  QTRY_COMPARE(Traffic(setup.Adapter()).size(), 2);
  QVERIFY(keyboard.Type(mainWindow, QStringLiteral("alt+s m")));
  const QString console = keyboard.WaitForWindow(QStringLiteral("Monitor Dialog"), 15000);
  QVERIFY2(!console.isEmpty(), qPrintable(keyboard.Windows()));
  setup.Adapter().ClearLog();

  QVERIFY(keyboard.Write(console, QStringLiteral("download")));
  QVERIFY(keyboard.Type(console, QStringLiteral("Return")));
  const QString chooser = keyboard.WaitForWindow(ShownTitle("core", "펌웨어 이미지 선택"), 15000);
  QVERIFY2(!chooser.isEmpty(), qPrintable(keyboard.Windows()));
  QVERIFY(keyboard.Type(chooser, QStringLiteral("ctrl+a")));
  QVERIFY(keyboard.Write(chooser, image));
  QVERIFY(keyboard.Type(chooser, QStringLiteral("Return")));
  const std::size_t command = std::string("download\r").size();
  QTRY_VERIFY_WITH_TIMEOUT(sent().size() > command + kBlockOnWire, 15000);

  QVERIFY(keyboard.Type(console, QStringLiteral("x Escape")));
  const QString question = keyboard.WaitForWindow(QStringLiteral("Quorvel Program"), 15000);
  QVERIFY2(!question.isEmpty(), qPrintable(keyboard.Windows()));
  QVERIFY(keyboard.Type(question, QStringLiteral("Return")));

  // The loader gives up on the unfinished image; only whole blocks reached it.
  QTRY_VERIFY_WITH_TIMEOUT(
      !setup.Adapter().Firmware().empty() && setup.Adapter().Firmware().back().error == "timeout",
      30000);
  const sim::FirmwareReceipt receipt = setup.Adapter().Firmware().back();
  QVERIFY2(receipt.blocks >= 1 && receipt.blocks < kBlocks,
           qPrintable(QString::number(receipt.blocks)));
  QCOMPARE(sent().size(), command + receipt.blocks * kBlockOnWire);
  QTest::qWait(500);
  QVERIFY2(!keyboard.WaitForWindow(QStringLiteral("Monitor Dialog"), 0).isEmpty(),
           "the console closed after the transfer");
  setup.Adapter().ClearLog();
  QVERIFY(keyboard.Write(console, QStringLiteral("ver")));
  QVERIFY(keyboard.Type(console, QStringLiteral("Return")));
  QTRY_COMPARE(sent(), std::string("ver\r"));
}

QTEST_GUILESS_MAIN(KeyboardX11Test)
#include "keyboard_x11_test.moc"
