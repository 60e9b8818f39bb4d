// SPDX-License-Identifier: MIT
// The telephone settings window and its two port pages, in-process against the simulated
// adapter on COM1; what is sent is checked byte for byte from the adapter's log.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

#include "phone/core/phone_help_texts.h"
#include "phone/number_list.h"
#include "phone/phone_page.h"
#include "phone/phone_setup_dlg.h"
#include "ui/up_down_button.h"
#include "phone_test_support.h"
#include "tests/support/phone_help_texts_expected.h"
#include "ui/tool_tip_text.h"
#include "settings/port_settings.h"

namespace {

using C = PageControl;

// `text` with `line` (a whole "KEY=value\r\n" line) put in place of the line with the same key.
std::string WithLine(std::string text, const std::string& line) {
  // The key keeps its '=' so that a shorter key cannot match a longer one with the same start: for
  // the line "AT#P=2\r\n" the key is "AT#P=", which is not found inside "AT#PA=1\r\n". Only the
  // first occurrence is replaced.
  const std::string key = line.substr(0, line.find('=') + 1);
  const std::size_t at = text.find(key);
  // An absent key is not added quietly: the marker appended to the text makes the later byte
  // comparison fail and names the key in the difference.
  if (at == std::string::npos) return text + "<missing " + key + ">";
  // Replaces from the key to just past its "\n", so the old "\r\n" goes with it; in
  // "AT#OA=1\r\nAT#EODA=0\r\n" the line "AT#OA=0\r\n" gives at 0 and end 9, and the result is
  // "AT#OA=0\r\nAT#EODA=0\r\n".
  const std::size_t end = text.find('\n', at) + 1;
  return text.replace(at, end - at, line);
}

// Reads a check state through the window's button lookup. Enabled below uses Control, which
// returns any widget, so it also works on group boxes, edits and lists.
bool Checked(PhoneWindowSetup& w, int port, C control) {
  return w.Button(port, control)->isChecked();
}
bool Enabled(PhoneWindowSetup& w, int port, C control) {
  return w.Control(port, control)->isEnabled();
}

// Clicks through a real mouse event, so the widget's own handling runs as it would for a user:
// toggling, exclusions and enabling of other controls.
void Click(PhoneWindowSetup& w, int port, C control) {
  QAbstractButton* button = w.Button(port, control);
  // A hidden or disabled button would take the click without effect; this check turns that into a
  // failure. Inside this void helper, QVERIFY returns only from the helper, and the failure is
  // still recorded for the test.
  QVERIFY(button->isVisible() && button->isEnabled());
  // On the mark of a check box or radio button; anywhere on a push button.
  const QPoint at =
      button->isCheckable() ? QPoint(8, button->height() / 2) : button->rect().center();
  // For check boxes and radio buttons, x = 8 lands near the left edge where the mark is drawn
  // rather than on the label; push buttons are clicked in the middle.
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Ports are numbered from 1 and tabs from 0: port 2 selects index 1.
void ShowTab(PhoneWindowSetup& w, int port) { w.Window().Tabs()->setCurrentIndex(port - 1); }

// The comparison uses ToolTipPlainText's result, not the raw tool tip string.
QString PlainToolTip(const QWidget* widget) { return ToolTipPlainText(widget->toolTip()); }

}  // namespace

// Each test builds a PhoneWindowSetup and runs its checks inside OpenAndRun while the window is
// open. TakeSent returns the bytes sent since its last call, so taking them just before an action
// leaves only that action's bytes for the comparison.
class PhoneSetupTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheRequestedTabAndReadsTwice();
  void closeBoxWritesNothingAndReopeningReadsAnew();
  void noPortShowsTheMessageOncePerPage();
  void unreadableAdapterClosesTheWindow();
  void layoutTextsAndHelp();
  void speedDialAndDialingMethod();
  void serviceExclusions();
  void priorityAndLawAcrossPages();
  void valuesNoButtonNamesMarkNone();
  void waitTimeAndDigitsOnly();
  void numberFieldsRefuseWhatPassesTheirLimit_data();
  void numberFieldsRefuseWhatPassesTheirLimit();
  void waitIsReadAnewWhenTheReadOutLacksIt();
  void listEditing();
  void applyOnPort2WritesPort2ThenPort1();
  void adapterErrorIsShownByThePageAndTheWriteGoesOn();
  void applySaysBothPortsWereWritten_data();
  void applySaysBothPortsWereWritten();
  void okWritesBothAndCloses();
  void enterOnPort2PressesItsOk();
  void escapeIsCancel();
  void cancelledEditsNeverReachALaterWrite_data();
  void cancelledEditsNeverReachALaterWrite();
  void cancelAfterApplyKeepsWhatWasWritten();
};

// Opened on port 2: checks the tab in view, where the first focus lands, and switching tabs with
// the mouse.
void PhoneSetupTest::opensOnTheRequestedTabAndReadsTwice() {
  PhoneWindowSetup w;
  w.OpenAndRun(2, [&] {
    QVERIFY(w.Window().isVisible());
    QCOMPARE(w.Window().windowTitle(), QStringLiteral("전화 설정"));
    QCOMPARE(w.Window().Tabs()->count(), 2);
    QCOMPARE(w.Window().Tabs()->tabText(0), QStringLiteral("PHONE 1"));
    QCOMPARE(w.Window().Tabs()->tabText(1), QStringLiteral("PHONE 2"));
    QCOMPARE(w.Window().Tabs()->currentIndex(), 1);
    QVERIFY(w.Page(2).isVisible());
    QVERIFY(!w.Page(1).isVisible());
    // The focus on the first setting, not on a button; Enter there presses the OK in view.
    QCOMPARE(w.Window().focusWidget(), w.Control(2, C::ListChoice));
    // ...and that focus is drawn from the start, as after a Tab.
    w.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Window()));
    // With this attribute set, the focus frame is drawn as it is after keyboard navigation, not
    // only after a click.
    QVERIFY(w.Window().testAttribute(Qt::WA_KeyboardFocusChange));
    // Clicking "PHONE 1" shows port 1's page and hides the other.
    QTabBar* bar = w.Window().Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(w.Page(1).isVisible());
    QVERIFY(!w.Page(2).isVisible());
  });
  // Both pages read, port 1 first; each read-out is one command.
  QCOMPARE(w.TakeSent(), std::string(kReadOut) + kReadOut);
  // Opening and closing without pressing a button stores nothing and shows no box.
  QCOMPARE(w.Adapter().StoreCount(), 0);
  QVERIFY(w.boxes.boxes.isEmpty());

  // A second opening on port 1 reads both pages again, adding two more read-outs.
  w.OpenAndRun(1, [&] {
    QCOMPARE(w.Window().Tabs()->currentIndex(), 0);
    QVERIFY(w.Page(1).isVisible());
  });
  QCOMPARE(w.TakeSent(), std::string(kReadOut) + kReadOut);
}

void PhoneSetupTest::closeBoxWritesNothingAndReopeningReadsAnew() {
  PhoneWindowSetup w;
  // The multiple number is preset in the adapter, so the field and its switch show it. The edits
  // made below are dropped by the close box.
  w.Adapter().SetSetting("AT#ZA", "5551234");
  w.OpenAndRun(1, [&] {
    QCOMPARE(w.Edit(1, C::MultipleNumber)->text(), QStringLiteral("5551234"));
    QVERIFY(Checked(w, 1, C::MultipleNumberSwitch));
    Click(w, 1, C::CallPickup);
    QTest::keyClicks(w.Edit(1, C::MultipleNumber), "99");
    w.Window().close();  // the close box
    QVERIFY(!w.Window().isVisible());
  });
  QCOMPARE(w.TakeSent(), std::string(kReadOut) + kReadOut);
  // The adapter changed meanwhile: the next opening shows what it holds now.
  w.Adapter().SetSetting("AT#ZA", "777");
  // Reopening shows the adapter's new value and no call pickup mark, so the page keeps nothing
  // from the window that was closed.
  w.OpenAndRun(1, [&] {
    QCOMPARE(w.Edit(1, C::MultipleNumber)->text(), QStringLiteral("777"));
    QVERIFY(!Checked(w, 1, C::CallPickup));
  });
  QCOMPARE(w.Adapter().StoreCount(), 0);
}

void PhoneSetupTest::noPortShowsTheMessageOncePerPage() {
  PhoneWindowSetup w;
  // With currentPort 0 the window never appears and the lambda never runs. Each of the two pages
  // shows the port message once, and nothing is sent.
  w.state.currentPort = 0;
  bool shown = false;
  w.OpenAndRun(1, [&] { shown = true; });
  QVERIFY(!shown);
  QCOMPARE(w.boxes.boxes.size(), 2);
  for (const RecordedBox& box : w.boxes.boxes) {
    QCOMPARE(box.caption, QStringLiteral("Quorvel Program"));
    QCOMPARE(box.text, QStringLiteral("포트가 이미 열려 있거나 올바르지 않습니다."));
    QCOMPARE(box.icon, QMessageBox::Warning);
  }
  QCOMPARE(w.TakeSent(), std::string());
}

void PhoneSetupTest::unreadableAdapterClosesTheWindow() {
  sim::Options options = AdapterOn("COM1");
  // Every read-out then fails its checksum. The window is never shown, so the lambda never runs.
  options.wrongChecksum = true;
  PhoneWindowSetup w(options);
  bool shown = false;
  w.OpenAndRun(2, [&] { shown = true; });
  QVERIFY(!shown);
  // Each page tries three read-outs, port 1 first, and says so once.
  std::string threeReads;
  // Three copies of kReadOut per page, six read-outs in all.
  for (int i = 0; i < 3; ++i) threeReads += kReadOut;
  QCOMPARE(w.TakeSent(), threeReads + threeReads);
  QCOMPARE(w.boxes.boxes.size(), 2);
  for (const RecordedBox& box : w.boxes.boxes)
    QCOMPARE(box.text, QStringLiteral("Reading TA DATA Error!!!"));
  QCOMPARE(w.Adapter().StoreCount(), 0);
}

// The loop covers both ports because each page has its own buttons, list choice, speed-dial list,
// group titles and help texts.
void PhoneSetupTest::layoutTextsAndHelp() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    for (int port : {1, 2}) {
      CPhonePage& page = w.Page(port);
      auto* ok = qobject_cast<QPushButton*>(w.Control(port, C::Ok));
      QCOMPARE(ok->text(), QStringLiteral("확인"));
      // The OK in view is the default button.
      QCOMPARE(ok->isDefault(), port == 1);
      QCOMPARE(w.Button(port, C::Apply)->text(), QStringLiteral("적용"));
      QCOMPARE(w.Button(port, C::Cancel)->text(), QStringLiteral("취소"));
      auto* choice = qobject_cast<QComboBox*>(w.Control(port, C::ListChoice));
      QCOMPARE(choice->count(), 2);
      QCOMPARE(choice->itemText(0), QStringLiteral("단축 다이얼 설정"));
      QCOMPARE(choice->itemText(1), QStringLiteral("선택 착신 설정"));
      // The speed-dial list has ten rows headed 00 to 09, and an empty row reads "Empty!".
      CNumberList* list = page.List(NumberListId::SpeedDial);
      QCOMPARE(list->rowCount(), 10);
      QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("전화 번호"));
      QCOMPARE(list->verticalHeaderItem(0)->text(), QStringLiteral("00"));
      QCOMPARE(list->verticalHeaderItem(9)->text(), QStringLiteral("09"));
      QCOMPARE(list->columnWidth(0), 185);
      QCOMPARE(list->RowText(4), QStringLiteral("Empty!"));
      for (const char* title :
           {"PCM Mode", "Dialing 방식", "End of Dial Time", "자체 부가 서비스 설정",
            "자체 착신전환", "전화국 부가 서비스 설정"}) {
        bool found = false;
        for (const QGroupBox* box : page.findChildren<QGroupBox*>())
          found = found || box->title() == QString::fromUtf8(title);
        QVERIFY2(found, title);
      }
      // Every help text, word for word, wrapped and shown for 30 s.
      for (const ExpectedHelpText& help : kExpectedHelpTexts) {
        QWidget* control = w.Control(port, static_cast<PageControl>(help.control));
        QVERIFY(control);
        QString expected = QString::fromUtf8(help.text);
        // The expected texts keep "\r\n" line ends while the tool tip has "\n", so both are
        // brought to the same form before comparing.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(PlainToolTip(control), expected);
        QCOMPARE(control->toolTipDuration(), 30000);
      }
    }
    // The busy-only option names the other telephone: port 1's page refers to phone 2, and port
    // 2's page refers to phone 1.
    QCOMPARE(w.Button(1, C::OnlyWhenOtherBusy)->text(), QStringLiteral("전화2가 통화중일 때만"));
    QCOMPARE(w.Button(2, C::OnlyWhenOtherBusy)->text(), QStringLiteral("전화1이 통화중일 때만"));
    QCOMPARE(PlainToolTip(w.Control(1, C::ALaw)), QStringLiteral("유럽 음성 코딩 방식"));
    // The factory settings: Overlap, so End of Dial Time is off; no forwarding number.
    QVERIFY(Checked(w, 1, C::Overlap));
    QVERIFY(!Enabled(w, 1, C::EndOfDialGroup));
    QVERIFY(!Enabled(w, 1, C::ForwardWait));
    QVERIFY(!Enabled(w, 1, C::ForwardWaitSpin));
    // The speed-dial list stays disabled while its switch is off. The selective list is hidden
    // while the combo shows the speed-dial list.
    QVERIFY(!Enabled(w, 1, C::SpeedDialList));
    QVERIFY(!w.Control(1, C::SelectiveList)->isVisible());
  });
}

void PhoneSetupTest::speedDialAndDialingMethod() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    w.TakeSent();
    // Turning speed dial on forces Enbloc dialling and enables End of Dial Time and the list.
    // Choosing 9 there is then written as AT#EODA=2.
    Click(w, 1, C::SpeedDialSwitch);
    QVERIFY(Checked(w, 1, C::Enbloc));
    QVERIFY(!Checked(w, 1, C::Overlap));
    QVERIFY(Enabled(w, 1, C::EndOfDialGroup));
    QVERIFY(Enabled(w, 1, C::EndOfDial9));
    QVERIFY(Enabled(w, 1, C::SpeedDialList));
    Click(w, 1, C::EndOfDial9);
    Click(w, 1, C::Apply);
    // Port 1's write differs from the factory write in three lines only: dialling method 0, speed
    // dial 1 and end of dial 2. Port 2 goes out as factory.
    std::string expected = FactoryWrite('A', 0);
    for (const char* line : {"AT#OA=0\r\n", "AT&ZA=1\r\n", "AT#EODA=2\r\n"})
      expected = WithLine(expected, line);
    QCOMPARE(w.TakeSent(), expected + FactoryWrite('B', 0));

    // Clicking Overlap undoes the change: speed dial switches off, and the list and End of Dial
    // Time are disabled again.
    Click(w, 1, C::Overlap);
    QVERIFY(!Checked(w, 1, C::SpeedDialSwitch));
    QVERIFY(!Checked(w, 1, C::Enbloc));
    QVERIFY(!Enabled(w, 1, C::SpeedDialList));
    QVERIFY(!Enabled(w, 1, C::EndOfDialGroup));
    QVERIFY(!Enabled(w, 1, C::EndOfDial5));
    QVERIFY(w.Window().isVisible());  // Apply leaves it open
  });
}

void PhoneSetupTest::serviceExclusions() {
  PhoneWindowSetup w;
  // Four settings are preset so that the page opens with InternalTransfer, CallWaiting and
  // OnlyWhenOtherBusy checked, and OnlyWhenOtherBusy enabled.
  for (const char* key : {"AT#SCA", "AT#YA", "AT#TA"}) w.Adapter().SetSetting(key, "1");
  w.Adapter().SetSetting("AT#AA", "2");
  w.OpenAndRun(1, [&] {
    QVERIFY(Checked(w, 1, C::InternalTransfer));
    QVERIFY(Checked(w, 1, C::CallWaiting));
    QVERIFY(Checked(w, 1, C::OnlyWhenOtherBusy));
    QVERIFY(Enabled(w, 1, C::OnlyWhenOtherBusy));
    // OwnThreeParty excludes InternalTransfer, ThreeParty and CallTransfer, so clicking it clears
    // all three.
    Click(w, 1, C::OwnThreeParty);
    QVERIFY(!Checked(w, 1, C::InternalTransfer));
    QVERIFY(!Checked(w, 1, C::ThreeParty));
    QVERIFY(!Checked(w, 1, C::CallTransfer));
    QVERIFY(Checked(w, 1, C::OwnThreeParty));
    // OwnCallWaiting clears CallWaiting, and OnlyWhenOtherBusy becomes disabled with it.
    Click(w, 1, C::OwnCallWaiting);
    QVERIFY(!Checked(w, 1, C::CallWaiting));
    QVERIFY(!Enabled(w, 1, C::OnlyWhenOtherBusy));
    w.TakeSent();
    Click(w, 1, C::Ok);
  });
  // The expected port 1 write is factory except IYA=1, CA=1 and AA=0. The three services preset to
  // 1 therefore go out at their factory values once the clicks have cleared them.
  std::string expected = FactoryWrite('A', 0);
  for (const char* line : {"AT#IYA=1\r\n", "AT#CA=1\r\n", "AT#AA=0\r\n"})
    expected = WithLine(expected, line);
  QCOMPARE(w.TakeSent(), expected + FactoryWrite('B', 0));
}

void PhoneSetupTest::priorityAndLawAcrossPages() {
  PhoneWindowSetup w;
  // Port 1 starts with the priority ring. Setting it on port 2 clears it on port 1, so at most one
  // port holds it.
  w.Adapter().SetSetting("AT#PA", "1");
  w.OpenAndRun(2, [&] {
    QVERIFY(Checked(w, 1, C::PriorityRing));
    Click(w, 2, C::PriorityRing);
    QVERIFY(Checked(w, 2, C::PriorityRing));
    QVERIFY(!Checked(w, 1, C::PriorityRing));
    // U_LAW chosen on port 2's page shows on port 1's too.
    Click(w, 2, C::ULaw);
    QVERIFY(Checked(w, 1, C::ULaw));
    QVERIFY(!Checked(w, 1, C::ALaw));
    QVERIFY(!Checked(w, 2, C::ALaw));
    // PcmLaw reports the law both pages share: 1 after U_LAW and 0 after A_LAW.
    QCOMPARE(w.Window().PcmLaw(), 1);
    w.TakeSent();
    Click(w, 2, C::Apply);
    // Apply on port 2 writes port 2 first. Both factory writes take 1 here, where the law is
    // U_LAW, and port 2 carries the priority ring line.
    QCOMPARE(w.TakeSent(), WithLine(FactoryWrite('B', 1), "AT#PB=1\r\n") + FactoryWrite('A', 1));
    // And back from port 1's page.
    ShowTab(w, 1);
    Click(w, 1, C::ALaw);
    QVERIFY(Checked(w, 2, C::ALaw));
    QCOMPARE(w.Window().PcmLaw(), 0);
  });
  // After the window closes, the adapter holds what Apply wrote: PA 0 and law 1. The later A_LAW
  // click was never written.
  QCOMPARE(w.Adapter().Setting("AT#PA"), std::optional<std::string>("0"));
  QCOMPARE(w.Adapter().Setting("AT#P"), std::optional<std::string>("1"));
}

// A law or dialling method the buttons do not name is shown as none marked, and written
// back as read; a click then marks one again and the arrows move within the group.
void PhoneSetupTest::valuesNoButtonNamesMarkNone() {
  PhoneWindowSetup w;
  // Law 2 and dialling method 2 are values that no radio button names.
  w.Adapter().SetSetting("AT#P", "2");
  w.Adapter().SetSetting("AT#OA", "2");
  w.OpenAndRun(1, [&] {
    for (C control : {C::ALaw, C::ULaw, C::Enbloc, C::Overlap})
      QVERIFY2(!Checked(w, 1, control), qPrintable(QString::number(int(control))));
    QVERIFY(!Checked(w, 2, C::ALaw) && !Checked(w, 2, C::ULaw));
    // Port 2's dialling method was not changed, so it still shows the factory Overlap.
    QVERIFY(Checked(w, 2, C::Overlap));
    w.TakeSent();
    Click(w, 1, C::Apply);
    const std::string sent = w.TakeSent();
    // The unnamed values are written back as read, not replaced by a button's value.
    QVERIFY(sent.find("AT#OA=2\r\n") != std::string::npos);
    QVERIFY(sent.find("AT#P=2\r\n") != std::string::npos);

    Click(w, 1, C::ALaw);
    QVERIFY(Checked(w, 1, C::ALaw) && Checked(w, 2, C::ALaw));
    w.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Window()));
    // The focus is set with a Tab reason, as keyboard navigation would set it. Right then moves
    // the mark from A_LAW to U_LAW within the group, and the shared law follows.
    w.Button(1, C::ALaw)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Button(1, C::ALaw), Qt::Key_Right);
    QVERIFY(Checked(w, 1, C::ULaw) && !Checked(w, 1, C::ALaw));
    QCOMPARE(w.Window().PcmLaw(), 1);
  });
}

void PhoneSetupTest::waitTimeAndDigitsOnly() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    QLineEdit* number = w.Edit(1, C::ForwardNumber);
    QLineEdit* wait = w.Edit(1, C::ForwardWait);
    auto* spin = qobject_cast<CUpDownButton*>(w.Control(1, C::ForwardWaitSpin));
    // Letters, the hyphen and the space are dropped as they are typed: "01a0-12 34x" leaves
    // 0101234.
    QTest::keyClicks(number, "01a0-12 34x");
    QCOMPARE(number->text(), QStringLiteral("0101234"));
    QVERIFY(wait->isEnabled());
    QVERIFY(spin->isEnabled());
    wait->clear();
    // The wait is capped at 30: typing 4 then 5 makes 45, which shows as 30, and the spin moves
    // with it.
    QTest::keyClicks(wait, "45");
    QCOMPARE(wait->text(), QStringLiteral("30"));
    QCOMPARE(spin->position(), 30);
    // Two backspaces empty the field; then 7 is kept and q is dropped.
    QTest::keyClick(wait, Qt::Key_Backspace);
    QTest::keyClick(wait, Qt::Key_Backspace);
    QTest::keyClicks(wait, "7q");
    QCOMPARE(wait->text(), QStringLiteral("7"));
    QCOMPARE(spin->position(), 7);
    // Stepping the spin changes the edit and leaves the focus in it, so Down in the edit steps
    // back to 7.
    spin->stepBy(1);
    QCOMPARE(wait->text(), QStringLiteral("8"));
    QCOMPARE(w.Window().focusWidget(), wait);
    QTest::keyClick(wait, Qt::Key_Down);
    QCOMPARE(wait->text(), QStringLiteral("7"));
    // Letters stay out of the numbers, typed or pasted.
    Click(w, 1, C::MultipleNumberSwitch);
    QTest::keyClicks(w.Edit(1, C::MultipleNumber), "55a5");
    QCOMPARE(w.Edit(1, C::MultipleNumber)->text(), QStringLiteral("555"));
    Click(w, 1, C::SubNumberSwitch);
    QTest::keyClicks(w.Edit(1, C::SubNumber), "1b23456");
    // The sub-number holds four digits: of 1 to 6, typed around the dropped b, only 1234 fit, and
    // 5 and 6 are refused.
    QCOMPARE(w.Edit(1, C::SubNumber)->text(), QStringLiteral("1234"));
    // A pasted number keeps its digits, also where the field holds fewer than it brings.
    w.Edit(1, C::MultipleNumber)->selectAll();
    w.Edit(1, C::MultipleNumber)->insert(QStringLiteral("010-1234-5678"));  // as a paste does
    QCOMPARE(w.Edit(1, C::MultipleNumber)->text(), QStringLiteral("01012345678"));
    w.Edit(1, C::MultipleNumber)->selectAll();
    w.Edit(1, C::MultipleNumber)->insert(QStringLiteral("5z5 5"));
    // "5z5 5" keeps its three digits, 555.
    QCOMPARE(w.Edit(1, C::MultipleNumber)->text(), QStringLiteral("555"));
    // Pasted into the middle, the caret stays right after the pasted digits.
    w.Edit(1, C::MultipleNumber)->setCursorPosition(1);
    w.Edit(1, C::MultipleNumber)->insert(QStringLiteral("1-2"));
    QCOMPARE(w.Edit(1, C::MultipleNumber)->text(), QStringLiteral("51255"));
    // Worked example: "555" with the caret at 1 and "1-2" pasted becomes 5 + 12 + 55 = 51255, with
    // the caret at 1 + 2 = 3.
    QCOMPARE(w.Edit(1, C::MultipleNumber)->cursorPosition(), 3);
    w.Edit(1, C::MultipleNumber)->selectAll();
    w.Edit(1, C::MultipleNumber)->insert(QStringLiteral("555"));
    w.Edit(1, C::SubNumber)->selectAll();
    w.Edit(1, C::SubNumber)->insert(QStringLiteral("02 123 4567"));  // more digits than it holds
    // A paste of nine digits into the four-digit field is refused whole, so the field keeps 1234.
    QCOMPARE(w.Edit(1, C::SubNumber)->text(), QStringLiteral("1234"));
    w.Edit(1, C::SubNumber)->selectAll();
    w.Edit(1, C::SubNumber)->insert(QStringLiteral("1-2 3x4"));
    QCOMPARE(w.Edit(1, C::SubNumber)->text(), QStringLiteral("1234"));
    w.TakeSent();
    Click(w, 1, C::Apply);
    // Port 1's write carries the four edited fields; port 2 goes out as factory.
    std::string expected = FactoryWrite('A', 0);
    for (const char* line :
         {"AT#ICFA=0101234\r\n", "AT#ICFNA=7\r\n", "AT#ZA=555\r\n", "AT#HA=1234\r\n"})
      expected = WithLine(expected, line);
    QCOMPARE(w.TakeSent(), expected + FactoryWrite('B', 0));

    // Without a forwarding number the wait is disabled, and still sent.
    number->selectAll();
    QTest::keyClick(number, Qt::Key_Delete);
    QVERIFY(!wait->isEnabled());
    QVERIFY(!spin->isEnabled());
    Click(w, 1, C::Apply);
    // The wait line still carries 7, right after the emptied forwarding number.
    QVERIFY(w.TakeSent().starts_with("AT#ICFA=\r\nAT#ICFNA=7\r\n"));
  });
}

void PhoneSetupTest::numberFieldsRefuseWhatPassesTheirLimit_data() {
  // Each row gives the field, its digit limit, a paste with separators that fits, and the digits
  // that paste leaves.
  QTest::addColumn<int>("field");
  QTest::addColumn<int>("limit");
  QTest::addColumn<QString>("pasteWithin");
  QTest::addColumn<QString>("pastedDigits");
  QTest::newRow("forwarding number") << int(C::ForwardNumber) << 31 << "010-1234-5678"
                                     << "01012345678";
  // The wait's limit is two digits; "2 9" gives 29, which stays below the cap of 30.
  QTest::newRow("wait time") << int(C::ForwardWait) << 2 << "2 9"
                             << "29";
  QTest::newRow("multiple number") << int(C::MultipleNumber) << 31 << "010-1234-5678"
                                   << "01012345678";
  QTest::newRow("sub-number") << int(C::SubNumber) << 4 << "1-2 3x4"
                              << "1234";
}

// A digit or a paste that would pass a field's limit changes nothing: cutting the text
// instead would silently change digits the user never touched.
void PhoneSetupTest::numberFieldsRefuseWhatPassesTheirLimit() {
  QFETCH(int, field);
  QFETCH(int, limit);
  QFETCH(QString, pasteWithin);
  QFETCH(QString, pastedDigits);
  // The field travels through the data table as an int and is cast back to the enum here.
  const C control = C(field);
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    // Each field is enabled first: the wait needs a forwarding number, and the other two need
    // their switches.
    if (control == C::ForwardWait) QTest::keyClicks(w.Edit(1, C::ForwardNumber), "0101234");
    if (control == C::MultipleNumber) Click(w, 1, C::MultipleNumberSwitch);
    if (control == C::SubNumber) Click(w, 1, C::SubNumberSwitch);
    QLineEdit* edit = w.Edit(1, control);
    QVERIFY(edit->isEnabled());
    edit->clear();
    const QString full =
        limit == 2 ? QStringLiteral("15") : QStringLiteral("1234567890").repeated(4).left(limit);
    // Each of the next four edits would pass the limit: one digit added at the end, one at the
    // start, two pasted at position 1, and limit + 1 digits pasted over everything.
    QTest::keyClicks(edit, full + "7");
    QCOMPARE(edit->text(), full);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "5");
    QCOMPARE(edit->text(), full);
    edit->setCursorPosition(1);
    edit->insert(QStringLiteral("0-1"));  // as a paste does
    QCOMPARE(edit->text(), full);
    edit->selectAll();
    edit->insert(full + "9");
    QCOMPARE(edit->text(), full);
    // A paste within the limit keeps its digits, separators or not.
    edit->selectAll();
    edit->insert(pasteWithin);
    QCOMPARE(edit->text(), pastedDigits);
  });
}

// An older adapter leaves the wait out of its read-out: the page must not keep the wait
// of an earlier opening, which the next write would send as if read.
void PhoneSetupTest::waitIsReadAnewWhenTheReadOutLacksIt() {
  PhoneWindowSetup w;
  // The first opening reads a wait of 7 alongside a forwarding number.
  w.Adapter().SetSetting("AT#ICFA", "0101234");
  w.Adapter().SetSetting("AT#ICFNA", "7");
  w.OpenAndRun(1, [&] {
    QCOMPARE(w.Edit(1, C::ForwardWait)->text(), QStringLiteral("7"));
    QCOMPARE(w.Page(1).Model().Record().forwardWait, 7);
  });
  sim::Options options = w.Adapter().CurrentOptions();
  // The read-out now leaves the wait out. The page shows 0 rather than the 7 from the last
  // opening, and Apply sends 0.
  options.omittedFromReadOut = {"AT#ICFNA"};
  w.Adapter().SetOptions(options);
  w.OpenAndRun(1, [&] {
    QCOMPARE(w.Page(1).Model().Record().forwardWait, 0);
    QCOMPARE(w.Edit(1, C::ForwardWait)->text(), QStringLiteral("0"));
    QCOMPARE(qobject_cast<CUpDownButton*>(w.Control(1, C::ForwardWaitSpin))->position(), 0);
    w.TakeSent();
    Click(w, 1, C::Apply);
    QVERIFY(w.TakeSent().starts_with("AT#ICFA=0101234\r\nAT#ICFNA=0\r\n"));
  });
}

void PhoneSetupTest::listEditing() {
  PhoneWindowSetup w;
  // Row 2 holds a number, speed dial is on and dialling is Enbloc, so the list opens enabled.
  w.Adapter().SetSetting("AT%AA2", "0217770000");
  w.Adapter().SetSetting("AT&ZA", "1");
  w.Adapter().SetSetting("AT#OA", "0");
  // Thirty-one digits, the most a row keeps: the 33 digits offered below are held to these, and
  // the 'a' is dropped.
  const QString longNumber = QStringLiteral("1234567890123456789012345678901");
  w.OpenAndRun(1, [&] {
    CNumberList* list = w.Page(1).List(NumberListId::SpeedDial);
    QVERIFY(list->isEnabled());
    QCOMPARE(list->RowText(2), QStringLiteral("0217770000"));
    // A click edits the clicked row; emptied, it shows "Empty!".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    QVERIFY(list->Editor());
    QCOMPARE(list->Editor()->text(), QStringLiteral("0217770000"));
    list->Editor()->selectAll();
    QTest::keyClick(list->Editor(), Qt::Key_Delete);
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    QTRY_COMPARE(list->RowText(2), QStringLiteral("Empty!"));
    // A digit key on a selected row starts editing with that digit; letters are dropped.
    list->setFocus();
    list->selectRow(5);
    QTest::keyClick(list, Qt::Key_1);
    QVERIFY(list->Editor());
    QCOMPARE(list->Editor()->text(), QStringLiteral("1"));
    QTest::keyClicks(list->Editor(), "a" + longNumber.mid(1) + "99");  // 33 digits offered
    QCOMPARE(list->Editor()->text(), longNumber);
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    QTRY_COMPARE(list->RowText(5), longNumber);
    // A stray digit then Esc leaves the stored number as it was; the window stays open.
    list->selectRow(5);
    QTest::keyClick(list, Qt::Key_7);
    QCOMPARE(list->Editor()->text(), QStringLiteral("7"));
    QTest::keyClick(list->Editor(), Qt::Key_Escape);
    QTRY_VERIFY(!list->Editor());
    QCOMPARE(list->RowText(5), longNumber);
    QVERIFY(w.Window().isVisible());
    // Pasted numbers keep their digits, separators or not.
    const std::pair<int, QString> pastes[] = {{7, QStringLiteral("01012345678")},
                                              {8, QStringLiteral("021234567")}};
    list->selectRow(7);
    // A 0 key opens the row's editor with that 0; the paste then replaces it.
    QTest::keyClick(list, Qt::Key_0);
    list->Editor()->selectAll();
    list->Editor()->insert(QStringLiteral("010-1234-5678"));  // as a paste does
    QCOMPARE(list->Editor()->text(), pastes[0].second);
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    list->selectRow(8);
    QTest::keyClick(list, Qt::Key_0);
    list->Editor()->selectAll();
    list->Editor()->insert(QStringLiteral("02 123 4567"));
    // Tab commits the row and leaves the list for the next control; nothing else is edited.
    QTest::keyClick(list->Editor(), Qt::Key_Tab);
    QTRY_VERIFY(!list->Editor());
    for (const auto& [row, text] : pastes) QCOMPARE(list->RowText(row), text);
    QCOMPARE(list->RowText(9), QStringLiteral("Empty!"));
    QCOMPARE(list->RowText(0), QStringLiteral("Empty!"));
    QVERIFY(w.Window().focusWidget() != list);
    QVERIFY(!list->isAncestorOf(w.Window().focusWidget()));
    // Remembers where Tab moved the focus, so the check below can show that Shift+Tab goes
    // somewhere else.
    QWidget* const afterList = w.Window().focusWidget();
    // Shift+Tab likewise, backwards.
    list->selectRow(9);
    QTest::keyClick(list, Qt::Key_3);
    QTest::keyClick(list->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(!list->Editor());
    QCOMPARE(list->RowText(9), QStringLiteral("3"));
    QCOMPARE(list->RowText(8), QStringLiteral("021234567"));
    QVERIFY(w.Window().focusWidget() != list);
    QVERIFY(!list->isAncestorOf(w.Window().focusWidget()));
    QVERIFY(w.Window().focusWidget() != afterList);
    // The selective list, chosen from the combo, has its own switch.
    auto* choice = qobject_cast<QComboBox*>(w.Control(1, C::ListChoice));
    choice->setFocus();
    // Down on the combo picks the selective list. It replaces the speed-dial list in view and
    // stays disabled until its switch is on.
    QTest::keyClick(choice, Qt::Key_Down);
    QVERIFY(w.Control(1, C::SelectiveList)->isVisible());
    QVERIFY(!list->isVisible());
    QVERIFY(!w.Control(1, C::SelectiveList)->isEnabled());
    Click(w, 1, C::SelectiveSwitch);
    QVERIFY(w.Control(1, C::SelectiveList)->isEnabled());
    w.TakeSent();
    Click(w, 1, C::Ok);
  });
  // Port 1 is factory except the dialling and speed-dial values as read, rows 5, 7, 8 and 9, and
  // the selective switch. Row 2's emptied number keeps the factory line, and the adapter then
  // holds "" for it.
  std::string expected = FactoryWrite('A', 0);
  for (const std::string& line :
       {std::string("AT#OA=0\r\n"), std::string("AT&ZA=1\r\n"),
        "AT%AA5=" + longNumber.toStdString() + "\r\n", std::string("AT%AA7=01012345678\r\n"),
        std::string("AT%AA8=021234567\r\n"), std::string("AT%AA9=3\r\n"),
        std::string("AT#SA=1\r\n")})
    expected = WithLine(expected, line);
  QCOMPARE(w.TakeSent(), expected + FactoryWrite('B', 0));
  QCOMPARE(w.Adapter().Setting("AT%AA2"), std::optional<std::string>(""));
  // Read back whole at the next opening, where the list choice is still the selective one.
  w.OpenAndRun(1, [&] {
    QCOMPARE(w.Page(1).List(NumberListId::SpeedDial)->RowText(5), longNumber);
    QCOMPARE(w.Page(1).List(NumberListId::SpeedDial)->RowText(2), QStringLiteral("Empty!"));
    QVERIFY(w.Control(1, C::SelectiveList)->isVisible());
  });
}

void PhoneSetupTest::applyOnPort2WritesPort2ThenPort1() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    // Port 1's list gets an entry, then Apply is pressed on port 2's page.
    Click(w, 1, C::SpeedDialSwitch);
    CNumberList* list = w.Page(1).List(NumberListId::SpeedDial);
    list->setFocus();
    list->selectRow(3);
    // Typing 0 on the selected row opens its editor with that 0; the remaining digits complete
    // 0512345678.
    QTest::keyClicks(list, "0");
    QTest::keyClicks(list->Editor(), "512345678");
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    QTRY_COMPARE(list->RowText(3), QStringLiteral("0512345678"));
    ShowTab(w, 2);
    w.TakeSent();
    // Apply pressed on port 2's page writes port 2 first, then port 1 with its list edit, and
    // stores each port once.
    Click(w, 2, C::Apply);
    std::string port1 = FactoryWrite('A', 0);
    for (const char* line : {"AT#OA=0\r\n", "AT&ZA=1\r\n", "AT%AA3=0512345678\r\n"})
      port1 = WithLine(port1, line);
    QCOMPARE(w.TakeSent(), FactoryWrite('B', 0) + port1);
    QCOMPARE(w.Adapter().StoreCount(), 2);
    QVERIFY(w.Window().isVisible());
  });
}

void PhoneSetupTest::applySaysBothPortsWereWritten_data() {
  QTest::addColumn<QString>("refused");  // a command the adapter answers with ERROR
  QTest::addColumn<QString>("word");
  // Only the row where no command is refused expects the status word.
  QTest::newRow("both written") << QString() << QString::fromUtf8(kBothPortsWrittenText);
  QTest::newRow("port 1 refused") << QStringLiteral("AT#EODA") << QString();
  QTest::newRow("port 2 refused") << QStringLiteral("AT#EODB") << QString();
}

// The word comes only when both ports took every line; a refusal keeps its box alone.
void PhoneSetupTest::applySaysBothPortsWereWritten() {
  QFETCH(QString, refused);
  QFETCH(QString, word);
  sim::Options options = AdapterOn("COM1");
  if (!refused.isEmpty()) options.errorCommands = {refused.toStdString()};
  PhoneWindowSetup w(options);
  w.OpenAndRun(1, [&] {
    // The status label is found by its object name and stays empty until a write finishes.
    auto* status = w.Window().findChild<QLabel*>(QStringLiteral("statusLabel"));
    QVERIFY(status);
    QVERIFY(status->text().isEmpty());
    w.TakeSent();
    Click(w, 1, C::Apply);
    // A refused line does not stop the write: every row sends both ports whole.
    QCOMPARE(w.TakeSent(), FactoryWrite('A', 0) + FactoryWrite('B', 0));
    QCOMPARE(status->text(), word);
    QVERIFY(status->isVisible());
    // One error box for the refusal, and none when both ports took every line.
    QCOMPARE(w.boxes.boxes.size(), refused.isEmpty() ? 0 : 1);
    QVERIFY(w.Window().isVisible());
  });
}

void PhoneSetupTest::adapterErrorIsShownByThePageAndTheWriteGoesOn() {
  sim::Options options = AdapterOn("COM1");
  // The adapter answers port 1's end-of-dial line with ERROR.
  options.errorCommands = {"AT#EODA"};
  PhoneWindowSetup w(options);
  w.OpenAndRun(1, [&] {
    w.TakeSent();
    Click(w, 1, C::Apply);
    QCOMPARE(w.TakeSent(), FactoryWrite('A', 0) + FactoryWrite('B', 0));
    // The error appears in a box owned by the telephone window. The write still goes on, and both
    // ports are stored.
    QCOMPARE(w.boxes.boxes.size(), 1);
    QCOMPARE(w.boxes.boxes[0].caption, QStringLiteral("Error"));
    QVERIFY2(w.boxes.boxes[0].text.contains(QStringLiteral("ERROR")),
             qPrintable(w.boxes.boxes[0].text));
    QCOMPARE(w.boxes.boxes[0].ownerWindow, QStringLiteral("CPhoneSetupDlg"));
    QCOMPARE(w.Adapter().StoreCount(), 2);
    QVERIFY(w.Window().isVisible());
  });
}

void PhoneSetupTest::okWritesBothAndCloses() {
  PhoneWindowSetup w;
  // OpenAndRun returns the dialog's result code; OK gives Accepted.
  const int result = w.OpenAndRun(2, [&] {
    w.TakeSent();
    Click(w, 2, C::Ok);
    QVERIFY(!w.Window().isVisible());
  });
  QCOMPARE(result, int(QDialog::Accepted));
  // Opened on port 2, OK writes port 2 first. The 2 + 82 commands are the two read-outs plus the
  // two port writes.
  QCOMPARE(w.TakeSent(), FactoryWrite('B', 0) + FactoryWrite('A', 0));
  QCOMPARE(w.Commands().size(), 2 + 82);
  QVERIFY(w.boxes.boxes.isEmpty());
}

void PhoneSetupTest::enterOnPort2PressesItsOk() {
  PhoneWindowSetup w;
  const int result = w.OpenAndRun(2, [&] {
    w.TakeSent();
    // Port 2 is the page in view, so its OK is the default button, and Return on a check box
    // presses it.
    QVERIFY(qobject_cast<QPushButton*>(w.Control(2, C::Ok))->isDefault());
    QTest::keyClick(w.Control(2, C::CallPickup), Qt::Key_Return);
    QVERIFY(!w.Window().isVisible());
  });
  QCOMPARE(result, int(QDialog::Accepted));
  QCOMPARE(w.TakeSent(), FactoryWrite('B', 0) + FactoryWrite('A', 0));
}

void PhoneSetupTest::escapeIsCancel() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    Click(w, 1, C::CallPickup);
    // Esc closes the window like Cancel: the only bytes sent are the two read-outs.
    QTest::keyClick(w.Control(1, C::CallPickup), Qt::Key_Escape);
    QVERIFY(!w.Window().isVisible());
  });
  QCOMPARE(w.TakeSent(), std::string(kReadOut) + kReadOut);
}

// The read keeps a value for a key that the adapter leaves out; what a cancelled window
// had changed must not be that value.
void PhoneSetupTest::cancelledEditsNeverReachALaterWrite_data() {
  // Three ways to close without writing: the Cancel button, Esc, and the close box.
  QTest::addColumn<QString>("close");
  QTest::newRow("취소") << QStringLiteral("cancel");
  QTest::newRow("Esc") << QStringLiteral("escape");
  QTest::newRow("close box") << QStringLiteral("close box");
}

void PhoneSetupTest::cancelledEditsNeverReachALaterWrite() {
  QFETCH(QString, close);
  sim::Options options = AdapterOn("COM1");
  // Each omitted key matches one edit below: TCA the call pickup, P the law, and ICFA the
  // forwarding number.
  options.omittedFromReadOut = {"AT#TCA", "AT#P", "AT#ICFA"};
  PhoneWindowSetup w(options);
  const int result = w.OpenAndRun(1, [&] {
    Click(w, 1, C::CallPickup);
    Click(w, 1, C::ULaw);
    QTest::keyClicks(w.Edit(1, C::ForwardNumber), "0212345678");
    if (close == "cancel")
      Click(w, 1, C::Cancel);
    else if (close == "escape")
      QTest::keyClick(w.Control(1, C::CallPickup), Qt::Key_Escape);
    else
      w.Window().close();
    QVERIFY(!w.Window().isVisible());
  });
  // All three ways give Rejected and send only the read-outs.
  QCOMPARE(result, int(QDialog::Rejected));
  QCOMPARE(w.TakeSent(), std::string(kReadOut) + kReadOut);

  // Reopened, the page shows factory values again, and OK writes factory values on both ports, so
  // none of the cancelled edits reached the adapter.
  w.OpenAndRun(1, [&] {
    QVERIFY(!Checked(w, 1, C::CallPickup));
    QVERIFY(Checked(w, 1, C::ALaw));
    QCOMPARE(w.Edit(1, C::ForwardNumber)->text(), QString());
    w.TakeSent();
    Click(w, 1, C::Ok);
  });
  QCOMPARE(w.TakeSent(), FactoryWrite('A', 0) + FactoryWrite('B', 0));
}

void PhoneSetupTest::cancelAfterApplyKeepsWhatWasWritten() {
  sim::Options options = AdapterOn("COM1");
  // TCA is left out of the read-out, so the page's check comes from the value the page keeps.
  options.omittedFromReadOut = {"AT#TCA"};
  PhoneWindowSetup w(options);
  w.OpenAndRun(1, [&] {
    Click(w, 1, C::CallPickup);
    Click(w, 1, C::Apply);
    // Apply keeps the window open. The second click is then dropped by Cancel, while the applied 1
    // stays in the adapter.
    QVERIFY(w.Window().isVisible());
    Click(w, 1, C::CallPickup);
    Click(w, 1, C::Cancel);
  });
  QCOMPARE(w.Adapter().Setting("AT#TCA"), std::optional<std::string>("1"));
  // With TCA still omitted, the next opening shows call pickup checked: the applied value, not the
  // cancelled click.
  w.OpenAndRun(1, [&] { QVERIFY(Checked(w, 1, C::CallPickup)); });
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(PhoneSetupTest)
#include "phone_setup_test.moc"
