// SPDX-License-Identifier: MIT
#include "app/automation.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/button_panel.h"
#include "app/main_frame.h"
#include "ui/message_box.h"
#include "app/quorvel_view.h"
#include "monitor/monitor_dlg.h"

namespace {

// Commas split the items and empty ones are dropped: "yes,,no" gives two items, and an unset
// variable gives an empty list.
QStringList ListFromEnvironment(const char* name) {
  return qEnvironmentVariable(name).split(u',', Qt::SkipEmptyParts);
}

// An empty or unknown answer falls back to EscapeChoice, which returns null only for a box with no
// buttons.
QAbstractButton* ButtonForAnswer(QMessageBox& box, const QString& answer) {
  for (QAbstractButton* button : box.buttons()) {
    if (box.standardButton(button) == QMessageBox::Yes && answer == u"yes") return button;
    if (box.standardButton(button) == QMessageBox::No && answer == u"no") return button;
    if (box.standardButton(button) == QMessageBox::Ok && answer == u"ok") return button;
  }
  return EscapeChoice(box);
}

// Written whole under another name first, so a reader never sees half of it.
void WriteConsoleText(CMainFrame& frame, const QString& path) {
  // With no console dialog open, nothing is written and no file appears.
  const CMonitorDlg* monitor = frame.View()->MonitorDialog();
  if (monitor == nullptr) return;
  const CConsoleText& text = monitor->Text();
  std::string page;
  for (std::size_t i = 0; i < text.LineCount(); ++i) {
    if (i > 0) page += '\n';
    page += text.Line(i);
  }
  QFile out(path + QStringLiteral(".new"));
  // If the temporary file cannot be opened, any earlier file at the path stays as it was.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  out.write(page.data(), static_cast<qint64>(page.size()));
  out.close();
  // QFile::rename does not replace an existing file, so the old one is removed first.
  QFile::remove(path);
  out.rename(path);
}

void RunAction(CMainFrame& frame, const QString& action) {
  if (action == u"quit-button") {
    frame.View()->Panel()->QuitButton()->click();
  } else if (action == u"close") {
    frame.close();
  } else if (action == u"exit-menu") {
    if (auto* exit = frame.findChild<QAction*>(QStringLiteral("exitAction"))) exit->trigger();
  } else if (action.startsWith(u"grab=")) {
    // mid(5) drops "grab=", and the image format follows from the file name's suffix.
    frame.grab().save(action.mid(5));
  } else if (action == u"monitor") {
    frame.View()->OnMonitor();
  } else if (action.startsWith(u"console-text=")) {
    // mid(13) drops the 13 characters of "console-text=".
    WriteConsoleText(frame, action.mid(13));
  }
}

}  // namespace

void InstallAutomationObserver() {
  const QString logPath = qEnvironmentVariable("QUORVEL_TEST_LOG");
  if (logPath.isEmpty()) return;
  // The list is shared so that every call of the observer takes from the same list, one answer per
  // box in order.
  auto answers = std::make_shared<QStringList>(ListFromEnvironment("QUORVEL_TEST_ANSWERS"));
  SetMessageBoxObserver([logPath, answers](QMessageBox& box) {
    const QString answer = answers->isEmpty() ? QString() : answers->takeFirst();
    QAbstractButton* button = ButtonForAnswer(box, answer);
    QFile log(logPath);
    if (log.open(QIODevice::Append | QIODevice::Text)) {
      log.write((box.windowTitle() + u'\t' + box.text() + u'\t' +
                 (button ? button->text() : QString()) + u'\n')
                    .toUtf8());
    }
    // The line is logged before the click. A box with no button is logged with an empty answer and
    // is left open.
    if (button) button->click();
  });
}

void StartAutomationActions(CMainFrame& frame) {
  const QStringList actions = ListFromEnvironment("QUORVEL_TEST_ACTIONS");
  // This becomes null if the frame is destroyed before a timer fires, so the remaining actions do
  // nothing.
  QPointer<CMainFrame> target(&frame);
  int delay = 0;
  for (const QString& action : actions) {
    // A wait moves all later actions and adds no 200 ms of its own: "wait=1000,close" closes at
    // 1200 ms.
    if (action.startsWith(u"wait=")) {
      delay += action.mid(5).toInt();
      continue;
    }
    delay += 200;
    // The delays add up, so the actions run in list order. The timers fire only once the event
    // loop runs.
    QTimer::singleShot(delay, &frame, [target, action] {
      if (target) RunAction(*target, action);
    });
  }
}
