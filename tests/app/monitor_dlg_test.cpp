// SPDX-License-Identifier: MIT
// The monitor console window against the simulated adapter: opening, typed keys and the
// adapter's echo on the page, the scroll bar, the firmware download through the real
// open-file dialog (every boundary size, both variants), cancelling, a missing file, and
// an adapter that never acknowledges properly (the real 5 s wait, once).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <random>

#include "app/main_frame.h"
#include "ui/qt_wait_hook.h"
#include "app/quorvel_view.h"
#include "app_test_support.h"
#include "link/comm_link.h"
#include "monitor/console_view.h"
#include "monitor/monitor_dlg.h"
#include "settings/port_settings.h"

namespace {

QByteArray RandomImage(int size) {
  std::mt19937 random(static_cast<unsigned>(size));
  QByteArray image(size, '\0');
  for (char& c : image) c = static_cast<char>(random() & 0xFF);
  return image;
}

// Answers the next firmware file dialog: a path to accept, or an empty one to cancel.
class FileDialogAnswer {
 public:
  explicit FileDialogAnswer(QString path) : answer(std::move(path)) {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      poll.stop();
      seen = true;
      nameField = dialog->selectedFiles().value(0);
      suffix = dialog->defaultSuffix();
      if (answer.isEmpty()) {
        dialog->reject();
      } else {
        // As a user typing the name and pressing Open.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
          name->setText(answer);
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
    poll.start(20);
  }
  bool seen = false;
  QString nameField;
  QString suffix;

 private:
  QString answer;
  QTimer poll;
};

// Text of the page: every history line, joined by newlines.
QString PageText(const CConsoleText& text) {
  QStringList lines;
  for (std::size_t i = 0; i < text.LineCount(); ++i)
    lines << QString::fromStdString(std::string(text.Line(i)));
  return lines.join(u'\n');
}

}  // namespace

class MonitorDlgTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<SimulatedSetup> setup;
  ProgramState state;
  std::unique_ptr<CMonitorDlg> dialog;
  QtWaitHook waitHook;

  void Open(sim::Options options = AdapterOn("COM1")) {
    setup = std::make_unique<SimulatedSetup>(std::move(options));
    state.currentPort = 1;
    state.currentSpeed = 115200;
    dialog = std::make_unique<CMonitorDlg>(state);
    QVERIFY(dialog->OpenConsole());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  }
  void Type(const QString& keys) {
    QTest::keyClicks(dialog.get(), keys);
    QTest::keyClick(dialog.get(), Qt::Key_Return);
  }
  bool PageShows(const QString& text) {
    if (QTest::qWaitFor([&] { return PageText(dialog->Text()).contains(text); }, 5000)) return true;
    qWarning() << "page:" << PageText(dialog->Text())
               << "sent:" << QByteArray::fromStdString(setup->Adapter().RawBytes("COM1"));
    return false;
  }
  QString WriteImage(const QByteArray& bytes) {
    const QString path = setup->RegistryDir() + QStringLiteral("-image.bin");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
  }

 private slots:
  void init() { platform::SetWaitHook(&waitHook); }
  void cleanup() {
    if (dialog) dialog->reject();
    dialog.reset();
    setup.reset();
    platform::SetWaitHook(nullptr);
  }

  // Korean typed through an input method arrives as committed text, not as key text.
  void inputMethodTextGoesOutInCp949() {
    Open();
    QVERIFY(dialog->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent composing(QStringLiteral("하"), {});
    QCoreApplication::sendEvent(dialog.get(), &composing);  // not yet committed: nothing goes
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("한글"));
    QCoreApplication::sendEvent(dialog.get(), &committed);
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    QTRY_COMPARE(setup->Adapter().RawBytes("COM1"), std::string("\xC7\xD1\xB1\xDB\r"));
  }

  void typedKeysGoOutAndTheEchoIsDrawn() {
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    Open();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Monitor Dialog"));
    Type(QStringLiteral("ver"));
    QVERIFY(PageShows(QStringLiteral("ver\nQuorvel simulated TA loader 1\nISDN TA> ")));
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("ver\r"));
    const CConsoleText& text = dialog->Text();
    QCOMPARE(text.caretRow(), 2);
    QCOMPARE(text.caretCol(), 9);
    QVERIFY(dialog->View()->CaretShown());
    // Tab and the arrows stay in the window.
    QTest::keyClick(dialog.get(), Qt::Key_Tab);
    QTest::keyClick(dialog.get(), Qt::Key_Up);
    QTest::qWait(100);
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("ver\r"));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->Monitor().IsOpen());
  }

  // While answers stream in, the window takes them in once a frame; once the line is quiet
  // the next answer must wake it again at once, and nothing may be lost or reordered.
  void streamedAnswersAndALateOneAllArrive() {
    Open();
    constexpr int kBurst = 40;
    for (int i = 0; i < kBurst; ++i) Type(QStringLiteral("help"));
    QTRY_COMPARE_WITH_TIMEOUT(
        PageText(dialog->Text()).count(QStringLiteral("help        this list")), kBurst, 10000);
    QTest::qWait(200);  // quiet now
    Type(QStringLiteral("ver"));
    QVERIFY(PageShows(QStringLiteral("ver\nQuorvel simulated TA loader 1\nISDN TA> ")));
    QVERIFY(PageText(dialog->Text())
                .endsWith(QStringLiteral("ver\nQuorvel simulated TA loader 1\nISDN TA> ")));
    QCOMPARE(PageText(dialog->Text()).count(QStringLiteral("help        this list")), kBurst);
  }

  void noPortShowsTheMessageAndDoesNotOpen() {
    setup = std::make_unique<SimulatedSetup>(AdapterOn("COM1"));
    BoxRecorder boxes;
    state.currentPort = 0;
    CMonitorDlg console(state);
    QCOMPARE(console.DoModal(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Quorvel Program"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("포트가 이미 열려 있거나 올바르지 않습니다."));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
  }

  void scrollingBackHidesTheCaretAndTextBringsItBack() {
    Open();
    const int rows = dialog->Text().lastRow() + 1;
    for (int i = 0; i * 5 < rows + 20; ++i) Type(QStringLiteral("help"));
    QVERIFY(QTest::qWaitFor([&] { return dialog->Text().scrolledLines() > 5; }, 5000));
    QTest::qWait(200);  // the last echo is in
    QScrollBar* bar = dialog->View()->verticalScrollBar();
    // The bar follows streaming text a few times a second.
    QTRY_COMPARE(bar->maximum(), dialog->Text().scrolledLines());
    QCOMPARE(bar->value(), bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QVERIFY(!dialog->View()->CaretShown());
    QCOMPARE(bar->value(), bar->maximum() - 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QVERIFY(dialog->View()->CaretShown());
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    QVERIFY(!dialog->View()->CaretShown());
    QTest::keyClick(dialog.get(), Qt::Key_A);  // any character: back to the newest text
    QVERIFY(dialog->View()->CaretShown());
    QCOMPARE(dialog->Text().topLine(), dialog->Text().scrolledLines());
  }

  void downloadThroughTheFileDialog_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("size");
    for (const char* command : {"download", "c_download"}) {
      for (int size : {1, 4000, 4001, 1 << 20}) {
        QTest::addRow("%s-%d", command, size) << QString::fromLatin1(command) << size;
      }
    }
  }
  void downloadThroughTheFileDialog() {
    QFETCH(QString, command);
    QFETCH(int, size);
    Open();
    const QByteArray image = RandomImage(size);
    FileDialogAnswer answer(WriteImage(image));
    QSignalSpy ended(dialog.get(), &CMonitorDlg::transferEnded);
    // While the blocks go out (no caret), the file dialog and its pop-ups are gone: one
    // left open stays unpainted over the page until the transfer ends.
    bool dialogDuringTransfer = false;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
      if (!dialog->View()->CaretShown() && dialog->findChild<QFileDialog*>())
        dialogDuringTransfer = true;
    });
    look.start(5);
    Type(command);
    QVERIFY(ended.wait(30000));
    QVERIFY(answer.seen);
    QVERIFY(!dialogDuringTransfer);
    QCOMPARE(answer.suffix, QStringLiteral("bin"));
    QVERIFY(answer.nameField.endsWith(QStringLiteral("*.bin")));
    QCOMPARE(dialog->LastTransfer().outcome, TransferOutcome::Done);
    QCOMPARE(dialog->Monitor().Link().ReceiveModeValue(), kModeConsole);
    QVERIFY(setup->Adapter().WaitForFirmware(std::chrono::seconds(5)));
    const sim::FirmwareReceipt receipt = setup->Adapter().Firmware().back();
    QVERIFY(receipt.complete);
    QVERIFY(receipt.image == image.toStdString());
    QCOMPARE(receipt.endMarker, command == u"download");
    QVERIFY(PageShows(QStringLiteral("Firmware received, %1 bytes").arg(size)));
    QVERIFY(dialog->View()->CaretShown());
  }

  void cancellingTheFileDialogSendsNothing() {
    Open();
    FileDialogAnswer answer({});
    Type(QStringLiteral("download"));
    QVERIFY(QTest::qWaitFor([&] { return answer.seen; }, 5000));
    QTest::qWait(300);
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("download\r"));
    QCOMPARE(dialog->Monitor().Link().ReceiveModeValue(), kModeConsole);
    QVERIFY(dialog->isVisible());
  }

  // Text the adapter sends with its acknowledgement is shown, and a "Download" in it is
  // no request: only the link's own announcement starts a transfer.
  void downloadTextWithTheAcknowledgementStartsNoTransfer() {
    sim::Options options = AdapterOn("COM1");
    options.ackTail = "\r\nDownload\r\n";
    Open(options);
    const QByteArray image = RandomImage(100);
    int dialogs = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr || !chooser->isVisible() || chooser->property("counted").toBool())
        return;
      chooser->setProperty("counted", true);
      ++dialogs;
      if (dialogs > 1) chooser->reject();
    });
    counter.start(10);
    FileDialogAnswer answer(WriteImage(image));
    QSignalSpy ended(dialog.get(), &CMonitorDlg::transferEnded);
    Type(QStringLiteral("c_download"));
    QVERIFY(ended.wait(10000));
    QVERIFY(PageShows(QStringLiteral("Firmware received, 100 bytes")));
    QTest::qWait(300);
    QCOMPARE(dialogs, 1);
    QCOMPARE(setup->Adapter().Firmware().size(), std::size_t{1});
    QVERIFY(PageText(dialog->Text()).contains(QStringLiteral("Download")));
  }

  // "Not found" only for a file that is not there; the others say what is wrong with it.
  void anImageThatCannotBeSentIsNamed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << "-missing.bin" << QStringLiteral("파일을 찾을수가 없습니다!");
    // Through a link: the chooser would add ".bin" to "/dev/null" itself.
    QTest::newRow("device") << "-device.bin"
                            << QStringLiteral("펌웨어 이미지 파일이 아닙니다! (폴더나 장치입니다)");
    QTest::newRow("over 16 MB")
        << "-huge.bin"
        << QStringLiteral("파일이 너무 큽니다! 펌웨어 이미지는 16 MB를 넘을 수 없습니다.");
  }

  void anImageThatCannotBeSentIsNamed() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    sim::Options options = AdapterOn("COM1");
    options.loaderTimeout = std::chrono::milliseconds(200);
    Open(options);
    const QString path = setup->RegistryDir() + name;
    if (name == "-device.bin") QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    if (name == "-huge.bin") {
      QFile huge(path);
      QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(16 * 1024 * 1024 + 1));
    }
    BoxRecorder boxes;
    FileDialogAnswer answer(path);
    Type(QStringLiteral("download"));
    QVERIFY(QTest::qWaitFor([&] { return boxes.boxes.size() == 1; }, 5000));
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Error!!"));
    QCOMPARE(boxes.boxes[0].text, text);
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(dialog->isVisible());
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("download\r"));
  }

  // An empty image is never handed to the adapter: its own box, and the console goes on.
  void anEmptyImageIsRefusedAndNothingIsSent() {
    sim::Options options = AdapterOn("COM1");
    options.loaderTimeout = std::chrono::milliseconds(200);
    Open(options);
    BoxRecorder boxes;
    FileDialogAnswer answer(WriteImage(QByteArray()));
    Type(QStringLiteral("download"));
    QVERIFY(QTest::qWaitFor([&] { return boxes.boxes.size() == 1; }, 5000));
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Error!!"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("빈 파일입니다! 보낼 내용이 없습니다."));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(dialog->isVisible());
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("download\r"));
  }

  // The real 5 s wait: the adapter answers each block with "ACK", no full stop.
  void SlowAcknowledgementWithoutFullStop() {
    if (qEnvironmentVariableIsSet("QUORVEL_SKIP_SLOW")) QSKIP("run on its own as a slow test");
    sim::Options options = AdapterOn("COM1");
    options.firmwareAck = sim::Options::FirmwareAck::Wrong;
    options.loaderTimeout = std::chrono::milliseconds(1000);
    Open(options);
    BoxRecorder boxes;
    FileDialogAnswer answer(WriteImage(RandomImage(9000)));
    QSignalSpy ended(dialog.get(), &CMonitorDlg::transferEnded);
    QElapsedTimer clock;
    clock.start();
    Type(QStringLiteral("download"));
    QVERIFY(ended.wait(15000));
    QVERIFY(clock.elapsed() >= 5000);
    QCOMPARE(dialog->LastTransfer().outcome, TransferOutcome::NoAcknowledgement);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Quorvel Program"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Downloading Error!!!"));
    // One block went, no second one and no end marker.
    QCOMPARE(setup->Adapter().RawBytes("COM1").size(),
             std::string("download\r").size() + 2 + 4000 + 1);
    Type(QStringLiteral("ver"));
    QVERIFY(PageShows(QStringLiteral("Quorvel simulated TA loader 1")));
  }

  void theMenuOpensTheConsole() {
    setup = std::make_unique<SimulatedSetup>(AdapterOn("COM1"));
    state.currentPort = 1;
    CMainFrame frame(state);
    frame.CreateView();
    QTimer::singleShot(300, [] {
      auto* console = qobject_cast<CMonitorDlg*>(QApplication::activeModalWidget());
      if (console == nullptr) return;
      console->setProperty("seenOpen", console->Monitor().IsOpen());
      QTest::keyClick(console, Qt::Key_Escape);
    });
    frame.findChild<QAction*>(QStringLiteral("monitorAction"))->trigger();
    CMonitorDlg* console = frame.View()->MonitorDialog();
    QVERIFY(console != nullptr);
    QVERIFY(console->property("seenOpen").toBool());
    QVERIFY(!console->Monitor().IsOpen());
  }
};

QTEST_MAIN(MonitorDlgTest)
#include "monitor_dlg_test.moc"
