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

struct OpenSeen {
  std::size_t entries;
  std::size_t commands;
};
std::mutex seenMutex;
std::vector<OpenSeen> seen;
sim::SimAdapter* watched = nullptr;

std::size_t EntryCount() {
  std::vector<std::string> notes;
  return ListEntries(HistoryFolder(), notes).size();
}

void RecordOpen(const std::filesystem::path&) {
  const std::size_t entries = EntryCount();
  const std::size_t commands = watched->Commands().size();
  std::lock_guard lock(seenMutex);
  seen.push_back({entries, commands});
}

std::string ReadAll(const ProgramState& state) {
  BackupDocument document;
  document.variant = VariantFor(state.aodiCapable);
  if (!ReadAdapterOnce(state, document)) return "read failed";
  return BackupText(document, "");
}

// Runs `act` on the modal window of class T once it is up.
template <typename T>
void WhenUp(std::function<void(T*)> act) {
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
  frame.findChild<QAction*>(QStringLiteral("phone1Action"))->trigger();
}

std::string File(const SimulatedSetup& setup) {
  return (setup.StateDir() + QStringLiteral("-wanted.json")).toStdString();
}

}  // namespace

class SettingsHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  void writeKeepsOneEntryFirstAndTheWindowPutsItBack_data();
  void writeKeepsOneEntryFirstAndTheWindowPutsItBack();
};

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
  }) << QStringLiteral("datacomm OK") << int(QMessageBox::NoButton);
  QTest::newRow("phone OK") << Driver([](CMainFrame& frame, const QString&) {
    PhoneButton(frame, false);
  }) << QStringLiteral("phone OK") << int(QMessageBox::NoButton);
  QTest::newRow("phone apply") << Driver([](CMainFrame& frame, const QString&) {
    PhoneButton(frame, true);
  }) << QStringLiteral("phone apply") << int(QMessageBox::NoButton);
  QTest::newRow("settings load") << Driver([](CMainFrame& frame, const QString& file) {
    WhenUp<QFileDialog>([file](QFileDialog* box) {
      box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
      QMetaObject::invokeMethod(box, "accept");
    });
    QObject::connect(frame.findChild<CSettingsFileCommands*>(),
                     &CSettingsFileCommands::differencesShown,
                     [](CSettingsDiffDlg* dialog) { dialog->accept(); });
    frame.findChild<QAction*>(QStringLiteral("loadSettingsAction"))->trigger();
  }) << QStringLiteral("settings load") << int(QMessageBox::Ok);
  QTest::newRow("menu reset") << Driver([](CMainFrame& frame, const QString&) {
    frame.findChild<QAction*>(QStringLiteral("resetAction"))->trigger();
  }) << QStringLiteral("menu reset") << int(QMessageBox::Yes);
}

void SettingsHistoryTest::writeKeepsOneEntryFirstAndTheWindowPutsItBack() {
  QFETCH(Driver, write);
  QFETCH(QString, action);
  QFETCH(int, answer);
  SimulatedSetup setup(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  CQuorvelApp app;
  QVERIFY(app.InitInstance({QStringLiteral("quorvel")}));
  QVERIFY(QTest::qWaitFor([] { return CLogoWnd::Current() == nullptr; }, 5000));
  ProgramState& state = app.State();
  QCOMPARE(state.currentPort, 2);
  // Away from the factory values first, so that a reset changes something.
  {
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
  const std::string before = ReadAll(state);
  const auto adapterBefore = setup.Adapter().Settings();
  QCOMPARE(EntryCount(), std::size_t{0});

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

  // The open that carried the first write command already saw the entry.
  const std::vector<std::string> commands = setup.Adapter().Commands();
  const std::set<std::string> reads{"AT$OUTCUR", "AT*MRNIX", "AT$AODI"};
  std::size_t firstWrite = 0;
  while (firstWrite < commands.size() && reads.contains(commands[firstWrite])) ++firstWrite;
  QVERIFY(firstWrite < commands.size());
  std::vector<OpenSeen> opens;
  {
    std::lock_guard lock(seenMutex);
    opens = seen;
  }
  std::size_t writeOpen = opens.size();
  for (std::size_t i = 0; i < opens.size(); ++i) {
    if (opens[i].commands <= firstWrite) writeOpen = i;
  }
  QVERIFY(writeOpen < opens.size());
  for (std::size_t i = writeOpen; i < opens.size(); ++i) QCOMPARE(opens[i].entries, std::size_t{1});
  std::vector<std::string> notes;
  const std::vector<StoredEntry> entries = ListEntries(HistoryFolder(), notes);
  QCOMPARE(entries.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(entries[0].entry.action), action);
  QCOMPARE(entries[0].entry.port, std::string("COM2"));
  QVERIFY(ReadAll(state) != before);

  // Setup › 설정 기록: the newest entry, 되돌리기, 확인.
  CSettingsHistoryDlg* shown = nullptr;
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
    BoxRecorder boxes({QMessageBox::Ok, QMessageBox::Ok});
    app.MainFrame()->findChild<QAction*>(QStringLiteral("historyAction"))->trigger();
    QCOMPARE(boxes.boxes.size(), 2);  // the question, then that it was done
    QCOMPARE(boxes.boxes[1].icon, QMessageBox::Information);
  }
  QVERIFY(shown != nullptr);
  QCOMPARE(ReadAll(state), before);
  QVERIFY(setup.Adapter().Settings() == adapterBefore);  // every setting, as the adapter holds it
  QCOMPARE(EntryCount(), std::size_t{2});  // the 되돌리기 kept what it wrote over
}

QTEST_MAIN(SettingsHistoryTest)
#include "settings_history_test.moc"
