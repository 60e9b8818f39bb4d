// SPDX-License-Identifier: MIT
// What a screen reader hears: every control a user reaches by Tab has an accessible name,
// no two controls of a window (or of one telephone page) share one, and each name is the
// text the user sees for that control. The windows are opened as the program opens them,
// against the simulated adapter.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/main_frame.h"
#include "app/quorvel_app.h"
#include "app/settings_file.h"
#include "app_test_support.h"
#include "data_comm_window_support.h"
#include "datacomm/data_comm_dlg.h"
#include "datacomm/mlppp_comm_dlg.h"
#include "monitor/monitor_dlg.h"
#include "phone/phone_page.h"
#include "phone/phone_setup_dlg.h"
#include "phone_test_support.h"

namespace {

// The parts Qt builds inside a combo box or a list are reached through that control.
bool TakesFocus(QWidget* widget, QWidget* root) {
  if (!(widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QScrollBar*>(widget)) return false;
  for (QWidget* outer = widget->parentWidget(); outer && outer != root;
       outer = outer->parentWidget()) {
    if (outer->isWindow() || qobject_cast<QComboBox*>(outer) ||
        qobject_cast<QAbstractItemView*>(outer))
      return false;
  }
  return true;
}

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

QString Describe(QWidget* widget) {
  return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                        : widget->objectName();
}

// A control named in the table and the name it must have.
struct Expected {
  const char* control;
  QString name;
};

// Fails the running test when a focusable control under `root` has no name or another's;
// then compares the table's controls with their names.
void CheckNames(QWidget* root, const QList<Expected>& table) {
  QWidgetList controls = root->findChildren<QWidget*>();
  controls.prepend(root);
  QStringList unnamed;
  QStringList repeated;
  QHash<QString, QString> owner;
  for (QWidget* control : controls) {
    if (!TakesFocus(control, root)) continue;
    const QString name = AccessibleName(control);
    if (name.trimmed().isEmpty()) {
      unnamed << Describe(control);
    } else if (owner.contains(name)) {
      repeated << QStringLiteral("%1 and %2: %3").arg(owner[name], Describe(control), name);
    } else {
      owner.insert(name, Describe(control));
    }
  }
  QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("no name: ") + unnamed.join(u' ')));
  QVERIFY2(repeated.isEmpty(), qPrintable(QStringLiteral("shared: ") + repeated.join(u'\n')));
  for (const Expected& row : table) {
    QWidget* control = root->findChild<QWidget*>(QString::fromLatin1(row.control));
    QVERIFY2(control, row.control);
    QCOMPARE(AccessibleName(control), row.name);
  }
}

QString LabelText(QWidget* window, const char* label) {
  return window->findChild<QLabel*>(QString::fromLatin1(label))->text();
}

// The rows both data-communication windows share: the condition groups' edits and sliders
// under their group's heading, the billing edit, and the buttons' own texts.
QList<Expected> LinkControlRows(QWidget* window, const QString& openGroup,
                                const QString& closeGroup) {
  return {
      {"billingEdit", QStringLiteral("전화요금 단위시간 (secs)")},
      {"openTimeEdit", openGroup + QStringLiteral(": 데이타량 감시시간 (secs)")},
      {"closeTimeEdit", closeGroup + QStringLiteral(": 데이타량 감시시간 (secs)")},
      {"openSlider", openGroup + QStringLiteral(": ") + LabelText(window, "openThresholdLabel")},
      {"closeSlider", closeGroup + QStringLiteral(": ") + LabelText(window, "closeThresholdLabel")},
      {"setTimeButton", QStringLiteral("시간 설정")},
      {"okButton", QStringLiteral("확인")},
      {"cancelButton", QStringLiteral("취소")},
      {"callBumpCheck", QStringLiteral("128K통신중 전화 착발신 가능 (Call Bump)")},
      {"idleDisconnectBox", QStringLiteral("통신 미사용시 연결 해제")},
      {"idle10Radio", QStringLiteral("10 min")},
  };
}

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindow();
  void aodiWindow();
  void mlpppWindow();
  void sliderNameFollowsItsThreshold();
  void telephoneWindow();
  void monitorConsole();
  void differenceWindow();
};

void AccessibleNamesTest::mainWindow() {
  SimulatedSetup setup(AdapterOn("COM2"));
  StorePortSettings(2, 115200);
  auto app = std::make_unique<CQuorvelApp>();
  QVERIFY(app->InitInstance({QStringLiteral("quorvel")}));
  // The picture buttons are named after the commands they send.
  CheckNames(app->MainFrame(), {
                                   {"phone1Button", QStringLiteral("Phone 1")},
                                   {"phone2Button", QStringLiteral("Phone 2")},
                                   {"dataCommButton", QStringLiteral("Data Comm")},
                                   {"quitButton", QStringLiteral("Exit")},
                               });
}

void AccessibleNamesTest::aodiWindow() {
  AdapterBench bench(true);
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QList<Expected> table =
      LinkControlRows(&dlg, QStringLiteral("채널 열기 조건"), QStringLiteral("채널 닫기 조건"));
  table += {
      // A tab bar, like a list box, is named by the choice it shows.
      {"channelTabs", QStringLiteral("1st B-Channel")},
      {"groupCombo", QStringLiteral("AODI Setting")},
      {"trafficLinkControlCheck", QStringLiteral("통신량에 따른 Link 관리 ")},
      {"secondChannelOffCheck", QStringLiteral("두번째 B-채널 사용안함")},
  };
  CheckNames(&dlg, table);
}

void AccessibleNamesTest::mlpppWindow() {
  AdapterBench bench(false);
  CMlpppCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  dlg.show();
  QList<Expected> table = LinkControlRows(&dlg, QStringLiteral("두번째 채널 열기 조건"),
                                          QStringLiteral("두번째 채널 닫기 조건"));
  table += {{"trafficLinkControlBox", QStringLiteral("통신량에 따른 Link 관리 ")}};
  CheckNames(&dlg, table);
}

// The threshold label carries the slider's number; the name follows it.
void AccessibleNamesTest::sliderNameFollowsItsThreshold() {
  AdapterBench bench(true);
  bench.Adapter().SetSetting("AT$ATHP", "070020");
  CDataCommDlg dlg(bench.state);
  QVERIFY(dlg.InitDialog());
  QCOMPARE(AccessibleName(Control<QWidget>(&dlg, "openSlider")),
           QStringLiteral("채널 열기 조건: 데이타량 기준치(70%)"));
  QCOMPARE(AccessibleName(Control<QWidget>(&dlg, "closeSlider")),
           QStringLiteral("채널 닫기 조건: 데이타량 기준치(20%)"));
}

void AccessibleNamesTest::telephoneWindow() {
  PhoneWindowSetup w;
  w.OpenAndRun(1, [&] {
    QTabBar* tabs = w.Window().Tabs()->tabBar();
    QCOMPARE(AccessibleName(tabs), QStringLiteral("PHONE 1"));
    for (int port : {1, 2}) {
      const QString onlyWhenOtherBusy = port == 1 ? QStringLiteral("전화2가 통화중일 때만")
                                                  : QStringLiteral("전화1이 통화중일 때만");
      CheckNames(&w.Page(port),
                 {
                     {"listChoiceCombo", QStringLiteral("단축 다이얼 설정")},
                     {"speedDialList", QStringLiteral("단축 다이얼 설정: 전화 번호")},
                     {"selectiveList", QStringLiteral("선택 착신 설정: 전화 번호")},
                     {"speedDialCheck", QStringLiteral("단축 다이얼 사용")},
                     {"aLawRadio", QStringLiteral("A_LAW")},
                     {"forwardNumberEdit", QStringLiteral("착신 번호")},
                     {"forwardWaitEdit", QStringLiteral("착신전환 대기시간")},
                     {"forwardWaitSpin", QStringLiteral("자체 착신전환")},
                     {"multipleNumberEdit", QStringLiteral("복수번호")},
                     {"subNumberEdit", QStringLiteral("부번호")},
                     {"onlyWhenOtherBusyCheck", onlyWhenOtherBusy},
                     {"okButton", QStringLiteral("확인")},
                     {"applyButton", QStringLiteral("적용")},
                     {"cancelButton", QStringLiteral("취소")},
                 });
      if (QTest::currentTestFailed()) return;
    }
  });
}

void AccessibleNamesTest::monitorConsole() {
  ProgramState state;
  CMonitorDlg console(state);
  CheckNames(&console, {});
  QCOMPARE(AccessibleName(&console), QStringLiteral("Monitor Dialog"));
}

void AccessibleNamesTest::differenceWindow() {
  CSettingsDiffDlg differences(
      nullptr, QStringLiteral("saved.json"), DataCommVariant::Aodi,
      {{"datacomm", "callBump", "0", "1"}, {"phone1", "forwardNumber", "", "0512345678"}});
  CheckNames(&differences,
             {{"differenceTable",
               QStringLiteral("확인을 누르면 다음 2개 항목을 파일의 값으로 바꿉니다.")}});
}

QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"
