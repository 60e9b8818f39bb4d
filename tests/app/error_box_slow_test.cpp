// SPDX-License-Identifier: MIT
// The adapter's "Error" box against a real wait: the program's QtWaitHook and QtNotifier,
// a window that owns a link and holds its own notifier (as a settings dialog does), and the
// simulated adapter answering the first command of a write with ERROR while the user
// leaves each box up for 4 s. Pays twenty 1000 ms waits.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ui/message_box.h"
#include "ui/qt_notifier.h"
#include "ui/qt_wait_hook.h"
#include "app_test_support.h"
#include "datacomm/core/data_comm_commands.h"
#include "datacomm/core/data_comm_session.h"
#include "link/comm_link.h"
#include "settings/port_settings.h"

namespace {

constexpr int kRuns = 20;
constexpr int kBoxHeldMs = 4000;
constexpr qint64 kWaitMs = 1000;  // the first command's reply wait
// Room for a loaded machine; a box that held the wait would hold it the full 4 s.
constexpr qint64 kSchedulingMs = 2000;

// The link's owner as a dialog builds it: its boxes belong to the dialog.
class DialogSession final : public CDataCommSession {
 public:
  DialogSession(const ProgramState& state, QWidget* dialog)
      : CDataCommSession(state, DataCommVariant::Mlppp), notifier(dialog) {}
  platform::Notifier& Notifier() override { return notifier; }

 private:
  QtNotifier notifier;
};

class InstalledHooks {
 public:
  explicit InstalledHooks(QWidget* mainWindow) : notifier(mainWindow) {
    platform::SetWaitHook(&hook);
    platform::SetNotifier(&notifier);
  }
  ~InstalledHooks() {
    platform::SetWaitHook(nullptr);
    platform::SetNotifier(nullptr);
  }

 private:
  QtWaitHook hook;
  QtNotifier notifier;
};

struct ErrorBoxSeen {
  QPointer<QMessageBox> box;
  QString text;
  bool ownedByDialog = false;
  bool windowModal = false;
};

struct MessageSeen {
  QString text;
  qint64 atMs = 0;          // since the write started
  bool errorBoxUp = false;  // this run's "Error" box was still on screen
};

}  // namespace

class ErrorBoxSlowTest : public QObject {
  Q_OBJECT

 private slots:
  void slowErrorBoxLeftOpenNeverHoldsTheWait();
};

void ErrorBoxSlowTest::slowErrorBoxLeftOpenNeverHoldsTheWait() {
  sim::Options options = AdapterOn("COM1");
  options.aodiModel = false;
  options.errorCommands = {"AT$Z"};
  SimulatedSetup setup(options);
  ProgramState state;
  state.currentPort = 1;

  QMainWindow mainWindow;
  mainWindow.resize(400, 150);
  mainWindow.show();
  QDialog dialog(&mainWindow);
  dialog.resize(300, 200);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  InstalledHooks hooks(&mainWindow);
  DialogSession session(state, &dialog);

  std::vector<ErrorBoxSeen> errorBoxes;
  std::vector<MessageSeen> messages;
  QElapsedTimer sinceWrite;
  SetMessageBoxObserver([&](QMessageBox& box) {
    if (box.windowTitle() == u"Error") {
      // Left up by the user; answered 4 s later, whatever the program is doing then.
      errorBoxes.push_back({&box, box.text(), box.parentWidget() == &dialog,
                            box.windowModality() == Qt::WindowModal});
      QTimer::singleShot(kBoxHeldMs, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
      return;
    }
    const bool up =
        !errorBoxes.empty() && errorBoxes.back().box && errorBoxes.back().box->isVisible();
    messages.push_back({box.text(), sinceWrite.elapsed(), up});
    box.button(QMessageBox::Ok)->click();
  });

  DataCommSettings settings;
  std::vector<qint64> waits;
  for (int run = 0; run < kRuns; ++run) {
    setup.Adapter().ClearLog();
    sinceWrite.start();
    const int written = session.WriteTaData(settings, 1);
    QCOMPARE(written, 0);
    QCOMPARE(static_cast<int>(messages.size()), run + 1);
    QCOMPARE(static_cast<int>(errorBoxes.size()), run + 1);
    const MessageSeen& message = messages.back();
    waits.push_back(message.atMs);
    QCOMPARE(message.text, QString::fromUtf8(kNoFirstAnswer.data(), kNoFirstAnswer.size()));
    QVERIFY2(message.errorBoxUp, "the write's message came only after the Error box closed");
    QVERIFY2(message.atMs >= kWaitMs - 5 && message.atMs < kWaitMs + kSchedulingMs,
             qPrintable(
                 QStringLiteral("run %1: the wait ended after %2 ms").arg(run).arg(message.atMs)));
    // A box closed during this run (one of an earlier run) answered nothing: the write
    // stopped at its first command.
    const std::vector<std::string> sent = setup.Adapter().Commands();
    QCOMPARE(sent.size(), std::size_t{1});
    QVERIFY(sent[0].starts_with("AT$Z="));
    const ErrorBoxSeen& box = errorBoxes.back();
    QVERIFY(box.ownedByDialog);
    QVERIFY(box.windowModal);
    QVERIFY(box.text.contains(u"ERROR"));
  }
  const auto [shortest, longest] = std::minmax_element(waits.begin(), waits.end());
  qInfo("%d waits of %lld ms with the Error box up: %lld..%lld ms", kRuns,
        static_cast<long long>(kWaitMs), static_cast<long long>(*shortest),
        static_cast<long long>(*longest));

  // Every box goes when the user answers it; the exchange after that gets its own replies.
  QTRY_VERIFY_WITH_TIMEOUT(
      std::none_of(errorBoxes.begin(), errorBoxes.end(),
                   [](const ErrorBoxSeen& seen) { return !seen.box.isNull(); }),
      kBoxHeldMs + 2000);
  options.errorCommands.clear();
  setup.Adapter().SetOptions(options);
  setup.Adapter().ClearLog();
  messages.clear();
  QCOMPARE(session.WriteTaData(settings, 1), 1);
  QVERIFY(messages.empty());
  QCOMPARE(static_cast<int>(errorBoxes.size()), kRuns);
  const std::vector<std::string> sent = setup.Adapter().Commands();
  QCOMPARE(sent.size(), WriteSequence(DataCommVariant::Mlppp).size());
  QCOMPARE(sent.back(), std::string("ATW"));
  SetMessageBoxObserver({});
}

QTEST_MAIN(ErrorBoxSlowTest)
#include "error_box_slow_test.moc"
