// SPDX-License-Identifier: MIT
// OK in the data-communication windows when the adapter stops answering after the
// read-out: each pays the adapter's real time-out once, shows its message and closes.
#include <QElapsedTimer>
#include <QPushButton>

#include "ui/message_box.h"
#include "data_comm_window_support.h"
#include "datacomm/data_comm_dlg.h"
#include "datacomm/mlppp_comm_dlg.h"

namespace {

struct TimedBox {
  QString caption;
  QString text;
  qint64 at = -1;  // ms after OK
};

// Opens the window, silences the adapter, presses OK; the box it shows, and when.
template <typename Window>
TimedBox OkWithoutAnswer(AdapterBench& bench, Window& window) {
  TimedBox seen;
  if (!window.InitDialog()) return seen;
  window.show();
  sim::Options silent = bench.Adapter().CurrentOptions();
  silent.dropAfter = 0;
  bench.Adapter().SetOptions(silent);
  QElapsedTimer clock;
  clock.start();
  SetMessageBoxObserver([&](QMessageBox& box) {
    seen = {box.windowTitle(), box.text(), clock.elapsed()};
    box.button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(Control<QPushButton>(&window, "okButton"), Qt::LeftButton);
  SetMessageBoxObserver({});
  return seen;
}

}  // namespace

class DataCommSlowTest : public QObject {
  Q_OBJECT

 private slots:
  void aodiOkWithoutAnswerSlow();
  void mlpppOkWithoutAnswerSlow();
};

void DataCommSlowTest::aodiOkWithoutAnswerSlow() {
  AdapterBench bench(true);
  CDataCommDlg dlg(bench.state);
  const TimedBox box = OkWithoutAnswer(bench, dlg);
  QCOMPARE(box.caption, QStringLiteral("Quorvel Program"));
  QCOMPARE(box.text, QStringLiteral("Can not write to TA!."));
  QVERIFY2(box.at >= 5000 && box.at < 6500, qPrintable(QString::number(box.at)));
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(bench.Sent(), kReadOutRequest + "AT$DISC=0\r");
  QVERIFY(!dlg.Session().Link().IsOpen());
}

void DataCommSlowTest::mlpppOkWithoutAnswerSlow() {
  AdapterBench bench(false);
  CMlpppCommDlg dlg(bench.state);
  const TimedBox box = OkWithoutAnswer(bench, dlg);
  QCOMPARE(box.text, QStringLiteral("2.TA에 쓸수가 없습니다."));
  QVERIFY2(box.at >= 1000 && box.at < 2500, qPrintable(QString::number(box.at)));
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // Nothing after AT$Z.
  QCOMPARE(bench.Sent(), kReadOutRequest + "AT$Z=0\r");
}

QTEST_MAIN(DataCommSlowTest)
#include "data_comm_slow_test.moc"
