// SPDX-License-Identifier: MIT
// The telephone window when the adapter stops answering in the middle of a write: each
// port pays one real time-out.
#include <QAbstractButton>
#include <QTest>

#include "phone/phone_page.h"
#include "phone/phone_setup_dlg.h"
#include "phone_test_support.h"

class PhoneSetupSlowTest : public QObject {
  Q_OBJECT

 private slots:
  void timeOutInAWriteShowsItsStepAndTheWindowStaysUsableSlow();
};

void PhoneSetupSlowTest::timeOutInAWriteShowsItsStepAndTheWindowStaysUsableSlow() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    w.TakeSent();
    sim::Options silent = w.Adapter().CurrentOptions();
    silent.silentCommands = {"AT#OA", "AT#OB"};  // dialling method, step 6 of each port
    w.Adapter().SetOptions(silent);
    w.Button(1, PageControl::Apply)->click();
    // Each port stops at its unanswered line: nothing after it, no store.
    const std::string port1Start =
        "AT#ICFA=\r\nAT#ICFNA=0\r\nAT#ZA=\r\nAT#GA=1\r\nAT#HA=\r\nAT#OA=1\r\n";
    const std::string port2Start =
        "AT#ICFB=\r\nAT#ICFNB=0\r\nAT#ZB=\r\nAT#GB=1\r\nAT#HB=\r\nAT#OB=1\r\n";
    QCOMPARE(w.TakeSent(), port1Start + port2Start);
    QCOMPARE(w.boxes.boxes.size(), 2);
    for (const RecordedBox& box : w.boxes.boxes) {
      QCOMPARE(box.caption, QStringLiteral("Quorvel Program"));
      QCOMPARE(box.text, QStringLiteral("6.TA에 쓸 수가 없습니다."));
      QCOMPARE(box.icon, QMessageBox::Warning);
      QCOMPARE(box.ownerWindow, QStringLiteral("CPhoneSetupDlg"));  // port 2's too, out of view
    }
    QCOMPARE(w.Adapter().StoreCount(), 0);
    QVERIFY(w.Window().isVisible());
    QVERIFY(!w.Page(1).Link().Link().IsOpen());

    // The adapter answers again: the same window writes both ports whole.
    silent.silentCommands.clear();
    w.Adapter().SetOptions(silent);
    w.Button(1, PageControl::Apply)->click();
    QCOMPARE(w.Commands().size(), 2 + 12 + 82);
    QCOMPARE(w.Adapter().StoreCount(), 2);
    QCOMPARE(w.boxes.boxes.size(), 2);
    QVERIFY(w.Window().isVisible());
  });
}

QTEST_MAIN(PhoneSetupSlowTest)
#include "phone_setup_slow_test.moc"
