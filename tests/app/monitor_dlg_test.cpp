// SPDX-License-Identifier: MIT
// The monitor console window against the simulated adapter: opening, typed keys and the
// adapter's echo on the page, the scroll bar, the firmware download through the real
// open-file dialog (every boundary size, both variants), cancelling, a missing file, and
// an adapter that never acknowledges properly (the real 5 s wait, once).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <random>

#include "app/main_frame.h"
#include "ui/qt_wait_hook.h"
#include "app/quorvel_view.h"
#include "app_test_support.h"
#include "link/comm_link.h"
#include "monitor/console_view.h"
#include "monitor/monitor_dlg.h"
#include "monitor/core/cp949.h"
#include "monitor/core/transfer_summary.h"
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
      dialog->setProperty("answered", true);
      nameField = dialog->selectedFiles().value(0);
      suffix = dialog->defaultSuffix();
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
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
  QString title;
  QStringList filters;

 private:
  QString answer;
  QTimer poll;
};

// Text of the page: every history line, decoded from the code page, joined by newlines.
QString PageText(const CConsoleText& text) {
  QStringList lines;
  for (std::size_t i = 0; i < text.LineCount(); ++i)
    lines << QString::fromStdString(Cp949ToUtf8(text.Line(i)));
  return lines.join(u'\n');
}

// Keys with the text an X11 keyboard gives them (QTest's own leaves out the control byte).
struct NamedKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
};
constexpr NamedKey kNamedKeys[] = {
    {"S-PgUp", Qt::Key_PageUp, Qt::ShiftModifier, ""},
    {"S-PgDn", Qt::Key_PageDown, Qt::ShiftModifier, ""},
    {"S-Home", Qt::Key_Home, Qt::ShiftModifier, ""},
    {"S-End", Qt::Key_End, Qt::ShiftModifier, ""},
    {"a", Qt::Key_A, Qt::NoModifier, "a"},
    {"C-c", Qt::Key_C, Qt::ControlModifier, "\x03"},
    {"C-v", Qt::Key_V, Qt::ControlModifier, "\x16"},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
    {"Up", Qt::Key_Up, Qt::NoModifier, ""},
    {"PgUp", Qt::Key_PageUp, Qt::NoModifier, ""},
    {"C-S-c", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03"},
    {"C-S-v", Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16"},
    {"S-Insert", Qt::Key_Insert, Qt::ShiftModifier, ""},
    {"F5", Qt::Key_F5, Qt::NoModifier, ""},
};

// Answers the next context menu: records its entries (name -> enabled) and triggers one.
class MenuAnswer {
 public:
  explicit MenuAnswer(QString actionName) : choice(std::move(actionName)) {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || !menu->isVisible()) return;
      poll.stop();
      for (QAction* action : menu->actions())
        if (!action->objectName().isEmpty()) enabled[action->objectName()] = action->isEnabled();
      QAction* chosen = menu->findChild<QAction*>(choice);
      menu->close();
      if (chosen != nullptr && chosen->isEnabled()) chosen->trigger();
    });
    poll.start(20);
  }
  QMap<QString, bool> enabled;

 private:
  QString choice;
  QTimer poll;
};

void Press(QWidget* window, const QStringList& names) {
  for (const QString& name : names) {
    const auto* named = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                     [&](const NamedKey& k) { return name == k.name; });
    QVERIFY2(named != std::end(kNamedKeys), qPrintable(name));
    QKeyEvent press(QEvent::KeyPress, named->key, named->modifiers,
                    QString::fromLatin1(named->text));
    QKeyEvent release(QEvent::KeyRelease, named->key, named->modifiers,
                      QString::fromLatin1(named->text));
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
  }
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
  // The middle of cell (column, row) of the page.
  QPoint Cell(int column, int row) const {
    const CConsoleView* view = dialog->View();
    return {column * view->charWidth() + 1, row * view->lineHeight() + view->lineHeight() / 2};
  }
  // Text the adapter sends, in the code page, and the page showing its last line.
  void Emit(const std::string& bytes, const QString& lastLine) {
    setup->Adapter().Emit(bytes);
    QVERIFY(PageShows(lastLine));
    QTest::qWait(100);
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

  // Scroll-back by keys over 200 lines of history; the keys the adapter takes still go to
  // it and bring the view back to the live line. `pagesUp` -1: the top of the history.
  void scrollBackByKeys_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("pagesUp");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("page up") << QStringList{"S-PgUp"} << 1 << QByteArray();
    QTest::newRow("two up, one down")
        << QStringList{"S-PgUp", "S-PgUp", "S-PgDn"} << 1 << QByteArray();
    QTest::newRow("down at the live line") << QStringList{"S-PgDn"} << 0 << QByteArray();
    QTest::newRow("top") << QStringList{"S-Home"} << -1 << QByteArray();
    QTest::newRow("top, then live") << QStringList{"S-Home", "S-End"} << 0 << QByteArray();
    QTest::newRow("a typed key returns") << QStringList{"S-Home", "a"} << 0 << QByteArray("a");
    QTest::newRow("Ctrl+C returns") << QStringList{"S-PgUp", "C-c"} << 0 << QByteArray("\x03");
    QTest::newRow("Ctrl+V returns") << QStringList{"S-PgUp", "C-v"} << 0 << QByteArray("\x16");
    QTest::newRow("Tab, Up and PgUp stay as they were")
        << QStringList{"S-PgUp", "Tab", "Up", "PgUp"} << 1 << QByteArray();
  }
  void scrollBackByKeys() {
    QFETCH(QStringList, keys);
    QFETCH(int, pagesUp);
    QFETCH(QByteArray, sent);
    Open();
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
    setup->Adapter().Emit(lines);
    QVERIFY(PageShows(QStringLiteral("line 199\n")));
    QTest::qWait(100);
    setup->Adapter().ClearLog();
    const CConsoleText& text = dialog->Text();
    const int scrolled = text.scrolledLines();
    Press(dialog.get(), keys);
    const int expectedTop = pagesUp < 0 ? 0 : scrolled - pagesUp * text.lastRow();
    QCOMPARE(text.topLine(), expectedTop);
    QCOMPARE(dialog->View()->verticalScrollBar()->value(), expectedTop);
    QCOMPARE(dialog->View()->CaretShown(), expectedTop == scrolled);
    QTest::qWait(100);
    QCOMPARE(QByteArray::fromStdString(setup->Adapter().RawBytes("COM1")), sent);
  }

  // Selecting with the mouse and copying by key or menu: UTF-8 text on the clipboard,
  // Korean decoded. Ctrl+C still goes to the adapter and copies nothing.
  void selectionIsCopiedAsText_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("copyBy");
    QTest::addColumn<QString>("copied");
    QTest::newRow("drag, keys") << "drag"
                                << "C-S-c"
                                << "hello";
    QTest::newRow("drag, menu") << "drag"
                                << "menu"
                                << "hello";
    QTest::newRow("double click on Korean") << "double"
                                            << "C-S-c"
                                            << "한글";
    QTest::newRow("triple click") << "triple"
                                  << "C-S-c"
                                  << "second line";
    QTest::newRow("shift click extends") << "shift"
                                         << "C-S-c"
                                         << "hello 한글 world\nsecond";
    QTest::newRow("into the history") << "history"
                                      << "C-S-c"
                                      << "line 0\nline 1";
    QTest::newRow("select all") << "all"
                                << "menu"
                                << "";
    QTest::newRow("Ctrl+C is the adapter's") << "drag"
                                             << "C-c"
                                             << "the user's own";
    QTest::newRow("a click selects nothing") << "click"
                                             << "C-S-c"
                                             << "the user's own";
  }
  void selectionIsCopiedAsText() {
    QFETCH(QString, gesture);
    QFETCH(QString, copyBy);
    QFETCH(QString, copied);
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    Open();
    std::string history;
    if (gesture == u"history" || gesture == u"all") {
      for (int i = 0; i < 60; ++i) history += "line " + std::to_string(i) + "\r\n";
    }
    Emit(history + "hello \xC7\xD1\xB1\xDB world\r\nsecond line\r\n",
         QStringLiteral("second line"));
    const int row = dialog->Text().caretRow() - 2;  // "hello ..." on this row
    QWidget* page = dialog->View()->viewport();
    setup->Adapter().ClearLog();
    if (gesture == u"drag") {
      QTest::mousePress(page, Qt::LeftButton, {}, Cell(0, row));
      QTest::mouseMove(page, Cell(3, row));
      QTest::mouseMove(page, Cell(5, row));
      QTest::mouseRelease(page, Qt::LeftButton, {}, Cell(5, row));
    } else if (gesture == u"click") {
      QTest::mouseClick(page, Qt::LeftButton, {}, Cell(2, row));
    } else if (gesture == u"double") {
      QTest::mouseDClick(page, Qt::LeftButton, {}, Cell(7, row));
    } else if (gesture == u"triple") {
      QTest::mouseDClick(page, Qt::LeftButton, {}, Cell(3, row + 1));
      QTest::mouseClick(page, Qt::LeftButton, {}, Cell(3, row + 1));
    } else if (gesture == u"shift") {
      QTest::mouseClick(page, Qt::LeftButton, {}, Cell(0, row));
      QTest::mouseClick(page, Qt::LeftButton, Qt::ShiftModifier, Cell(6, row + 1));
    } else if (gesture == u"history") {
      Press(dialog.get(), {"S-Home"});
      QTest::mouseDClick(page, Qt::LeftButton, {}, Cell(0, 0));
      QTest::mouseClick(page, Qt::LeftButton, {}, Cell(0, 0));  // a triple click: line 0
      QTest::mouseClick(page, Qt::LeftButton, Qt::ShiftModifier, Cell(2, 1));
    } else if (gesture == u"all") {
      MenuAnswer all(QStringLiteral("selectAllAction"));
      QContextMenuEvent ask(QContextMenuEvent::Mouse, Cell(1, 1), page->mapToGlobal(Cell(1, 1)));
      QCoreApplication::sendEvent(page, &ask);
      QVERIFY(all.enabled.value(QStringLiteral("selectAllAction")));
      copied.clear();
      for (int i = 0; i < 60; ++i) copied += QStringLiteral("line %1\n").arg(i);
      copied += QStringLiteral("hello 한글 world\nsecond line\n");  // the live line is empty
    }
    if (copyBy == u"menu") {
      MenuAnswer answer(QStringLiteral("copyAction"));
      QContextMenuEvent ask(QContextMenuEvent::Mouse, Cell(1, 1), page->mapToGlobal(Cell(1, 1)));
      QCoreApplication::sendEvent(page, &ask);
      QVERIFY(answer.enabled.value(QStringLiteral("copyAction")));
      QVERIFY(!answer.enabled.value(QStringLiteral("reconnectAction")));
    } else {
      Press(dialog.get(), {copyBy});
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QTest::qWait(100);
    QCOMPARE(QByteArray::fromStdString(setup->Adapter().RawBytes("COM1")),
             copyBy == u"C-c" ? QByteArray("\x03") : QByteArray());
  }

  // Pasting sends the clipboard as typed: code page, CR line ends; a long or control-laden
  // paste is asked about and sends nothing unless the answer is Yes.
  void pasteSendsTheClipboardAsTyped_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("pasteBy");
    QTest::addColumn<int>("answer");  // the question's button; 0: no question expected
    QTest::addColumn<QByteArray>("sent");
    const QString longText(5000, u'x');
    QTest::newRow("keys") << "ver\n"
                          << "C-S-v" << 0 << QByteArray("ver\r");
    QTest::newRow("Shift+Insert, CR LF") << "ver\r\nhelp"
                                         << "S-Insert" << 0 << QByteArray("ver\rhelp");
    QTest::newRow("middle click, Korean") << "한글"
                                          << "middle" << 0 << QByteArray("\xC7\xD1\xB1\xDB");
    QTest::newRow("menu") << "ver\n"
                          << "menu" << 0 << QByteArray("ver\r");
    QTest::newRow("tab, No") << "a\tb"
                             << "C-S-v" << int(QMessageBox::No) << QByteArray();
    QTest::newRow("tab, Yes") << "a\tb"
                              << "C-S-v" << int(QMessageBox::Yes) << QByteArray("a\tb");
    QTest::newRow("over 4 KB, No") << longText << "C-S-v" << int(QMessageBox::No) << QByteArray();
    QTest::newRow("over 4 KB, Yes")
        << longText << "S-Insert" << int(QMessageBox::Yes) << QByteArray(5000, 'x');
    QTest::newRow("Ctrl+V is the adapter's") << "ver"
                                             << "C-v" << 0 << QByteArray("\x16");
  }
  void pasteSendsTheClipboardAsTyped() {
    QFETCH(QString, clipboard);
    QFETCH(QString, pasteBy);
    QFETCH(int, answer);
    QFETCH(QByteArray, sent);
    Open();
    QGuiApplication::clipboard()->setText(clipboard);
    BoxRecorder boxes(answer == 0 ? QList<QMessageBox::StandardButton>{}
                                  : QList{static_cast<QMessageBox::StandardButton>(answer)});
    QWidget* page = dialog->View()->viewport();
    if (pasteBy == u"middle") {
      QTest::mouseClick(page, Qt::MiddleButton, {}, Cell(1, 1));
    } else if (pasteBy == u"menu") {
      MenuAnswer menu(QStringLiteral("pasteAction"));
      QContextMenuEvent ask(QContextMenuEvent::Mouse, Cell(1, 1), page->mapToGlobal(Cell(1, 1)));
      QCoreApplication::sendEvent(page, &ask);
      QVERIFY(menu.enabled.value(QStringLiteral("pasteAction")));
      QVERIFY(!menu.enabled.value(QStringLiteral("copyAction")));  // nothing selected
    } else {
      Press(dialog.get(), {pasteBy});
    }
    if (!sent.isEmpty()) {
      QTRY_COMPARE(QByteArray::fromStdString(setup->Adapter().RawBytes("COM1")), sent);
    }
    QTest::qWait(200);
    QCOMPARE(QByteArray::fromStdString(setup->Adapter().RawBytes("COM1")), sent);
    QCOMPARE(boxes.boxes.size(), answer == 0 ? 0 : 1);
    if (answer != 0) {
      QCOMPARE(boxes.boxes[0].icon, QMessageBox::Question);
      QCOMPARE(boxes.boxes[0].text.endsWith(QStringLiteral("그대로 어댑터에 보낼까요?")), true);
    }
  }

  // A killed adapter: the console says so in a line of its own colour, F5 and the menu
  // open the port again (a box while it is still gone), and the console goes on.
  void aDroppedLineIsSaidAndReconnected_data() {
    QTest::addColumn<bool>("hangUp");  // else the whole adapter stops
    QTest::addColumn<QString>("reconnectBy");
    QTest::newRow("hang-up, F5") << true << "F5";
    QTest::newRow("stopped, menu") << false << "menu";
  }
  void aDroppedLineIsSaidAndReconnected() {
    QFETCH(bool, hangUp);
    QFETCH(QString, reconnectBy);
    Open();
    Press(dialog.get(), {"F5"});  // the line works: nothing to do
    QVERIFY(!dialog->LineDown());
    Type(QStringLiteral("ver"));
    QVERIFY(PageShows(QStringLiteral("ISDN TA> ")));
    if (hangUp) {
      setup->Adapter().HangUp();  // its port's entry stays, leading nowhere
    } else {
      setup->Adapter().Stop();
    }
    const std::string note = Utf8ToCp949("*** 연결이 끊어졌습니다 ***");
    const CConsoleText& text = dialog->Text();
    const auto noteLine = [&]() -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < text.LineCount(); ++i)
        if (text.Line(i) == note) return i;
      return std::nullopt;
    };
    QTRY_VERIFY(noteLine().has_value());
    QVERIFY(dialog->LineDown());
    QVERIFY(text.IsNote(text.FirstLineNumber() + *noteLine()));
    QCOMPARE(std::string(text.Line(*noteLine() - 1)), std::string("ISDN TA> "));
    // Drawn in a colour of its own: reddish pixels on the note's row, none elsewhere.
    dialog->View()->RedrawNow();
    const QImage shot = dialog->View()->viewport()->grab().toImage();
    const auto reddish = [&](int row) {
      const int top = row * dialog->View()->lineHeight();
      for (int y = top; y < top + dialog->View()->lineHeight(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
          const QColor c = shot.pixelColor(x, y);
          if (c.red() > 120 && c.green() < 80 && c.blue() < 100) return true;
        }
      return false;
    };
    const int noteRow = static_cast<int>(*noteLine()) - text.topLine();
    QVERIFY(reddish(noteRow));
    QVERIFY(!reddish(noteRow - 1));

    if (hangUp) {
      BoxRecorder boxes;
      Press(dialog.get(), {"F5"});  // still gone: said, and still offered
      QCOMPARE(boxes.boxes.size(), 1);
      QCOMPARE(boxes.boxes[0].text, QStringLiteral("포트가 이미 열려 있거나 올바르지 않습니다."));
      QVERIFY(dialog->LineDown());
      setup->Adapter().Stop();
    }
    QVERIFY(setup->Adapter().Start());
    if (reconnectBy == u"menu") {
      MenuAnswer menu(QStringLiteral("reconnectAction"));
      QWidget* page = dialog->View()->viewport();
      QContextMenuEvent ask(QContextMenuEvent::Mouse, Cell(1, 1), page->mapToGlobal(Cell(1, 1)));
      QCoreApplication::sendEvent(page, &ask);
      QVERIFY(menu.enabled.value(QStringLiteral("reconnectAction")));
    } else {
      Press(dialog.get(), {reconnectBy});
    }
    QVERIFY(!dialog->LineDown());
    QVERIFY(dialog->Monitor().IsOpen());
    setup->Adapter().ClearLog();
    Type(QStringLiteral("help"));
    QVERIFY(PageShows(QStringLiteral("help        this list")));
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("help\r"));
    QVERIFY(noteLine().has_value());  // the history keeps the note
  }

  // The context menu's entry `name`, triggered as a user would; what it offered is kept.
  QMap<QString, bool> Choose(const QString& name) {
    MenuAnswer menu(name);
    QWidget* page = dialog->View()->viewport();
    QContextMenuEvent ask(QContextMenuEvent::Mouse, Cell(1, 1), page->mapToGlobal(Cell(1, 1)));
    QCoreApplication::sendEvent(page, &ask);
    return menu.enabled;
  }
  // The adapter's prompt is the page's last line: it has said all it will.
  bool PromptShows() {
    const CConsoleText& text = dialog->Text();
    return QTest::qWaitFor([&] { return text.Line(text.LineCount() - 1) == "ISDN TA> "; }, 5000);
  }
  bool PageHasLine(const std::string& utf8) {
    const std::string line = Utf8ToCp949(utf8);
    const CConsoleText& text = dialog->Text();
    for (std::size_t i = 0; i < text.LineCount(); ++i)
      if (text.Line(i) == line) return true;
    return false;
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Started through the menu and the file dialog: every byte from the adapter as it
  // came (NUL included), typed keys marked, until 로그 저장 끝; the title names it meanwhile.
  void sessionLogKeepsReceivedAndMarkedSentBytes() {
    Open();
    const QString path = setup->RegistryDir() + QStringLiteral("-session.log");
    {
      FileDialogAnswer answer(path);
      const QMap<QString, bool> offered = Choose(QStringLiteral("logStartAction"));
      QVERIFY(offered.value(QStringLiteral("logStartAction")));
      QVERIFY(!offered.value(QStringLiteral("logStopAction")));
      QVERIFY(answer.seen);
    }
    QVERIFY(dialog->Log().IsOpen());
    QVERIFY(dialog->windowTitle().contains(QStringLiteral("로그: ") + QFileInfo(path).fileName()));
    QVERIFY(PageHasLine("*** 로그 저장 시작: " + path.toStdString() + " ***"));
    const std::string emitted("a\0b\x01\xFF\r\nqz9\r\n", 12);
    Emit(emitted, QStringLiteral("qz9"));
    Type(QStringLiteral("ver"));
    QVERIFY(PageShows(QStringLiteral("Quorvel simulated TA loader")));
    QVERIFY(PromptShows());
    const QMap<QString, bool> offered = Choose(QStringLiteral("logStopAction"));
    QVERIFY(!offered.value(QStringLiteral("logStartAction")));
    QVERIFY(offered.value(QStringLiteral("logStopAction")));
    QVERIFY(!dialog->Log().IsOpen());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Monitor Dialog"));
    QVERIFY(PageHasLine("*** 로그 저장 끝 ***"));
    Emit("after the end\r\n", QStringLiteral("after the end"));

    const QByteArray logged = FileBytes(path);
    // The marks hold what was typed; without them the log is what the adapter sent.
    QByteArray sent;
    QByteArray received;
    for (qsizetype at = 0; at < logged.size();) {
      const qsizetype mark = logged.indexOf("{TX:", at);
      received += logged.mid(at, mark < 0 ? -1 : mark - at);
      if (mark < 0) break;
      const qsizetype end = logged.indexOf('}', mark);
      QVERIFY2(end > mark, logged.constData());
      sent += logged.mid(mark + 4, end - mark - 4);
      at = end + 1;
    }
    QCOMPARE(sent, QByteArray("ver\\r"));
    QVERIFY(received.contains(QByteArray::fromStdString(emitted)));
    QVERIFY(received.contains("ver\r\nQuorvel simulated TA loader"));
    QVERIFY(!received.contains("after the end"));
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("ver\r"));
  }

  // The same rules as the command line's --log: a box, no log, nothing sent.
  void aLogThatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("the port itself") << "port";
    QTest::newRow("FIFO") << "fifo";
  }
  void aLogThatIsNoFileIsRefused() {
    QFETCH(QString, kind);
    Open();
    QString path = setup->RegistryDir() + QStringLiteral("-folder");
    if (kind == u"folder") QVERIFY(QDir().mkpath(path));
    if (kind == u"port") path = QString::fromStdString(setup->Adapter().SlavePath("COM1").string());
    if (kind == u"fifo") {
      path = setup->RegistryDir() + QStringLiteral("-log.fifo");
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    BoxRecorder boxes;
    QVERIFY(!dialog->StartLog(path));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text,
             QStringLiteral("로그 파일로 쓸 수 없습니다! (폴더나 FIFO, 장치입니다)"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(!dialog->Log().IsOpen());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Monitor Dialog"));
    QVERIFY(!Choose(QStringLiteral("none")).value(QStringLiteral("logStopAction")));
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string());
  }

  // A log that cannot be written (a full disk; here a file size limit) is said once in the
  // history, the title stops naming it, and the console goes on.
  void aFailedLogWriteIsSaidOnce() {
    Open();
    const QString path = setup->RegistryDir() + QStringLiteral("-limited.log");
    QVERIFY(dialog->StartLog(path));
    Emit(std::string(90, 'x') + "\r\n", QString(90, u'x').left(97));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(FileBytes(path).size()) + 10;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Type(QStringLiteral("ver"));
    const bool said = QTest::qWaitFor([&] { return !dialog->Log().IsOpen(); }, 5000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QVERIFY(said);
    const std::string note = "*** 로그를 쓸 수 없습니다: " + std::string(std::strerror(EFBIG)) +
                             " (로그 없이 계속합니다) ***";
    QTRY_VERIFY(PageHasLine(note));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Monitor Dialog"));
    Type(QStringLiteral("help"));
    QVERIFY(PageShows(QStringLiteral("help        this list")));
    Choose(QStringLiteral("logStopAction"));  // not offered: nothing more is said
    int notes = 0;
    for (std::size_t i = 0; i < dialog->Text().LineCount(); ++i)
      notes += dialog->Text().Line(i).find(Utf8ToCp949("로그")) != std::string_view::npos;
    QCOMPARE(notes, 2);  // the start and the failure
  }

  // 화면 지우기 empties the page; the history keeps its lines and the log goes on untouched.
  void clearingThePageKeepsTheHistoryAndTheLog() {
    Open();
    const QString path = setup->RegistryDir() + QStringLiteral("-clear.log");
    QVERIFY(dialog->StartLog(path));
    Type(QStringLiteral("help"));
    QVERIFY(PageShows(QStringLiteral("help        this list")));
    QVERIFY(PromptShows());
    const QByteArray before = FileBytes(path);
    const std::size_t held = dialog->Text().LineCount();
    QVERIFY(Choose(QStringLiteral("clearAction")).value(QStringLiteral("clearAction")));
    const CConsoleText& text = dialog->Text();
    for (int row = 0; row <= text.lastRow(); ++row) QVERIFY(text.Row(row).empty());
    QCOMPARE(text.caretRow(), 0);
    QVERIFY(text.LineCount() >= held);
    QVERIFY(PageText(text).contains(QStringLiteral("help        this list")));
    QCOMPARE(FileBytes(path), before);
    Press(dialog.get(), {"S-PgUp"});
    QVERIFY(text.ScrolledBack());
    Type(QStringLiteral("ver"));
    QVERIFY(PageShows(QStringLiteral("Quorvel simulated TA loader")));
    QCOMPARE(std::string(text.Row(0)), std::string("ver"));
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("help\rver\r"));
  }

  // The window opens at the page's size and may grow: more rows of the same history, the
  // columns as the opening set them, and the same bytes for the same keys.
  void aLargerWindowShowsMoreRows() {
    Open();
    QCOMPARE(dialog->View()->size(), QSize(780, 514));
    const int columns = dialog->Text().columns();
    const int rows = dialog->Text().lastRow() + 1;
    for (int i = 0; i < 3; ++i) Type(QStringLiteral("help"));
    QVERIFY(PageShows(QStringLiteral("help        this list")));
    QTRY_VERIFY(PageText(dialog->Text()).count(QStringLiteral("ISDN TA> ")) >= 3);
    QVERIFY(PromptShows());
    const QString before = PageText(dialog->Text());
    dialog->resize(dialog->width() + 200, dialog->height() + 10 * dialog->View()->lineHeight());
    QTRY_COMPARE(dialog->Text().lastRow() + 1, rows + 10);
    QCOMPARE(dialog->Text().columns(), columns);
    QCOMPARE(PageText(dialog->Text()), before);  // the history as it was
    QCOMPARE(dialog->Text().Row(dialog->Text().caretRow()), std::string_view("ISDN TA> "));
    setup->Adapter().ClearLog();
    Type(QStringLiteral("ver"));
    Press(dialog.get(), {"C-c", "Tab"});  // Tab stays the dialog's own, as before
    QVERIFY(PageShows(QStringLiteral("Quorvel simulated TA loader")));
    QTRY_COMPARE(setup->Adapter().RawBytes("COM1"), std::string("ver\r\x03"));
    dialog->resize(100, 100);  // never below the opening size
    QTRY_COMPARE(dialog->View()->size(), QSize(780, 514));
    QCOMPARE(dialog->Text().lastRow() + 1, rows);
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
    QCOMPARE(answer.title, QStringLiteral("펌웨어 이미지 선택"));
    QCOMPARE(answer.filters, QStringList({QStringLiteral("펌웨어 이미지 (*.bin)"),
                                          QStringLiteral("모든 파일 (*)")}));
    QCOMPARE(dialog->LastTransfer().outcome, TransferOutcome::Done);
    QCOMPARE(dialog->Monitor().Link().ReceiveModeValue(), kModeConsole);
    QVERIFY(setup->Adapter().WaitForFirmware(std::chrono::seconds(5)));
    const sim::FirmwareReceipt receipt = setup->Adapter().Firmware().back();
    QVERIFY(receipt.complete);
    QVERIFY(receipt.image == image.toStdString());
    QCOMPARE(receipt.endMarker, command == u"download");
    QVERIFY(PageShows(QStringLiteral("Firmware received, %1 bytes").arg(size)));
    const int blocks = size / 4000 + 1;
    QVERIFY(PageShows(QStringLiteral("다운로드를 마쳤습니다: %1 / %1 블록, ").arg(blocks)));
    QVERIFY(dialog->View()->CaretShown());
  }

  // Esc or the close box during a transfer asks first; Yes stops it after the block in
  // flight, the history says how far it came, and the console stays open and usable.
  // No asks nothing more: the transfer goes on to its end. Keys meanwhile go nowhere.
  void stoppingATransfer_data() {
    QTest::addColumn<bool>("byCloseBox");
    QTest::addColumn<bool>("stop");
    QTest::newRow("Esc, Yes") << false << true;
    QTest::newRow("close box, Yes") << true << true;
    QTest::newRow("Esc, No") << false << false;
  }
  void stoppingATransfer() {
    QFETCH(bool, byCloseBox);
    QFETCH(bool, stop);
    sim::Options options = AdapterOn("COM1");
    options.ackDelay = std::chrono::milliseconds(60);
    options.loaderTimeout = std::chrono::milliseconds(400);
    Open(options);
    constexpr int kBlocks = 12;
    const QByteArray image = RandomImage(kBlocks * 4000 - 1);
    FileDialogAnswer answer(WriteImage(image));
    BoxRecorder boxes({stop ? QMessageBox::Yes : QMessageBox::No});
    QSignalSpy ended(dialog.get(), &CMonitorDlg::transferEnded);
    constexpr std::size_t kCommand = sizeof "download\r" - 1;
    constexpr std::size_t kBlockOnWire = 2 + 4000 + 1;
    QTimer midway;
    connect(&midway, &QTimer::timeout, this, [&] {
      if (!dialog->Transferring() ||
          setup->Adapter().RawBytes("COM1").size() < kCommand + 2 * kBlockOnWire)
        return;
      midway.stop();
      QTest::keyClick(dialog.get(), Qt::Key_A);  // dropped, not sent
      if (byCloseBox) {
        dialog->close();
      } else {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
      }
    });
    midway.start(5);
    Type(QStringLiteral("download"));
    QVERIFY(ended.wait(30000));
    QVERIFY(dialog->isVisible());
    QCOMPARE(boxes.boxes.size(), 1);  // the question; no "Downloading Error!!!"
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("다운로드를 멈출까요?"));
    QCOMPARE(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    const TransferReport report = dialog->LastTransfer();
    if (!stop) {
      QCOMPARE(report.outcome, TransferOutcome::Done);
      QVERIFY(PageShows(QStringLiteral("Firmware received, %1 bytes").arg(image.size())));
      return;
    }
    QCOMPARE(report.outcome, TransferOutcome::Stopped);
    QVERIFY(report.blocksAcknowledged >= 2 && report.blocksAcknowledged < kBlocks);
    QVERIFY(PageShows(QStringLiteral("다운로드를 멈췄습니다: %1 / %2 블록, %3 / %4 바이트, ")
                          .arg(report.blocksAcknowledged)
                          .arg(kBlocks)
                          .arg(QString::fromStdString(GroupedDigits(report.bytesAcknowledged)))
                          .arg(QString::fromStdString(GroupedDigits(image.size())))));
    // Whole blocks only, and the adapter's loader gives up on its own.
    QVERIFY(PageShows(QStringLiteral("timeout error")));
    QCOMPARE(setup->Adapter().RawBytes("COM1").size(),
             kCommand + report.blocksAcknowledged * kBlockOnWire);
    setup->Adapter().ClearLog();
    Type(QStringLiteral("ver"));
    QVERIFY(PageShows(QStringLiteral("Quorvel simulated TA loader 1")));
    QCOMPARE(setup->Adapter().RawBytes("COM1"), std::string("ver\r"));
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
    // A file dialog after the one answered would be a second request.
    FileDialogAnswer answer(WriteImage(image));
    int laterDialogs = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!answer.seen || chooser == nullptr || !chooser->isVisible() ||
          chooser->property("answered").toBool() || chooser->property("counted").toBool())
        return;
      chooser->setProperty("counted", true);
      ++laterDialogs;
      chooser->reject();
    });
    counter.start(10);
    QSignalSpy ended(dialog.get(), &CMonitorDlg::transferEnded);
    Type(QStringLiteral("c_download"));
    QVERIFY(ended.wait(10000));
    QVERIFY(PageShows(QStringLiteral("Firmware received, 100 bytes")));
    QTest::qWait(300);
    QVERIFY(answer.seen);
    QCOMPARE(laterDialogs, 0);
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
    // The history says which block failed and what the adapter said instead (its loader
    // also gave up meanwhile).
    QVERIFY(PageShows(QStringLiteral("1번째 블록에 응답이 없습니다 (어댑터: \"ACK timeout error")));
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
