// SPDX-License-Identifier: MIT
// The program's settings history against the simulated adapter: each window's write and
// the menu's reset keep exactly one entry before their first byte, and Setup › 설정 기록's
// 되돌리기 puts the adapter back as it was (the read-outs compared whole).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <mutex>
#include <set>

#include "app/logo_wnd.h"
#include "app/main_frame.h"
#include "app/quorvel_app.h"
#include "app/quorvel_view.h"
#include "app/settings_file.h"
#include "app/settings_history.h"
#include "backup/adapter_settings.h"
#include "datacomm/data_comm_dlg.h"
#include "history/history_store.h"
#include "phone/phone_page.h"
#include "phone/phone_setup_dlg.h"
#include "platform/serial_port.h"
#include "platform/user_file.h"
#include "settings/port_settings.h"
#include "tests/app/app_test_support.h"

namespace {

// Checks that each write the program makes first keeps exactly one history entry, and that
// restoring from the history window undoes that write. RecordOpen is set as the platform's open
// listener; at every open it records how many history entries exist and how many commands the
// adapter has seen. The test finds the open that carried the first non-read command and requires
// the entry by then. Each data row supplies a Driver that makes one kind of write through the real
// main frame. A second test unticks all but one row of a load's difference window.
struct OpenSeen {
  std::size_t entries;
  std::size_t commands;
};
// seen is read and written only under seenMutex; watched must point at the adapter before
// RecordOpen is installed, since the listener reads through it.
std::mutex seenMutex;
std::vector<OpenSeen> seen;
sim::SimAdapter* watched = nullptr;

// Counts the stored history entries; the notes ListEntries fills in are discarded.
std::size_t EntryCount() {
  std::vector<std::string> notes;
  return ListEntries(HistoryFolder(), notes).size();
}

// Takes both counts before locking, so scanning the history folder does not happen under the
// mutex; the opened path is not used.
void RecordOpen(const std::filesystem::path&) {
  const std::size_t entries = EntryCount();
  const std::size_t commands = watched->Commands().size();
  std::lock_guard lock(seenMutex);
  seen.push_back({entries, commands});
}

// Renders a whole read-out as backup text with an empty time stamp, so two read-outs compare equal
// exactly when the settings do; a failed read gives "read failed" instead.
std::string ReadAll(const ProgramState& state) {
  BackupDocument document;
  document.variant = VariantFor(state.aodiCapable);
  if (!ReadAdapterOnce(state, document)) return "read failed";
  return BackupText(document, "");
}

// Runs `act` on the modal window of class T once it is up.
template <typename T>
void WhenUp(std::function<void(T*)> act) {
  // Nothing owns the timer: after its one call to act it stops and deletes itself, which lets
  // WhenUp return before the window opens.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (window == nullptr || !window->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(window);
  });
  timer->start();
}

using Driver = std::function<void(CMainFrame&, const QString& file)>;

// Changes a field on each port, then either applies on page 1 and closes the window, or presses OK
// on page 1.
void PhoneButton(CMainFrame& frame, bool apply) {
  WhenUp<CPhoneSetupDlg>([apply](CPhoneSetupDlg* window) {
    CPhonePage* page = window->Page(1);
    // A change on each port, as a user makes it.
    page->Model().Record().forwardNumber = "0512345678";
    window->Page(2)->Model().Record().subNumber = "7";
    if (apply) {
      page->OnApply();
      window->reject();
    } else {
      page->OnOK();
    }
  });
  // The watcher is set up before trigger, because trigger blocks inside the modal window.
  frame.findChild<QAction*>(QStringLiteral("phone1Action"))->trigger();
}

// For example, <StateDir>-wanted.json, kept beside the state directory.
std::string File(const SimulatedSetup& setup) {
  return (setup.StateDir() + QStringLiteral("-wanted.json")).toStdString();
}

}  // namespace

class SettingsHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  void writeKeepsOneEntryFirstAndTheWindowPutsItBack_data();
  void writeKeepsOneEntryFirstAndTheWindowPutsItBack();
  void rowsTakenOffTheLoadAreNotSent();
};

// answer is the button pressed on the write's one box; NoButton means the write shows no box,
// which leaves the answer list empty.
void SettingsHistoryTest::writeKeepsOneEntryFirstAndTheWindowPutsItBack_data() {
  QTest::addColumn<Driver>("write");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("answer");  // to the one box the write shows, if any
  QTest::newRow("data comm OK") << Driver([](CMainFrame& frame, const QString&) {
    WhenUp<CDataCommDlg>([](CDataCommDlg* window) {
      window->findChild<QCheckBox*>(QStringLiteral("callBumpCheck"))->click();
      window->accept();
    });
    frame.findChild<QAction*>(QStringLiteral("dataCommAction"))->trigger();
  }) << QStringLiteral("datacomm OK")
                                << int(QMessageBox::NoButton);
  QTest::newRow("phone OK") << Driver([](CMainFrame& frame, const QString&) {
    PhoneButton(frame, false);
  }) << QStringLiteral("phone OK")
                            << int(QMessageBox::NoButton);
  QTest::newRow("phone apply") << Driver([](CMainFrame& frame, const QString&) {
    PhoneButton(frame, true);
  }) << QStringLiteral("phone apply")
                               << int(QMessageBox::NoButton);
  // Types the wanted file's name into the file box and accepts the difference window; the box
  // reporting the load is then answered with Ok.
  QTest::newRow("settings load") << Driver([](CMainFrame& frame, const QString& file) {
    WhenUp<QFileDialog>([file](QFileDialog* box) {
      box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
      QMetaObject::invokeMethod(box, "accept");
    });
    QObject::connect(frame.findChild<CSettingsFileCommands*>(),
                     &CSettingsFileCommands::differencesShown,
                     [](CSettingsDiffDlg* dialog) { dialog->accept(); });
    frame.findChild<QAction*>(QStringLiteral("loadSettingsAction"))->trigger();
  }) << QStringLiteral("settings load")
                                 << int(QMessageBox::Ok);
  // The reset asks before sending; Yes lets it go on.
  QTest::newRow("menu reset") << Driver([](CMainFrame& frame, const QString&) {
    frame.findChild<QAction*>(QStringLiteral("resetAction"))->trigger();
  }) << QStringLiteral("menu reset")
                              << int(QMessageBox::Yes);
}

void SettingsHistoryTest::writeKeepsOneEntryFirstAndTheWindowPutsItBack() {
  QFETCH(Driver, write);
  QFETCH(QString, action);
  QFETCH(int, answer);
  SimulatedSetup setup(AdapterOn("COM2"));
  // Port settings stored for port 2 at 115200 make the app open COM2 at start, as the currentPort
  // check confirms.
  StorePortSettings(2, 115200);
  CQuorvelApp app;
  QVERIFY(app.InitInstance({QStringLiteral("quorvel")}));
  // The logo window must be gone, so the main frame is up before any action runs.
  QVERIFY(QTest::qWaitFor([] { return CLogoWnd::Current() == nullptr; }, 5000));
  ProgramState& state = app.State();
  QCOMPARE(state.currentPort, 2);
  // Away from the factory values first, so that a reset changes something.
  {
    // History is off for this setup write, so the entry count below starts at zero.
    ScopedEnvironment off("QUORVEL_HISTORY", "off");
    BackupDocument away;
    away.variant = VariantFor(state.aodiCapable);
    QVERIFY(ReadAdapterOnce(state, away));
    away.dataComm.callBump = 1;
    away.ports[0].forwardNumber = "0311112222";
    QCOMPARE(WriteAdapterSettings(state, away).failedPart, -1);
    // A settings file that differs in every part, for the load.
    away.dataComm.callBump = 0;
    away.ports[0].forwardNumber = "0599998888";
    away.ports[1].subNumber = "9";
    QCOMPARE(platform::WriteUserFile(File(setup), BackupText(away, "2026-12-14T00:00:00+09:00")),
             std::string());
  }
  // Two snapshots, both compared after the restore: the read-out text and the simulator's full
  // settings map.
  const std::string before = ReadAll(state);
  const auto adapterBefore = setup.Adapter().Settings();
  QCOMPARE(EntryCount(), std::size_t{0});

  // The log and seen are emptied, so indexes into both count from this write.
  setup.Adapter().ClearLog();
  {
    std::lock_guard lock(seenMutex);
    seen.clear();
  }
  watched = &setup.Adapter();
  platform::SetOpenListener(RecordOpen);
  {
    QList<QMessageBox::StandardButton> answers;
    if (answer != QMessageBox::NoButton) answers << QMessageBox::StandardButton(answer);
    BoxRecorder boxes(answers);
    write(*app.MainFrame(), QString::fromStdString(File(setup)));
    QCOMPARE(boxes.boxes.size(), answers.size());
  }
  platform::SetOpenListener(nullptr);

  // The open that carried the first write command already saw the entry. The reset's
  // command is sent without a wait for its answer: it may still be on its way.
  const std::set<std::string> reads{"AT$OUTCUR", "AT*MRNIX", "AT$AODI"};
  // Waits until some non-read command is logged, since the reset's command may arrive after
  // trigger returns.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        for (const std::string& command : setup.Adapter().Commands())
          if (!reads.contains(command)) return true;
        return false;
      }(),
      5000);
  const std::vector<std::string> commands = setup.Adapter().Commands();
  std::size_t firstWrite = 0;
  while (firstWrite < commands.size() && reads.contains(commands[firstWrite])) ++firstWrite;
  QVERIFY(firstWrite < commands.size());
  std::vector<OpenSeen> opens;
  {
    std::lock_guard lock(seenMutex);
    opens = seen;
  }
  // writeOpen ends at the last open that had at most firstWrite commands, which is the open that
  // sent the first write; e.g. opens that saw 0, 3 and 7 commands, with firstWrite 3, give index
  // 1.
  std::size_t writeOpen = opens.size();
  for (std::size_t i = 0; i < opens.size(); ++i) {
    if (opens[i].commands <= firstWrite) writeOpen = i;
  }
  QVERIFY(writeOpen < opens.size());
  // That open and every later one must see exactly one entry: the entry exists before the first
  // written byte, and no second entry is added.
  for (std::size_t i = writeOpen; i < opens.size(); ++i) QCOMPARE(opens[i].entries, std::size_t{1});
  std::vector<std::string> notes;
  const std::vector<StoredEntry> entries = ListEntries(HistoryFolder(), notes);
  QCOMPARE(entries.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(entries[0].entry.action), action);
  QCOMPARE(entries[0].entry.port, std::string("COM2"));
  // The write changed the adapter, so the restore has something to undo.
  QVERIFY(ReadAll(state) != before);

  // Setup › 설정 기록: the newest entry, 되돌리기, 확인.
  CSettingsHistoryDlg* shown = nullptr;
  // When the history window opens, this checks that its one entry is selected, shows differences
  // and can be restored, then presses the restore button.
  QObject::connect(app.MainFrame()->History(), &CSettingsHistory::windowShown,
                   [&](CSettingsHistoryDlg* dialog) {
                     shown = dialog;
                     QCOMPARE(dialog->Entries()->rowCount(), 1);
                     QCOMPARE(dialog->Entries()->currentRow(), 0);
                     QVERIFY(dialog->Differences()->rowCount() > 0);
                     QVERIFY(dialog->RestoreButton()->isEnabled());
                     dialog->RestoreButton()->click();
                   });
  {
    // Two Oks: one confirms the restore, the other closes the box saying it was done.
    BoxRecorder boxes({QMessageBox::Ok, QMessageBox::Ok});
    app.MainFrame()->findChild<QAction*>(QStringLiteral("historyAction"))->trigger();
    QCOMPARE(boxes.boxes.size(), 2);  // the question, then that it was done
    QCOMPARE(boxes.boxes[1].icon, QMessageBox::Information);
  }
  QVERIFY(shown != nullptr);
  QCOMPARE(ReadAll(state), before);
  QVERIFY(setup.Adapter().Settings() == adapterBefore);  // every setting, as the adapter holds it
  QCOMPARE(EntryCount(), std::size_t{2});                // the 되돌리기 kept what it wrote over
}

// The load's difference window with every row but one taken off: only that setting's
// part is written, the rest of it as the adapter held it, and the other parts not at all.
void SettingsHistoryTest::rowsTakenOffTheLoadAreNotSent() {
  SimulatedSetup setup(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  CQuorvelApp app;
  QVERIFY(app.InitInstance({QStringLiteral("quorvel")}));
  QVERIFY(QTest::qWaitFor([] { return CLogoWnd::Current() == nullptr; }, 5000));
  ProgramState& state = app.State();
  BackupDocument current;
  current.variant = VariantFor(state.aodiCapable);
  QVERIFY(ReadAdapterOnce(state, current));
  // The file changes four fields: callBump, port 1's forwardNumber, and port 2's subNumber and
  // priorityRing.
  BackupDocument file = current;
  file.dataComm.callBump = 1;
  file.ports[0].forwardNumber = "0599998888";
  file.ports[1].subNumber = "9";
  file.ports[1].priorityRing = 1;
  QCOMPARE(platform::WriteUserFile(File(setup), BackupText(file, "2026-12-14T00:00:00+09:00")),
           std::string());
  // The only row left ticked is port 2's subNumber label.
  const QString subNumber = QString::fromUtf8("부번호 착신 - 번호");

  setup.Adapter().ClearLog();
  CMainFrame& frame = *app.MainFrame();
  WhenUp<QFileDialog>([&](QFileDialog* box) {
    box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QString::fromStdString(File(setup)));
    QMetaObject::invokeMethod(box, "accept");
  });
  int checkable = 0;
  QObject::connect(frame.findChild<CSettingsFileCommands*>(),
                   &CSettingsFileCommands::differencesShown, [&](CSettingsDiffDlg* dialog) {
                     QTableWidget* table = dialog->Table();
                     for (int row = 0; row < table->rowCount(); ++row) {
                       QTableWidgetItem* label = table->item(row, 0);
                       if (!label->data(Qt::CheckStateRole).isValid()) continue;  // a heading
                       ++checkable;
                       QCOMPARE(label->checkState(), Qt::Checked);  // all on at first
                       if (label->text() != subNumber) label->setCheckState(Qt::Unchecked);
                     }
                     dialog->accept();
                   });
  {
    BoxRecorder boxes({QMessageBox::Ok});
    frame.findChild<QAction*>(QStringLiteral("loadSettingsAction"))->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
  }
  // One check box for each of the four changed fields; headings have none.
  QCOMPARE(checkable, 4);

  // The expected write is the adapter's current settings with only subNumber taken from the file;
  // priorityRing keeps the adapter's value.
  BackupDocument expected = current;
  expected.ports[1].subNumber = "9";
  const std::vector<std::string> lines = RestoreLines(expected);
  // port2 is taken as the final 41 lines of a full restore of the expected document.
  const std::vector<std::string> port2(lines.end() - 41, lines.end());
  std::vector<std::string> written = setup.Adapter().Commands();
  // Once the AT$OUTCUR reads are removed, what was sent must be port 2's lines alone, in order,
  // with nothing from data communication or port 1.
  std::erase(written, std::string("AT$OUTCUR"));
  QCOMPARE(written, port2);
}

QTEST_MAIN(SettingsHistoryTest)
#include "settings_history_test.moc"
