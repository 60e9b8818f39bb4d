// SPDX-License-Identifier: MIT
// The grey dialogs under a dark desktop theme: a theme gives labels, check boxes, radio
// buttons and group boxes light text of their own, which must not reach the grey ground.
// With QUORVEL_SCREENSHOT_DIR set, each dialog is also saved there as a picture.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/settings_file.h"
#include "ui/dialog_palette.h"

namespace {

const QColor kLightText(230, 230, 230);

// What a dark platform theme sets up before the program's own start.
void DarkDesktop() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(40, 40, 40));
  dark.setColor(QPalette::WindowText, kLightText);
  dark.setColor(QPalette::Base, QColor(25, 25, 25));
  dark.setColor(QPalette::Text, kLightText);
  dark.setColor(QPalette::Button, QColor(50, 50, 50));
  dark.setColor(QPalette::ButtonText, kLightText);
  QApplication::setPalette(dark);
  for (const char* kind : {"QLabel", "QMessageBoxLabel", "QCheckBox", "QRadioButton", "QGroupBox"})
    QApplication::setPalette(dark, kind);
}

// Every widget drawn on the dialog's ground shows its text black on the grey.
void CheckTextOnGrey(QDialog& dialog, const QString& name) {
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
  int checked = 0;
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QCheckBox*>(widget) &&
        !qobject_cast<QRadioButton*>(widget) && !qobject_cast<QGroupBox*>(widget))
      continue;
    QCOMPARE(widget->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(widget->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));
    ++checked;
  }
  QVERIFY2(checked > 0, qPrintable(name));
  const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
  if (!folder.isEmpty())
    QVERIFY(dialog.grab().save(folder + u'/' + name + QStringLiteral("-dark.png")));
}

}  // namespace

class DialogPaletteTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    DarkDesktop();
    UseGreyDialogs(*qApp);
  }

  void messageBox() {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("WARNING!!"),
                    QStringLiteral("ISDN MODEM의 모든 설정 내용을 지우겠습니까?"),
                    QMessageBox::Yes | QMessageBox::No);
    CheckTextOnGrey(box, QStringLiteral("message-box"));
  }

  void aboutBox() {
    CAboutBox about;
    CheckTextOnGrey(about, QStringLiteral("about"));
  }

  void differenceWindow() {
    CSettingsDiffDlg differences(
        nullptr, QStringLiteral("saved.json"), DataCommVariant::Aodi,
        {{"datacomm", "callBump", "0", "1"}, {"phone1", "forwardNumber", "", "0512345678"}});
    CheckTextOnGrey(differences, QStringLiteral("difference-window"));
  }

  // A dialog made of the kinds a theme colours on its own.
  void checkBoxesRadiosAndFrames() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new QGroupBox(QStringLiteral("End of Dial Time"));
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(new QRadioButton(QStringLiteral("5 sec")));
    layout->addWidget(frame);
    layout->addWidget(new QCheckBox(QStringLiteral("우선 착신")));
    layout->addWidget(new QLabel(QStringLiteral("착신전환 대기시간")));
    CheckTextOnGrey(dialog, QStringLiteral("controls"));
  }
};

QTEST_MAIN(DialogPaletteTest)
#include "dialog_palette_test.moc"
