// SPDX-License-Identifier: MIT
// The program's wait hook and message-box notifier, which the core uses without knowing
// about Qt.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "ui/message_box.h"
#include "ui/qt_notifier.h"
#include "ui/qt_wait_hook.h"
#include "app_test_support.h"
#include "platform/auto_reset_event.h"
#include "platform/registry_hive.h"
#include "settings/port_settings.h"
#include "settings/registry_key.h"
#include "tests/support/test_support.h"

using namespace std::chrono_literals;

namespace {

// Installs the program's Qt wait hook for one test's scope. The member is constructed before the
// constructor body installs its address. The destructor clears the hook before the member is
// destroyed, so the platform never keeps a pointer to a dead hook.
class InstalledWaitHook {
 public:
  InstalledWaitHook() { platform::SetWaitHook(&hook); }
  ~InstalledWaitHook() { platform::SetWaitHook(nullptr); }

 private:
  QtWaitHook hook;
};

// std::clock counts processor time for the whole process, not wall time. It shows whether a wait
// burned CPU.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

class QtHooksTest : public QObject {
  Q_OBJECT

 private slots:
  void waitEndsWhenAnotherThreadSetsTheEvent();
  void waitTimesOutWithoutSpinning();
  void waitKeepsTimersAndShowsWaitCursor();
  void otherThreadsWaitPlainly();
  void registryLockHeldElsewhereKeepsTimersRunning();
  void notifierShowsWarningBox();
  void readerBoxWaitsForDismissal();
  void readerBoxReturnsWhenLinkCloses();
  void readerBoxNeverHoldsAWait();
};

void QtHooksTest::waitEndsWhenAnotherThreadSetsTheEvent() {
  InstalledWaitHook installed;
  platform::AutoResetEvent event;
  // The event is set from a worker thread after 200 ms while the UI thread waits through the hook.
  std::jthread setter([&] {
    std::this_thread::sleep_for(200ms);
    event.Set();
  });
  QElapsedTimer clock;
  clock.start();
  QVERIFY(event.Wait(5000ms));
  // The lower bound of 150 ms shows the wait really blocked. The upper bound of 2000 ms leaves
  // room for slow machines.
  QVERIFY2(clock.elapsed() >= 150 && clock.elapsed() < 2000,
           qPrintable(QString::number(clock.elapsed())));
  // The signal was consumed.
  QVERIFY(!event.TryConsume());
}

void QtHooksTest::waitTimesOutWithoutSpinning() {
  InstalledWaitHook installed;
  platform::AutoResetEvent event;
  QElapsedTimer clock;
  clock.start();
  const double cpuBefore = CpuSeconds();
  // Nobody sets the event, so the wait must return false at its 800 ms bound.
  QVERIFY(!event.Wait(800ms));
  const double cpu = CpuSeconds() - cpuBefore;
  QVERIFY2(clock.elapsed() >= 780 && clock.elapsed() < 2000,
           qPrintable(QString::number(clock.elapsed())));
  // Under 0.3 s of CPU across roughly 0.8 s of waiting means the hook sleeps between events
  // instead of polling in a busy loop.
  QVERIFY2(cpu < 0.3, qPrintable(QString::number(cpu)));
  // The wait cursor must be removed once the wait is over.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void QtHooksTest::waitKeepsTimersAndShowsWaitCursor() {
  InstalledWaitHook installed;
  platform::AutoResetEvent event;
  int ticks = 0;
  bool waitCursor = true;
  QTimer timer;
  timer.setInterval(50);
  // Each tick proves the event loop is serviced during the wait. Six ticks at 50 ms take about 300
  // ms. `waitCursor` stays true only if every tick saw the wait cursor.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    waitCursor = waitCursor && cursor && cursor->shape() == Qt::WaitCursor;
    if (ticks == 6) event.Set();  // on the waiting thread itself
  });
  timer.start();
  QVERIFY(event.Wait(5000ms));
  // Exactly six ticks shows that the wait returned on the tick that set the event, not on a later
  // one.
  QCOMPARE(ticks, 6);
  QVERIFY(waitCursor);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Start-up while another process sits on the registry's lock: the wait for it ends at
// its bound and the window goes on painting meanwhile (timers and paints keep running).
void QtHooksTest::registryLockHeldElsewhereKeepsTimersRunning() {
  InstalledWaitHook installed;
  testsupport::IsolatedFolders folders;
  testsupport::RecordingReporter reports;
  // Another holder owns the registry's lock file, so loading settings must wait out
  // `kHiveLockWait`.
  testsupport::LockHolder holder(folders.RegistryDir() / "volatile.reg.lock");
  QVERIFY(holder.Holding());
  int ticks = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();

  ProgramState state;
  CRegistryKey key;
  QElapsedTimer clock;
  clock.start();
  LoadPortSettings(key, state);
  const qint64 took = clock.elapsed();

  QVERIFY2(took >= platform::kHiveLockWait.count() && took < platform::kHiveLockWait.count() + 1500,
           qPrintable(QString::number(took)));
  // Thirty ticks of 50 ms need about 1.5 s of timers running during the blocked load.
  QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks)));
  // The load gave up: the port stays 0 and exactly one report is written.
  QCOMPARE(state.currentPort, 0);
  QCOMPARE(reports.Lines().size(), std::size_t{1});
}

void QtHooksTest::otherThreadsWaitPlainly() {
  InstalledWaitHook installed;
  platform::AutoResetEvent event;
  std::atomic<bool> result{false};
  std::atomic<bool> done{false};
  // A wait on a worker thread must still end when the UI thread sets the event.
  std::jthread waiter([&] {
    result = event.Wait(3000ms);
    done = true;
  });
  std::this_thread::sleep_for(100ms);
  event.Set();
  // QTRY keeps the event loop turning while the worker finishes.
  QTRY_VERIFY_WITH_TIMEOUT(done.load(), 2000);
  QVERIFY(result.load());
}

void QtHooksTest::notifierShowsWarningBox() {
  QtNotifier notifier;
  BoxRecorder boxes;
  // BoxRecorder captures the box instead of leaving it waiting on a user. A Warning icon maps to
  // QMessageBox::Warning with a single Ok button.
  notifier.Show({"Quorvel Program", "포트를 열 수 없습니다.", platform::MessageIcon::Warning});
  QCOMPARE(boxes.boxes.size(), 1);
  QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Quorvel Program"));
  QCOMPARE(boxes.boxes[0].text, QStringLiteral("포트를 열 수 없습니다."));
  QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
  QCOMPARE(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(boxes.boxes[0].visible);
}

// The box is opened on this (the user-interface) thread; everything about it is looked at
// through the observer, once it is on screen.
void QtHooksTest::readerBoxWaitsForDismissal() {
  QtNotifier notifier;
  std::atomic<bool> returned{false};
  RecordedBox seen;
  bool returnedWhileShown = true;
  // The observer runs on the UI thread with the box on screen. During the 300 ms pause the reader
  // thread has time to return too early if it were going to. Clicking Ok then dismisses the box.
  SetMessageBoxObserver([&](QMessageBox& box) {
    seen.caption = box.windowTitle();
    seen.text = box.text();
    seen.visible = box.isVisible();
    QTest::qWait(300);
    returnedWhileShown = returned.load();
    box.button(QMessageBox::Ok)->click();
  });
  std::stop_source stop;
  std::jthread reader([&] {
    notifier.ShowFromReader({"Error", "ERROR", platform::MessageIcon::None}, stop.get_token());
    returned = true;
  });
  QTRY_VERIFY(returned.load());
  // The observer is cleared so later boxes are not handled by this test's lambda.
  SetMessageBoxObserver({});
  QCOMPARE(seen.caption, QStringLiteral("Error"));
  QCOMPARE(seen.text, QStringLiteral("ERROR"));
  QVERIFY(seen.visible);
  QVERIFY2(!returnedWhileShown, "the reader went on before the box was dismissed");
}

void QtHooksTest::readerBoxReturnsWhenLinkCloses() {
  QtNotifier notifier;
  std::atomic<bool> returned{false};
  std::stop_source stop;
  bool returnedWhileShown = false;
  bool stillShown = false;
  SetMessageBoxObserver([&](QMessageBox& box) {
    // The link closes while the box is still up; the reader must not wait for the user.
    stop.request_stop();
    // Turns the event loop for up to 3000 ms until the reader returns, while the box stays up.
    returnedWhileShown = QTest::qWaitFor([&] { return returned.load(); }, 3000);
    // The box must still be shown, proving the reader returned without the box being dismissed.
    stillShown = box.isVisible();
    box.button(QMessageBox::Ok)->click();
  });
  std::jthread reader([&] {
    notifier.ShowFromReader({"Error", "ERROR", platform::MessageIcon::None}, stop.get_token());
    returned = true;
  });
  QTRY_VERIFY(returned.load());
  SetMessageBoxObserver({});
  QVERIFY(returnedWhileShown);
  QVERIFY(stillShown);
}

// The box is opened from inside a wait (as when an ERROR reply comes while the owner
// waits); the wait still ends at its deadline, with the box up, owned by its window.
void QtHooksTest::readerBoxNeverHoldsAWait() {
  InstalledWaitHook installed;
  QWidget window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QtNotifier notifier(&window);
  QPointer<QMessageBox> shown;
  // The QPointer becomes null when the box is deleted, which the last check relies on.
  SetMessageBoxObserver([&](QMessageBox& box) { shown = &box; });
  std::stop_source stop;
  std::atomic<bool> returned{false};
  std::jthread reader([&] {
    notifier.ShowFromReader({"Error", "ERROR", platform::MessageIcon::None}, stop.get_token());
    returned = true;
  });
  platform::AutoResetEvent event;
  QElapsedTimer clock;
  clock.start();
  // The main thread waits through the hook while the reader's box opens inside that wait. The box
  // must not stretch the wait past its 500 ms bound.
  QVERIFY(!event.Wait(500ms));
  const qint64 waited = clock.elapsed();
  SetMessageBoxObserver({});
  QVERIFY2(waited >= 495 && waited < 800, qPrintable(QString::number(waited)));
  QVERIFY(shown);
  QVERIFY(shown->isVisible());
  // The box belongs to the window and is window-modal, not application-modal.
  QCOMPARE(shown->parentWidget(), &window);
  QCOMPARE(shown->windowModality(), Qt::WindowModal);
  // The reader stays blocked until the box is dismissed.
  QVERIFY(!returned.load());
  shown->button(QMessageBox::Ok)->click();
  QTRY_VERIFY(returned.load());
  QTRY_VERIFY(shown.isNull());  // deleted once closed
}

// Creates the application object and runs every private slot in declaration order.
QTEST_MAIN(QtHooksTest)
#include "qt_hooks_test.moc"
