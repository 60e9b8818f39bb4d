// SPDX-License-Identifier: MIT
// Setup's save and load of settings files, in-process against the simulated adapter, with
// the command line on the other side: a file the program saved restores through the
// command line and the other way round, the difference window names exactly what
// changes, a damaged file or one of the other kind sends nothing, and a hang-up in the
// middle of the second part says which parts were stored.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

#include "app/settings_file.h"
#include "link/comm_link.h"
#include "platform/auto_reset_event.h"
#include "platform/registry_hive.h"
#include "settings/port_settings.h"
#include "tests/app/app_test_support.h"
#include "ui/qt_wait_hook.h"

namespace {

// Answers the settings file box with `path`, as a user typing the name and pressing Enter.
class FileAnswer {
 public:
  // Drives the settings file commands' Save and Load through real Qt dialogs, while a separate
  // command-line process reads and writes the same simulated adapter. FileAnswer fills in the
  // modal file box, BoxRecorder captures message boxes, and the differencesShown signal hands each
  // test the difference window to inspect, accept or reject. Every test begins with Start, which
  // builds a fresh SimulatedSetup and a shown parent window; cleanup destroys them before clearing
  // the wait hook that init installed. Cli runs synchronously, so each change it makes is complete
  // before the test reads Settings().
  explicit FileAnswer(QString path) : answer(std::move(path)) {
    // The box is opened modally inside Save or Load, so the answer cannot come from code after
    // that call; the timer keeps firing inside the modal loop until a visible file dialog is the
    // active modal widget.
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      // Stopping before accepting makes one FileAnswer answer exactly one box, which is why the
      // test with two loads gives each load its own FileAnswer.
      poll.stop();
      // fileNameEdit is the object name of the name field in Qt's widget-based file dialog; if it
      // is not found, the box is accepted with whatever name it already holds.
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(answer);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start(20);
  }

 private:
  QString answer;
  // The timer lives only as long as the FileAnswer, so a box is answered only while the object is
  // in scope.
  QTimer poll;
};

// Returns the command-line program's exit code, or -1 if it has not finished within 60 seconds; a
// non-zero exit also prints the arguments and standard error, so a failing step explains itself.
int Cli(const QStringList& args) {
  QProcess cli;
  cli.start(QStringLiteral(QUORVEL_CLI), args);
  if (!cli.waitForFinished(60000)) return -1;
  if (cli.exitCode() != 0) qWarning() << args << cli.readAllStandardError();
  return cli.exitCode();
}

// Changes settings in the data-communication part and on both phone ports, so a later reset
// visibly changes the adapter and a restore has something to put back; && stops at the first
// command that fails.
bool SetNonFactoryValues() {
  return Cli({"datacomm", "set", "callBump=1", "openThreshold[0]=80", "closeThreshold[0]=20"}) ==
             0 &&
         Cli({"phone", "set", "1", "forwardNumber=0512345678", "forwardWait=12",
              "speedDial[3]=0212"}) == 0 &&
         Cli({"phone", "set", "2", "priorityRing=1", "endOfDialTime=1"}) == 0;
}

// A command counts as a write if it carries '=' (a setting line) or is exactly ATW; plain reads
// have neither.
bool AnySettingSent(const std::vector<std::string>& commands) {
  for (const std::string& command : commands) {
    if (command.find('=') != std::string::npos || command == "ATW") return true;
  }
  return false;
}

}  // namespace

class SettingsFileTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<SimulatedSetup> setup;
  ProgramState state;
  std::unique_ptr<QWidget> window;
  QtWaitHook waitHook;

  // For example, the name saved.json gives <RegistryDir>-saved.json, so each setup's files sit
  // beside its own registry directory.
  QString File(const char* name) const { return setup->RegistryDir() + QStringLiteral("-") + name; }

  // aodi sets both the simulated model and state.aodiCapable, so the program's view of the adapter
  // agrees with the simulator; the window is exposed before any modal box opens over it.
  void Start(bool aodi = true) {
    sim::Options options = AdapterOn("COM1");
    options.aodiModel = aodi;
    setup = std::make_unique<SimulatedSetup>(std::move(options));
    state.currentPort = 1;
    state.currentSpeed = 115200;
    state.aodiCapable = aodi ? 1 : 0;
    window = std::make_unique<QWidget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }

 private slots:
  void init() { platform::SetWaitHook(&waitHook); }
  // The window goes before the setup, and the wait hook is cleared last.
  void cleanup() {
    window.reset();
    setup.reset();
    platform::SetWaitHook(nullptr);
  }

  void savedByTheProgramRestoresThroughTheCommandLine() {
    Start();
    QVERIFY(SetNonFactoryValues());
    // A snapshot of every setting the adapter holds, compared whole after the restore.
    const auto settings = setup->Adapter().Settings();
    CSettingsFileCommands commands(state, window.get());
    BoxRecorder boxes;
    FileAnswer answer(File("saved.json"));
    commands.Save();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("설정을 저장했습니다: ") + File("saved.json"));
    QCOMPARE(CSettingsFileCommands::LastFolder(), QFileInfo(File("saved.json")).absolutePath());
    // The folder is the program's own: the adapter's key is not made, nor given a third value.
    constexpr const char* kAdapterKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX";
    QVERIFY(platform::RegistryStore::FindKey(kAdapterKey) != platform::HiveKind::Persistent);
    QVERIFY(!platform::RegistryStore::GetValue(kAdapterKey, "SettingsFolder"));
    QCOMPARE(platform::RegistryStore::FindKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel"),
             std::optional(platform::HiveKind::Persistent));

    // The reset must change something; otherwise the equality after the restore would prove
    // nothing.
    QCOMPARE(Cli({"reset", "--yes"}), 0);
    QVERIFY(setup->Adapter().Settings() != settings);
    QCOMPARE(Cli({"restore", File("saved.json")}), 0);
    QVERIFY(setup->Adapter().Settings() == settings);
  }

  void commandLineBackupLoadsThroughTheProgram() {
    Start();
    QVERIFY(SetNonFactoryValues());
    const auto settings = setup->Adapter().Settings();
    // This is the reverse of the previous test: the command line writes the file and the program
    // loads it.
    QCOMPARE(Cli({"backup", File("cli.json")}), 0);
    QCOMPARE(Cli({"reset", "--yes"}), 0);

    CSettingsFileCommands commands(state, window.get());
    int rows = 0;
    bool allColumnsShown = false;  // the long labels need no sideways scrolling
    connect(&commands, &CSettingsFileCommands::differencesShown, this,
            [&](CSettingsDiffDlg* dialog) {
              QTableWidget* table = dialog->Table();
              rows = table->rowCount();
              // The header's length is the total width of all columns; if it is no wider than the
              // viewport, no sideways scrolling is needed.
              allColumnsShown = table->horizontalHeader()->length() <= table->viewport()->width();
              dialog->accept();
            });
    BoxRecorder boxes;
    FileAnswer answer(File("cli.json"));
    commands.Load();
    // More than three rows means the window listed several changes under their part headings, not
    // an empty table.
    QVERIFY(rows > 3);
    QVERIFY(allColumnsShown);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text,
             QStringLiteral("설정을 불러와 어댑터에 저장했습니다: ") + File("cli.json"));
    QVERIFY(setup->Adapter().Settings() == settings);
  }

  void differenceWindowNamesExactlyTheThreeChangedFieldsAndCancelSendsNothing() {
    Start();
    // The backup holds the fresh adapter's values; then one field is changed in each part, so the
    // file differs from the adapter in exactly three settings.
    QCOMPARE(Cli({"backup", File("three.json")}), 0);
    QCOMPARE(Cli({"datacomm", "set", "callBump=1"}), 0);
    QCOMPARE(Cli({"phone", "set", "1", "forwardWait=12"}), 0);
    QCOMPARE(Cli({"phone", "set", "2", "priorityRing=1"}), 0);
    const auto settings = setup->Adapter().Settings();
    // Clearing the log leaves only what Load sends in Commands().
    setup->Adapter().ClearLog();

    CSettingsFileCommands commands(state, window.get());
    QStringList cells;
    QStringList buttons;
    QStringList tabbedTo;
    connect(&commands, &CSettingsFileCommands::differencesShown, this,
            [&](CSettingsDiffDlg* dialog) {
              for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                // A trailing * marks the default button, so the sorted list below also shows which
                // button Enter would press.
                buttons << button->text() + (button->isDefault() ? QStringLiteral("*") : QString());
              }
              QTableWidget* table = dialog->Table();
              for (int row = 0; row < table->rowCount(); ++row) {
                QStringList line;
                // Each field row has three cells: label, the adapter's current value, then the
                // file's value, e.g. callBump gives |1|0. A heading row has only its first cell,
                // so it stays a single text.
                for (int column = 0; column < 3; ++column) {
                  if (QTableWidgetItem* item = table->item(row, column)) line << item->text();
                }
                cells << line.join(u'|');
              }
              // When this environment variable names a path, a picture of the window is saved
              // there; when it is unset, nothing is written.
              const QString shot = qEnvironmentVariable("QUORVEL_DIFF_SCREENSHOT");
              if (!shot.isEmpty()) dialog->grab().save(shot);
              // By keyboard alone: from the list, Tab reaches 확인, then 취소; Enter there cancels.
              dialog->activateWindow();
              QVERIFY(QTest::qWaitForWindowActive(dialog));
              for (const char* expected : {"확인", "취소"}) {
                // Each Tab moves the focus on; the loop stops at the first focus that is not the
                // expected button, so tabbedTo records how far the order held.
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                auto* button = qobject_cast<QPushButton*>(dialog->focusWidget());
                tabbedTo << (button ? button->text() : QStringLiteral("(not a button)"));
                if (!button || button->text() != QString::fromUtf8(expected)) break;
              }
              // Enter is pressed only when the focus really reached 취소, so a wrong tab order
              // cannot accept the load through 확인.
              if (tabbedTo.size() == 2 && tabbedTo.back() == QStringLiteral("취소")) {
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
              }
              // If the keyboard path failed, reject still closes the window, so Load returns and
              // the checks below report the failure.
              if (dialog->isVisible()) dialog->reject();
            });
    FileAnswer answer(File("three.json"));
    commands.Load();
    // The buttons the text speaks of, in any language; OK the default.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"취소", "확인*"}));
    QCOMPARE(tabbedTo, (QStringList{"확인", "취소"}));
    QCOMPARE(cells,
             (QStringList{"데이터 통신 (Data Comm)", "128K통신중 전화 착발신 가능 (Call Bump)|1|0",
                          "전화 1 (Phone 1)", "자체 착신전환 - 착신전환 대기시간|12|0",
                          "전화 2 (Phone 2)", "우선 착신|1|0"}));
    // Cancelling must send no setting line and no ATW, and the adapter must still match the
    // snapshot taken before Load.
    QVERIFY(!AnySettingSent(setup->Adapter().Commands()));
    QVERIFY(setup->Adapter().Settings() == settings);
  }

  void damagedOrOtherKindFileSendsNothing() {
    Start(false);  // an ML-PPP adapter
    QCOMPARE(Cli({"backup", File("mlppp.json")}), 0);
    QFile::copy(File("mlppp.json"), File("damaged.json"));
    {
      QFile damaged(File("damaged.json"));
      QVERIFY(damaged.open(QIODevice::ReadWrite));
      QByteArray text = damaged.readAll();
      // Both values are set one past their 0..1 range. The replacements match the backup's exact
      // JSON spacing; if the spacing differs, nothing changes and the checks below fail.
      text.replace("\"callBump\": 0", "\"callBump\": 7");
      text.replace("\"pcmLaw\": 0", "\"pcmLaw\": 2");
      // The file is truncated and rewritten in place with the edited text.
      damaged.resize(0);
      damaged.write(text);
    }
    {
      QFile other(File("aodi.json"));  // a good document of the other kind
      QVERIFY(other.open(QIODevice::WriteOnly));
      // A default BackupDocument is written as the aodi kind, which the second box reports against
      // this mlppp adapter.
      other.write(
          QByteArray::fromStdString(BackupText(BackupDocument{}, "2026-12-12T14:35:20+09:00")));
    }
    // From here the log must stay empty: neither file may reach the adapter.
    setup->Adapter().ClearLog();
    CSettingsFileCommands commands(state, window.get());
    bool differencesShown = false;
    connect(&commands, &CSettingsFileCommands::differencesShown, this,
            [&](CSettingsDiffDlg* dialog) {
              differencesShown = true;
              dialog->reject();
            });
    BoxRecorder boxes;
    {
      // Each load has its own FileAnswer in its own scope, so one answer is gone before the next
      // file box opens.
      FileAnswer answer(File("damaged.json"));
      commands.Load();
    }
    {
      FileAnswer answer(File("aodi.json"));
      commands.Load();
    }
    QVERIFY(!differencesShown);
    QCOMPARE(boxes.boxes.size(), 2);
    // Both bad values appear in the first box, so checking goes through every part before the load
    // is refused.
    QVERIFY(
        boxes.boxes[0].text.contains(QStringLiteral("datacomm: bad value 7 for callBump (0..1)")));
    QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("phone: bad value 2 for pcmLaw (0..1)")));
    QVERIFY(boxes.boxes[1].text.contains(
        QStringLiteral("the backup holds aodi settings, but this adapter is mlppp")));
    // The whole log must be empty, not merely free of writes.
    QVERIFY(setup->Adapter().Log().empty());
  }

  // A refused line ends the load at its part: the part is not counted as stored, and the
  // parts after it are not sent.
  void refusedLineStopsTheLoadAtItsPart_data() {
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("stores");       // each part sent goes on to its store command
    QTest::addColumn<QString>("notSent");  // the end of every command of the parts not sent
    // Refusing AT$HFML stops the load in data communication, with nothing stored before it. The
    // store count may rise by one, and because notSent is empty, no AT# command may go out at all.
    QTest::newRow("data communication")
        << "AT$HFML"
        << "restore stopped at datacomm at AT$HFML=0; stored before it: none)" << 1 << "";
    // Refusing AT#GA stops the load in port 1 after data communication was stored; that gives two
    // stores, and no AT# command ending in B may be sent.
    QTest::newRow("phone 1") << "AT#GA"
                             << "restore stopped at phone1 at AT#GA=1; stored before it: datacomm)"
                             << 2 << "B";
  }
  void refusedLineStopsTheLoadAtItsPart() {
    QFETCH(QString, refused);
    QFETCH(QString, told);
    QFETCH(int, stores);
    QFETCH(QString, notSent);
    Start();
    QVERIFY(SetNonFactoryValues());
    QCOMPARE(Cli({"backup", File("full.json")}), 0);
    QCOMPARE(Cli({"reset", "--yes"}), 0);
    // Stores are counted from after the backup and reset, so only the stores made by Load are
    // compared.
    const int storesBefore = setup->Adapter().StoreCount();
    sim::Options options = AdapterOn("COM1");
    // The simulator refuses the command named in the row; otherwise it behaves as a fresh adapter
    // on COM1.
    options.errorCommands = {refused.toStdString()};
    setup->Adapter().SetOptions(options);
    setup->Adapter().ClearLog();

    CSettingsFileCommands commands(state, window.get());
    connect(&commands, &CSettingsFileCommands::differencesShown, this,
            [](CSettingsDiffDlg* dialog) { dialog->accept(); });
    BoxRecorder boxes;
    FileAnswer answer(File("full.json"));
    commands.Load();
    QVERIFY(!boxes.boxes.empty());
    QVERIFY2(boxes.boxes.back().text.contains(told), qPrintable(boxes.boxes.back().text));
    QCOMPARE(setup->Adapter().StoreCount(), storesBefore + stores);
    for (const std::string& command : setup->Adapter().Commands()) {
      // An empty notSent forbids every AT# command; otherwise only AT# commands ending in notSent
      // are forbidden.
      const bool laterPart = notSent.isEmpty() ? command.starts_with("AT#")
                                               : command.starts_with("AT#") &&
                                                     command.ends_with(notSent.toStdString());
      QVERIFY2(!laterPart, command.c_str());
    }
  }

  void hangUpInTheSecondPartSaysWhatWasStored() {
    Start();
    QVERIFY(SetNonFactoryValues());
    const auto full = setup->Adapter().Settings();
    QCOMPARE(Cli({"backup", File("full.json")}), 0);
    QCOMPARE(Cli({"reset", "--yes"}), 0);
    const int stores = setup->Adapter().StoreCount();

    CSettingsFileCommands commands(state, window.get());
    connect(&commands, &CSettingsFileCommands::differencesShown, this,
            [&](CSettingsDiffDlg* dialog) {
              sim::Options options = AdapterOn("COM1");
              // Setting this from inside the difference window places the hang-up after the
              // comparison, during the write.
              options.hangUpAfter = 16 + 20;  // data communication, then half of port 1
              setup->Adapter().SetOptions(options);
              dialog->accept();
            });
    BoxRecorder boxes;
    FileAnswer answer(File("full.json"));
    commands.Load();
    // At least one box must appear; the last one carries the failure.
    QCOMPARE(boxes.boxes.size() >= 1, true);
    const QString told = boxes.boxes.back().text;
    QVERIFY2(told.contains(QStringLiteral("전화 1 (Phone 1) 쓰기에 실패했습니다")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("이미 저장된 부분: 데이터 통신 (Data Comm)")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("restore stopped at phone1")), qPrintable(told));
    // Exactly one store more than before Load: data communication's, and none for the phone part
    // that was cut off.
    QCOMPARE(setup->Adapter().StoreCount(), stores + 1);
    const auto now = setup->Adapter().Settings();
    // Only the AT$ keys of the stored part must equal the full values; phone settings are left as
    // the hang-up left them and are not checked.
    for (const auto& [key, value] : full) {
      if (key.starts_with("AT$")) QCOMPARE(now.at(key), value);
    }
  }
};

QTEST_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
