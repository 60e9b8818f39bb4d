// SPDX-License-Identifier: MIT
#include "monitor/monitor_dlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>
#include <cstring>
#include <optional>
#include <utility>

#include "ui/message_box.h"
#include "ui/translation.h"
#include "ui/screen_fit.h"
#include "monitor/console_view.h"
#include "monitor/core/console_pace.h"
#include "monitor/core/console_paste.h"
#include "monitor/core/cp949.h"
#include "monitor/core/monitor_messages.h"
#include "monitor/core/transfer_summary.h"
#include "platform/auto_reset_event.h"

namespace {

// The original's 390 × 257 dialog units in its 10-point system font (8 × 16 pixels).
constexpr QSize kClientSize(780, 514);

QString Q(const std::string& text) { return QString::fromStdString(text); }

// "Not found" only for a file that is not there; the others say what is wrong.
platform::Message ImageRefusal(ImageProblem problem, const std::string& why) {
  switch (problem) {
    case ImageProblem::Empty: return kImageEmpty;
    case ImageProblem::NotRegular: return kImageNotRegular;
    case ImageProblem::TooLarge: return kImageTooLarge;
    case ImageProblem::CannotOpen:
      return {kImageUnreadable.caption, kImageUnreadable.text + "\n" + why};
    default: return kImageNotFound;
  }
}

// A hang-up is looked for this often; the note comes within it.
constexpr std::chrono::milliseconds kLineWatch{250};

// The console's own keys. Those with Shift alone and F5 have no text and sent nothing to
// the adapter before; Ctrl+Shift+C and V replace a control byte that Ctrl+C and Ctrl+V
// still send, so the keys the adapter takes are untouched.
struct ConsoleKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  ConsoleCommand command;
};
constexpr ConsoleKey kConsoleKeys[] = {
    {Qt::Key_PageUp, Qt::ShiftModifier, ConsoleCommand::PageUp},
    {Qt::Key_PageDown, Qt::ShiftModifier, ConsoleCommand::PageDown},
    {Qt::Key_Home, Qt::ShiftModifier, ConsoleCommand::Top},
    {Qt::Key_End, Qt::ShiftModifier, ConsoleCommand::Newest},
    {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, ConsoleCommand::Copy},
    {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, ConsoleCommand::Paste},
    {Qt::Key_Insert, Qt::ShiftModifier, ConsoleCommand::Paste},
    {Qt::Key_F5, Qt::NoModifier, ConsoleCommand::Reconnect},
};

// The context menu, in its order; each shows the first key of its command.
struct MenuEntry {
  const char* objectName;
  const char* text;
  ConsoleCommand command;
  bool groupStart = false;  // a separator above it
};
const MenuEntry kMenuEntries[] = {
    {"copyAction", QT_TRANSLATE_NOOP("CMonitorDlg", "복사"), ConsoleCommand::Copy},
    {"pasteAction", QT_TRANSLATE_NOOP("CMonitorDlg", "붙여넣기"), ConsoleCommand::Paste},
    {"selectAllAction", QT_TRANSLATE_NOOP("CMonitorDlg", "모두 선택"), ConsoleCommand::SelectAll},
    {"clearAction", QT_TRANSLATE_NOOP("CMonitorDlg", "화면 지우기"), ConsoleCommand::ClearPage},
    {"logStartAction", QT_TRANSLATE_NOOP("CMonitorDlg", "로그 저장 시작..."),
     ConsoleCommand::StartLog, true},
    {"logStopAction", QT_TRANSLATE_NOOP("CMonitorDlg", "로그 저장 끝"), ConsoleCommand::StopLog},
    {"logTimeAction", QT_TRANSLATE_NOOP("CMonitorDlg", "줄마다 시각 기록"),
     ConsoleCommand::LogTimestamps},
    {"reconnectAction", QT_TRANSLATE_NOOP("CMonitorDlg", "다시 연결"), ConsoleCommand::Reconnect,
     true},
};

QKeySequence KeyOf(ConsoleCommand command) {
  for (const ConsoleKey& key : kConsoleKeys) {
    if (key.command == command) return QKeySequence(QKeyCombination(key.modifiers, key.key));
  }
  return {};
}

std::optional<ConsoleCommand> CommandFor(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  for (const ConsoleKey& key : kConsoleKeys) {
    if (event.key() == key.key && modifiers == key.modifiers) return key.command;
  }
  return std::nullopt;
}

void Show(QWidget* parent, const platform::Message& message, QMessageBox::Icon icon) {
  ShowMessageBox(parent, TranslatedCoreText(message.caption), TranslatedCoreText(message.text),
                 icon, QMessageBox::Ok);
}

}  // namespace

CMonitorDlg::Batch CMonitorDlg::Batch::Rest(std::size_t from, std::size_t firstMark) const {
  Batch rest{bytes.substr(from), {}};
  for (std::size_t m = firstMark; m < marks.size(); ++m)
    rest.marks.push_back({marks[m].end - from, marks[m].which});
  return rest;
}

void CMonitorDlg::ConsoleInbox::AdapterText(std::string_view bytes) {
  if (!logRaw) dialog.log.Received(bytes);
  std::lock_guard lock(mutex);
  pending.bytes.append(bytes);
  Post();
}

// Every byte as it was read goes to the log in the console's mode; during a transfer, the
// text the console shows (as the command line's log).
void CMonitorDlg::ConsoleInbox::Received(std::string_view bytes, bool console) {
  logRaw = console;
  if (console) dialog.log.Received(bytes);
}

void CMonitorDlg::ConsoleInbox::DownloadRequested(Announcement which) {
  std::lock_guard lock(mutex);
  pending.bytes += '\n';
  pending.marks.push_back({pending.bytes.size(), which});
  Post();
}

// Never waits for the window: a close joins the reader, which must not be stuck here.
void CMonitorDlg::ConsoleInbox::Post() {
  if (posted) return;
  posted = true;
  QMetaObject::invokeMethod(&dialog, "TakeAdapterText", Qt::QueuedConnection);
}

CMonitorDlg::Batch CMonitorDlg::ConsoleInbox::Take() {
  std::lock_guard lock(mutex);
  posted = false;
  return std::exchange(pending, {});
}

CMonitorDlg::Batch CMonitorDlg::ConsoleInbox::TakeWhileStreaming() {
  std::lock_guard lock(mutex);
  posted = console_pace::IsStreamingBatch(pending.bytes.size());
  return std::exchange(pending, {});
}

void CMonitorDlg::ConsoleInbox::PutBack(Batch rest) {
  std::lock_guard lock(mutex);
  for (Batch::Mark& mark : pending.marks) mark.end += rest.bytes.size();
  rest.marks.insert(rest.marks.end(), pending.marks.begin(), pending.marks.end());
  rest.bytes += pending.bytes;
  pending = std::move(rest);
  posted = false;  // an earlier request may have been set aside during a transfer
  Post();
}

CMonitorDlg::CMonitorDlg(const ProgramState& state, QWidget* parent)
    : QDialog(parent), view(new CConsoleView(text, this)), monitor(state, &inbox) {
  setWindowTitle(QStringLiteral("Monitor Dialog"));
  setObjectName(QStringLiteral("monitorDialog"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Opens at the page's size (or what a small screen leaves, below); see showEvent.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(view);
  view->setMinimumSize(kClientSize);
  view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // On a screen too small for the page, the page scrolls rather than reaching past it.
  ScrollWhenTight(this, {view});
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  lookAgain.setSingleShot(true);
  lookAgain.setInterval(console_pace::kFrame);  // a frame's text is taken in together
  connect(&lookAgain, &QTimer::timeout, this, &CMonitorDlg::TakeAdapterText);
  lineWatch.setInterval(kLineWatch);
  connect(&lineWatch, &QTimer::timeout, this, &CMonitorDlg::WatchLine);
  connect(view, &CConsoleView::middleClicked, this, [this] { Paste(QClipboard::Selection); });
  connect(view, &CConsoleView::contextMenuAsked, this, &CMonitorDlg::ShowContextMenu);
  view->installEventFilter(this);
  view->viewport()->installEventFilter(this);
}

CMonitorDlg::~CMonitorDlg() { monitor.Close(); }

// Once shown at its opening size, the window may grow from there, never shrink below it.
void CMonitorDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QMetaObject::invokeMethod(
      this,
      [this] {
        layout()->setSizeConstraint(QLayout::SetMinimumSize);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      },
      Qt::QueuedConnection);
}

int CMonitorDlg::DoModal() { return OpenConsole() ? exec() : 0; }

bool CMonitorDlg::OpenConsole() {
  // The page is laid out before the link opens, so the adapter's first words are kept.
  ensurePolished();
  layout()->activate();
  view->NewPage();
  lastTransfer = {};
  lineDropped = false;
  switch (monitor.Open()) {
    case CMonitorLink::OpenOutcome::Failed:
      Show(parentWidget(), kPortNotOpened, QMessageBox::Warning);
      return false;
    case CMonitorLink::OpenOutcome::LineRefused:
      // The console opens all the same, without a working link.
      QMetaObject::invokeMethod(
          this, [this] { Show(this, kLineSettingsRefused, QMessageBox::Warning); },
          Qt::QueuedConnection);
      break;
    case CMonitorLink::OpenOutcome::Opened: lineWatch.start(); break;
  }
  setFocus();
  return true;
}

void CMonitorDlg::done(int result) {
  if (transferring) {  // Esc or the close box: the transfer ends first, if the user wants
    AskToStopTransfer();
    return;
  }
  monitor.Close();
  lookAgain.stop();
  lineWatch.stop();
  inbox.Take();
  StopLog();
  QDialog::done(result);
}

void CMonitorDlg::TakeAdapterText() {
  if (transferring) return;  // taken in after the transfer
  const Batch batch = inbox.TakeWhileStreaming();
  if (console_pace::IsStreamingBatch(batch.bytes.size())) lookAgain.start();
  const std::string_view bytes = batch.bytes;
  std::size_t shown = 0;
  for (std::size_t m = 0; m < batch.marks.size(); ++m) {
    const Batch::Mark& mark = batch.marks[m];
    text.Feed(bytes.substr(shown, mark.end - shown));
    shown = mark.end;
    if (choosingFile) continue;
    // What followed the announcement is shown after the download, in its order.
    inbox.PutBack(batch.Rest(shown, m + 1));
    view->TextChanged();
    DownloadFirmware(mark.which == Announcement::CDownload ? FirmwareVariant::CDownload
                                                           : FirmwareVariant::Download);
    return;
  }
  text.Feed(bytes.substr(shown));
  view->TextChanged();
}

void CMonitorDlg::keyPressEvent(QKeyEvent* event) {
  // During a transfer the keys reach the window (none is held and replayed after it);
  // Esc asks to stop it and the rest are dropped, as the adapter takes no keys then.
  if (transferring) {
    if (event->key() == Qt::Key_Escape) AskToStopTransfer();
    return;
  }
  if (const std::optional<ConsoleCommand> command = CommandFor(*event)) {
    Run(*command);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Escape:
      QDialog::keyPressEvent(event);  // closes the console
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: WriteTyped("\r"); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return;  // the dialog's own keys; nothing goes to the adapter
    default: break;
  }
  const QString typed = event->text();
  if (typed.isEmpty()) return;
  WriteTyped(Utf8ToCp949(typed.toStdString()));
}

void CMonitorDlg::Run(ConsoleCommand command) {
  switch (command) {
    case ConsoleCommand::PageUp: view->Scroll(ScrollRequest::PageUp); break;
    case ConsoleCommand::PageDown: view->Scroll(ScrollRequest::PageDown); break;
    case ConsoleCommand::Top: view->Scroll(ScrollRequest::ThumbPosition, 0); break;
    case ConsoleCommand::Newest: view->ShowNewest(); break;
    case ConsoleCommand::Copy:
      if (view->HasSelection())
        QGuiApplication::clipboard()->setText(Q(view->SelectedText()), QClipboard::Clipboard);
      break;
    case ConsoleCommand::Paste: Paste(QClipboard::Clipboard); break;
    case ConsoleCommand::SelectAll: view->SelectAll(); break;
    case ConsoleCommand::ClearPage:
      text.ClearPage();
      view->RedrawAll();
      break;
    case ConsoleCommand::StartLog: AskForLog(); break;
    case ConsoleCommand::StopLog: StopLog(); break;
    case ConsoleCommand::LogTimestamps:
      logTimestamps = !logTimestamps;
      log.SetTimestamps(logTimestamps);
      break;
    case ConsoleCommand::Reconnect: Reconnect(); break;
  }
}

// Where the platform has no primary selection, the middle button pastes the clipboard.
void CMonitorDlg::Paste(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard->supportsSelection())
    mode = QClipboard::Clipboard;
  const QString pasted = clipboard->text(mode);
  if (pasted.isEmpty()) return;
  const PasteBytes paste = PrepareConsolePaste(pasted.toStdString());
  if (paste.Ask()) {
    QStringList why;
    if (paste.tooLong)
      why << tr("%1 (%2 바이트).").arg(TranslatedCoreText(kPasteTooLong)).arg(paste.bytes.size());
    if (paste.controls) why << TranslatedCoreText(kPasteHasControls);
    why << TranslatedCoreText(kPasteQuestion);
    if (ShowMessageBox(this, QString::fromUtf8(platform::kProgramCaption), why.join(u'\n'),
                       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, {},
                       QMessageBox::No) != QMessageBox::Yes)
      return;
  }
  WriteTyped(paste.bytes);
}

void CMonitorDlg::ShowContextMenu(QPoint globalPos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("consoleMenu"));
  for (const MenuEntry& entry : kMenuEntries) {
    if (entry.groupStart) menu.addSeparator();
    QAction* action = menu.addAction(tr(entry.text));
    action->setObjectName(QString::fromLatin1(entry.objectName));
    action->setShortcut(KeyOf(entry.command));
    action->setShortcutVisibleInContextMenu(true);
    switch (entry.command) {
      case ConsoleCommand::Copy: action->setEnabled(view->HasSelection()); break;
      case ConsoleCommand::Paste:
        action->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
        break;
      case ConsoleCommand::Reconnect: action->setEnabled(LineDown()); break;
      case ConsoleCommand::StartLog: action->setEnabled(!logRunning); break;
      case ConsoleCommand::StopLog: action->setEnabled(logRunning); break;
      case ConsoleCommand::LogTimestamps:
        action->setCheckable(true);
        action->setChecked(logTimestamps);
        break;
      default: break;
    }
    // The keys are the dialog's own; the menu only shows them.
    action->setShortcutContext(Qt::WidgetShortcut);
    const ConsoleCommand command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
  }
  menu.exec(globalPos);
}

void CMonitorDlg::AddNote(const QString& note) {
  text.Note(Utf8ToCp949(note.toStdString()));
  view->TextChanged();
}

// The text that came before the hang-up goes in first, then the note.
void CMonitorDlg::WatchLine() {
  WatchLog();
  if (transferring || !monitor.Link().HungUp()) return;
  lineWatch.stop();
  TakeAdapterText();
  lineDropped = true;
  AddNote(TranslatedCoreText(kLineDroppedNote));
}

// Appended to, as the command line's --log; the overwrite question would not fit that.
void CMonitorDlg::AskForLog() {
  QFileDialog chooser(this, tr("로그 파일 선택"));
  chooser.setObjectName(QStringLiteral("logFileDialog"));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setOption(QFileDialog::DontConfirmOverwrite);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilters({tr("로그 파일 (*.log *.txt)"), TranslatedCoreText(kAllFilesFilter)});
  chooser.setDefaultSuffix(QStringLiteral("log"));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  StartLog(chooser.selectedFiles().constFirst());
}

bool CMonitorDlg::StartLog(const QString& path) {
  StopLog();
  const LogRefusal refusal =
      log.Open(path.toStdString(), {.markSent = true, .timestamps = logTimestamps});
  if (refusal) {
    if (refusal.kind == LogRefusal::Kind::CannotOpen) {
      Show(this, {kLogUnopenable.caption, kLogUnopenable.text + "\n" + refusal.reason},
           QMessageBox::Critical);
    } else {
      Show(this, kLogNotRegular, QMessageBox::Critical);
    }
    return false;
  }
  logRunning = true;
  AddNote(TranslatedCoreText(kLogStartedNote) + path + QStringLiteral(" ***"));
  ShowLogState();
  return true;
}

void CMonitorDlg::StopLog() {
  WatchLog();
  if (!logRunning) return;
  log.Close();
  logRunning = false;
  AddNote(TranslatedCoreText(kLogStoppedNote));
  ShowLogState();
}

void CMonitorDlg::WatchLog() {
  if (!logRunning || log.IsOpen()) return;
  logRunning = false;
  AddNote(TranslatedCoreText(kLogFailedNote) + QString::fromLocal8Bit(std::strerror(log.Error())) +
          TranslatedCoreText(kLogFailedNoteEnd));
  ShowLogState();
}

// The title, not a line of the window's own: the page keeps its size and rows.
void CMonitorDlg::ShowLogState() {
  QString title = QStringLiteral("Monitor Dialog");
  if (logRunning) title += tr(" - 로그: ") + QFileInfo(Q(log.Path())).fileName();
  setWindowTitle(title);
}

// Opens the port again as the opening does; the page and its history stay.
void CMonitorDlg::Reconnect() {
  if (!LineDown() || transferring) return;
  switch (monitor.Open()) {
    case CMonitorLink::OpenOutcome::Failed: Show(this, kPortNotOpened, QMessageBox::Warning); break;
    case CMonitorLink::OpenOutcome::LineRefused:
      Show(this, kLineSettingsRefused, QMessageBox::Warning);
      break;
    case CMonitorLink::OpenOutcome::Opened:
      lineDropped = false;
      lineWatch.start();
      break;
  }
}

// The composition is not drawn: the adapter echoes what it receives, as for keys.
void CMonitorDlg::inputMethodEvent(QInputMethodEvent* event) {
  if (!transferring && !event->commitString().isEmpty())
    WriteTyped(Utf8ToCp949(event->commitString().toStdString()));
  event->accept();
}

// The input method's window opens over the console.
QVariant CMonitorDlg::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle) return view->geometry();
  return QDialog::inputMethodQuery(query);
}

// The page takes no mouse during a transfer: a menu or a paste would run its own loop or
// write inside the transfer's wait.
bool CMonitorDlg::eventFilter(QObject* watched, QEvent* event) {
  if (!transferring) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return QDialog::eventFilter(watched, event);
  }
}

// Asked without a loop of its own: the transfer goes on while the question is up, and
// Yes stops it after the block in flight.
void CMonitorDlg::AskToStopTransfer() {
  if (stopQuestion != nullptr || stopAsked) return;
  stopQuestion = OpenMessageBox(this, QString::fromUtf8(platform::kProgramCaption),
                                TranslatedCoreText(kStopDownloadQuestion), QMessageBox::Question,
                                QMessageBox::Yes | QMessageBox::No, {});
  stopQuestion->setDefaultButton(QMessageBox::Yes);
  connect(stopQuestion, &QDialog::finished, this, [this](int answer) {
    if (answer == QMessageBox::Yes && transferring) stopAsked = true;
  });
}

void CMonitorDlg::WriteTyped(const std::string& bytes) {
  if (text.ReturnToNewest()) view->RedrawNow();
  log.Sent(bytes);  // before the adapter's echo can come
  monitor.WriteTyped(bytes);
  WatchLog();
}

// The dialog and its pop-ups (the file name's completion list) are gone before the
// transfer starts: a pop-up left open over the page would stay unpainted, black, until
// the transfer ended.
QString CMonitorDlg::ChooseImageFile() {
  QFileDialog chooser(this);
  chooser.setObjectName(QStringLiteral("firmwareFileDialog"));
  chooser.setWindowTitle(TranslatedCoreText(kImageChooserTitle));
  chooser.setNameFilters({TranslatedCoreText(kImageFilter), TranslatedCoreText(kAllFilesFilter)});
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setDefaultSuffix(QStringLiteral("bin"));
  chooser.selectFile(QStringLiteral("*.bin"));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
  return chooser.selectedFiles().constFirst();
}

void CMonitorDlg::DownloadFirmware(FirmwareVariant variant) {
  choosingFile = true;
  const QString path = ChooseImageFile();
  choosingFile = false;
  if (path.isEmpty()) return;  // nothing sent; the console goes on
  ImageProblem problem = ImageProblem::None;
  std::string why;
  const std::optional<FirmwareImage> image =
      FirmwareImage::Open(path.toStdString(), &problem, &why);
  if (!image) {
    Show(this, ImageRefusal(problem, why), QMessageBox::Critical);
    return;
  }

  transferring = true;
  stopAsked = false;
  view->RedrawAll();
  view->SetCaretAllowed(false);
  {
    const platform::UserInputDuringWaits keysReachTheWindow;
    lastTransfer = RunFirmwareTransfer(
        monitor.Link(), monitor.AckEvent(), variant, *image,
        [this](std::uint64_t remaining, std::uint64_t total) {
          const double done =
              total == 0 ? 1.0 : 1.0 - static_cast<double>(remaining) / static_cast<double>(total);
          view->SetProgress(Q(RemainText(remaining)), done);
        },
        kBlockAckWait, [this] { return stopAsked; });
  }
  transferring = false;
  if (stopQuestion != nullptr) std::exchange(stopQuestion, nullptr)->reject();  // ended first
  view->SetCaretAllowed(true);
  // Every transfer leaves its result in the history, whatever the boxes say.
  AddNote(QString::fromStdString(TransferSummary(
      lastTransfer, [](const char* words) { return TranslatedCoreText(words).toStdString(); })));
  const bool failed = lastTransfer.outcome == TransferOutcome::NoAcknowledgement ||
                      lastTransfer.outcome == TransferOutcome::ReadError;
  if (failed) Show(this, kDownloadingError, QMessageBox::Warning);
  emit transferEnded();
  // Whatever the adapter said meanwhile is taken in now.
  inbox.PutBack(Batch{});
}
