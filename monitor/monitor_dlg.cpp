// SPDX-License-Identifier: MIT
#include "monitor/monitor_dlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QVBoxLayout>
#include <optional>

#include "ui/message_box.h"
#include "ui/translation.h"
#include "ui/screen_fit.h"
#include "monitor/console_view.h"
#include "monitor/core/console_pace.h"
#include "monitor/core/console_paste.h"
#include "monitor/core/cp949.h"
#include "monitor/core/monitor_messages.h"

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
};
const MenuEntry kMenuEntries[] = {
    {"copyAction", QT_TRANSLATE_NOOP("CMonitorDlg", "복사"), ConsoleCommand::Copy},
    {"pasteAction", QT_TRANSLATE_NOOP("CMonitorDlg", "붙여넣기"), ConsoleCommand::Paste},
    {"selectAllAction", QT_TRANSLATE_NOOP("CMonitorDlg", "모두 선택"), ConsoleCommand::SelectAll},
    {"reconnectAction", QT_TRANSLATE_NOOP("CMonitorDlg", "다시 연결"), ConsoleCommand::Reconnect},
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
  std::lock_guard lock(mutex);
  pending.bytes.append(bytes);
  Post();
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
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(view);
  view->setFixedSize(kClientSize);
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
}

CMonitorDlg::~CMonitorDlg() { monitor.Close(); }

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
  if (transferring) return;  // the transfer ends first; input waits meanwhile anyway
  monitor.Close();
  lookAgain.stop();
  lineWatch.stop();
  inbox.Take();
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
    if (entry.command == ConsoleCommand::Reconnect) menu.addSeparator();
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
      default: break;
    }
    // The keys are the dialog's own; the menu only shows them.
    action->setShortcutContext(Qt::WidgetShortcut);
    const ConsoleCommand command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
  }
  menu.exec(globalPos);
}

// The text that came before the hang-up goes in first, then the note.
void CMonitorDlg::WatchLine() {
  if (transferring || !monitor.Link().HungUp()) return;
  lineWatch.stop();
  TakeAdapterText();
  lineDropped = true;
  text.Note(Utf8ToCp949(TranslatedCoreText(kLineDroppedNote).toStdString()));
  view->TextChanged();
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
  if (!event->commitString().isEmpty())
    WriteTyped(Utf8ToCp949(event->commitString().toStdString()));
  event->accept();
}

// The input method's window opens over the console.
QVariant CMonitorDlg::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle) return view->geometry();
  return QDialog::inputMethodQuery(query);
}

void CMonitorDlg::WriteTyped(const std::string& bytes) {
  if (text.ReturnToNewest()) view->RedrawNow();
  monitor.WriteTyped(bytes);
}

// The dialog and its pop-ups (the file name's completion list) are gone before the
// transfer starts: a pop-up left open over the page would stay unpainted, black, until
// the transfer ended.
QString CMonitorDlg::ChooseImageFile() {
  QFileDialog chooser(this);
  chooser.setObjectName(QStringLiteral("firmwareFileDialog"));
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
  view->RedrawAll();
  view->SetCaretAllowed(false);
  lastTransfer = RunFirmwareTransfer(
      monitor.Link(), monitor.AckEvent(), variant, *image,
      [this](std::uint64_t remaining, std::uint64_t total) {
        const double done =
            total == 0 ? 1.0 : 1.0 - static_cast<double>(remaining) / static_cast<double>(total);
        view->SetProgress(Q(RemainText(remaining)), done);
      });
  transferring = false;
  view->SetCaretAllowed(true);
  if (lastTransfer.outcome != TransferOutcome::Done) {
    Show(this, kDownloadingError, QMessageBox::Warning);
  }
  emit transferEnded();
  // Whatever the adapter said meanwhile is taken in now.
  inbox.PutBack(Batch{});
}
