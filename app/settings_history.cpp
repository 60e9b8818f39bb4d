// SPDX-License-Identifier: MIT
#include "app/settings_history.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/settings_file.h"
#include "backup/adapter_settings.h"
#include "ui/accessible_names.h"
#include "ui/message_box.h"

namespace {

constexpr const char* kCaption = "Quorvel Program";
constexpr const char* kOrigin = "program";

// The program's own actions in the words of its windows; the command line's keep theirs.
struct ActionName {
  const char* action;
  const char* text;
};
constexpr ActionName kActionNames[] = {
    {"datacomm OK", QT_TRANSLATE_NOOP("CSettingsHistoryDlg", "데이터 통신 확인")},
    {"phone OK", QT_TRANSLATE_NOOP("CSettingsHistoryDlg", "전화 설정 확인")},
    {"phone apply", QT_TRANSLATE_NOOP("CSettingsHistoryDlg", "전화 설정 적용")},
    {"settings load", QT_TRANSLATE_NOOP("CSettingsHistoryDlg", "설정 불러오기")},
    {"menu reset", "Reset Modem data"},
    {"history restore", QT_TRANSLATE_NOOP("CSettingsHistoryDlg", "설정 기록 되돌리기")},
};

QString Q(const std::string& text) { return QString::fromStdString(text); }

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QString ActionText(const HistoryEntry& entry) {
  if (entry.origin != kOrigin) return QStringLiteral("quorvel-cli ") + Q(entry.action);
  for (const ActionName& name : kActionNames) {
    if (entry.action == name.action)
      return QCoreApplication::translate("CSettingsHistoryDlg", name.text);
  }
  return Q(entry.action);
}

// Takes the entries by value and moves them in, so the list rows, Chosen and Wanted all index this
// one vector; the adapter's read-out is held as `current` for every comparison and partial write.
CSettingsHistoryDlg::CSettingsHistoryDlg(QWidget* parent, std::vector<StoredEntry> kept,
                                         const std::vector<std::string>& notes,
                                         const BackupDocument& adapterNow, bool adapterRead)
    : QDialog(parent), entries(std::move(kept)), current(adapterNow), readOk(adapterRead) {
  setObjectName(QStringLiteral("settingsHistoryDialog"));
  setWindowTitle(tr("설정 기록"));
  auto* layout = new QVBoxLayout(this);
  auto* listLabel = new QLabel(tr("쓰기 전에 보관한 설정 (&E):"), this);
  layout->addWidget(listLabel);
  // One row per entry, in the order the entries were handed in, with the four columns named just
  // below.
  list = new QTableWidget(static_cast<int>(entries.size()), 4, this);
  list->setObjectName(QStringLiteral("historyEntries"));
  list->setHorizontalHeaderLabels({tr("시간"), tr("동작"), tr("어댑터"), tr("포트")});
  list->verticalHeader()->hide();
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // With Tab navigation off, Tab leaves the table for the next control instead of stepping through
  // its cells.
  list->setTabKeyNavigation(false);
  for (int row = 0; row < list->rowCount(); ++row) {
    const HistoryEntry& entry = entries[static_cast<std::size_t>(row)].entry;
    // A stored time such as "YYYY-MM-DDThh:mm:ss.fff+zone" is cut to its first 19 characters and
    // shown as "YYYY-MM-DD hh:mm:ss"; a shorter text is kept whole.
    std::string time = entry.time.substr(0, 19);
    std::replace(time.begin(), time.end(), 'T', ' ');
    // Any variant other than Aodi is shown as ML-PPP.
    const QString cells[] = {Q(time), ActionText(entry),
                             entry.document.variant == DataCommVariant::Aodi
                                 ? QStringLiteral("AODI")
                                 : QStringLiteral("ML-PPP"),
                             Q(entry.port)};
    for (int column = 0; column < 4; ++column) {
      list->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
  }
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->horizontalHeader()->setStretchLastSection(true);
  list->setMinimumSize(520, 160);
  // The buddy makes the label's &E mnemonic move focus to the list.
  listLabel->setBuddy(list);
  layout->addWidget(list);

  summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("historySummary"));
  summary->setWordWrap(true);
  layout->addWidget(summary);
  // Starts with no rows; ShowSelected refills it for each selected entry.
  differences = new QTableWidget(0, 3, this);
  differences->setObjectName(QStringLiteral("differenceTable"));
  differences->setHorizontalHeaderLabels({tr("항목"), tr("현재 값"), tr("기록의 값")});
  differences->setMinimumSize(520, 200);
  layout->addWidget(differences);
  // `notes` holds one line per history file that ListEntries passed over; the label shows only
  // their count, and its tooltip lists every note on its own line.
  if (!notes.empty()) {
    auto* skipped =
        new QLabel(tr("읽지 않은 파일 %1개 (기록이 아니거나 손상됨)").arg(notes.size()), this);
    QStringList lines;
    for (const std::string& note : notes) lines << Q(note);
    skipped->setToolTip(lines.join('\n'));
    layout->addWidget(skipped);
  }
  // Each table is paired with the label that describes it: the list with its caption, the
  // difference table with the summary.
  NameAfterLabels({{list, listLabel}, {differences, summary}});

  auto* buttons = new QDialogButtonBox(this);
  restoreButton = buttons->addButton(tr("이 설정으로 되돌리기(&R)"), QDialogButtonBox::ActionRole);
  restoreButton->setObjectName(QStringLiteral("restoreButton"));
  QPushButton* close = buttons->addButton(tr("닫기"), QDialogButtonBox::RejectRole);
  // With both buttons' autoDefault off, Enter pressed in a table presses neither button, so a
  // restore only starts from a click or the &R mnemonic.
  close->setAutoDefault(false);
  restoreButton->setAutoDefault(false);
  // A click goes through AskRestore's question first; Close and Esc both reject the dialog.
  connect(restoreButton, &QPushButton::clicked, this, &CSettingsHistoryDlg::AskRestore);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(list, &QTableWidget::itemSelectionChanged, this, &CSettingsHistoryDlg::ShowSelected);
  // Selecting row 0 fires ShowSelected through the signal; the direct call below covers the empty
  // list, where no selection happens and the summary must still say that nothing is kept.
  if (list->rowCount() > 0) list->selectRow(0);
  ShowSelected();
  list->setFocus();
}

// Yields null when no row is current (currentRow is -1) or the row lies outside the entries;
// otherwise the pointer points into `entries` and stays valid while the dialog lives.
const StoredEntry* CSettingsHistoryDlg::Chosen() const {
  const int row = list->currentRow();
  if (row < 0 || row >= static_cast<int>(entries.size())) return nullptr;
  return &entries[static_cast<std::size_t>(row)];
}

// Clears the button, the table and `shown` before any check, so that each early return leaves
// nothing to restore. The checks run in this order: no entry chosen, the adapter unread, then the
// entry written for the other kind of adapter.
void CSettingsHistoryDlg::ShowSelected() {
  const StoredEntry* chosen = Chosen();
  restoreButton->setEnabled(false);
  differences->setRowCount(0);
  shown.clear();
  if (chosen == nullptr) {
    summary->setText(entries.empty() ? tr("보관한 설정이 없습니다.") : tr("기록을 고르십시오."));
    return;
  }
  const HistoryEntry& entry = chosen->entry;
  if (!readOk) {
    summary->setText(tr("어댑터의 설정을 읽지 못해 비교할 수 없습니다."));
    return;
  }
  if (const std::string refusal = KindRefusal(entry.document, current.variant); !refusal.empty()) {
    summary->setText(tr("이 어댑터에 쓸 수 없는 기록입니다. (%1)").arg(Q(refusal)));
    return;
  }
  // Keeps only the differences in parts the entry kept: one whose part maps to a false flag is
  // dropped, and so is one whose part matches no name in kRestoreParts. An entry that kept only
  // the two phone ports thus shows no data-communication rows.
  std::vector<SettingDifference> changes = ::Differences(current, entry.document);
  std::erase_if(changes, [&](const SettingDifference& d) {
    for (std::size_t p = 0; p < entry.parts.size(); ++p) {
      if (d.part == kRestoreParts[p]) return !entry.parts[p];
    }
    return true;
  });
  QStringList parts;
  for (std::size_t p = 0; p < entry.parts.size(); ++p) {
    if (entry.parts[p]) parts << PartHeadingText(kRestoreParts[p]);
  }
  summary->setText(changes.empty()
                       ? tr("어댑터의 설정이 이 기록과 같습니다. (%1)").arg(parts.join(", "))
                       : tr("되돌리면 다음 %1개 항목이 바뀝니다. (%2)")
                             .arg(changes.size())
                             .arg(parts.join(", ")));
  // `shown` keeps the rows in table order, so that CheckedDifferences can later map the checked
  // rows back to their differences.
  shown = changes;
  FillDifferenceTable(differences, current.variant, shown);
  // The button is enabled even when nothing differs; writing the entry then stores the same values
  // again.
  restoreButton->setEnabled(true);
}

// Needs a chosen entry, which Open checks first. If every shown row is still checked, the entry's
// document goes out as stored; otherwise ChosenSettings builds the document from the adapter's
// current values and the checked rows, and it also gets `parts`, which Open then checks for a
// choice with every part off.
BackupDocument CSettingsHistoryDlg::Wanted(PartChoice& parts) const {
  const HistoryEntry& entry = Chosen()->entry;
  parts = entry.parts;
  const std::vector<SettingDifference> checked = CheckedDifferences(differences, shown);
  if (checked.size() == shown.size()) return entry.document;
  return ChosenSettings(current, entry.document, checked, parts);
}

// Asks about the time and action in the current row; OK accepts the dialog, and Open does the
// writing after exec returns. Cancel leaves the window open.
void CSettingsHistoryDlg::AskRestore() {
  const StoredEntry* chosen = Chosen();
  if (chosen == nullptr) return;
  const auto answer = ShowMessageBox(
      this, QString::fromUtf8(kCaption),
      tr("%1의 설정(%2)으로 어댑터를 되돌리겠습니까?")
          .arg(list->item(list->currentRow(), 0)->text(), ActionText(chosen->entry)),
      QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, {}, QMessageBox::Ok);
  if (answer == QMessageBox::Ok) accept();
}

// The owner window is the QObject parent, so the helper lives as long as that window.
CSettingsHistory::CSettingsHistory(const ProgramState& programState, QWidget* owner)
    : QObject(owner), state(programState), window(owner) {}

// An empty problem means the settings were kept. `toldNotKept` makes the warning appear at most
// once for each helper, and the caller's write goes ahead either way.
void CSettingsHistory::SayNotKept(const std::string& problem) {
  if (problem.empty() || toldNotKept) return;
  toldNotKept = true;
  ShowMessageBox(window, QString::fromUtf8(kCaption),
                 tr("쓰기 전의 설정을 설정 기록에 보관하지 못했습니다. 쓰기는 "
                    "그대로 합니다.\n(%1)")
                     .arg(Q(problem)),
                 QMessageBox::Warning, QMessageBox::Ok);
}

void CSettingsHistory::Keep(const std::string& action, const PartChoice& parts,
                            const BackupDocument& held) {
  SayNotKept(KeepBeforeWrite(state, action, kOrigin, parts, held));
}

// The wait cursor covers only the read, so the warning that may follow shows the normal cursor.
// When the read itself fails, a fixed text takes the place of whatever `problem` holds.
void CSettingsHistory::ReadAndKeep(const std::string& action) {
  BackupDocument held;
  std::string problem;
  bool read = false;
  {
    BusyCursor busy;
    read = ::ReadAndKeep(state, action, kOrigin, kAllParts, VariantFor(state.aodiCapable), held,
                         problem);
  }
  SayNotKept(read ? problem : std::string("the adapter's settings could not be read"));
}

// Lists the kept entries, reads the adapter once when a port is set, and runs the window modally.
// After OK it keeps what the adapter holds now, writes the wanted parts with a progress window,
// and reports how the write ended.
void CSettingsHistory::Open() {
  std::vector<std::string> notes;
  std::vector<StoredEntry> entries = ListEntries(HistoryFolder(), notes);
  BackupDocument current;
  current.variant = VariantFor(state.aodiCapable);
  bool read = false;
  // A current port of 0 leaves `read` false, so the window says that it cannot compare.
  if (state.currentPort != 0) {
    BusyCursor busy;
    read = ReadAdapterOnce(state, current);
  }
  CSettingsHistoryDlg dialog(window, std::move(entries), notes, current, read);
  // Queued, the emit runs only once exec has started the dialog's event loop, so a listener gets
  // the window while it is up; capturing `dialog` by reference holds because exec blocks inside
  // this scope.
  QMetaObject::invokeMethod(
      this, [this, &dialog] { emit windowShown(&dialog); }, Qt::QueuedConnection);
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen() == nullptr) return;
  PartChoice parts{};
  const BackupDocument wanted = dialog.Wanted(parts);
  if (parts == PartChoice{}) return;  // every row taken off: nothing to write
  // Keeps the values read when the window opened, for the parts about to be written, so that the
  // restore itself shows up in the history and can be undone.
  Keep("history restore", parts, current);
  // The range is 0 to 3, one step per part. The empty cancel text gives no cancel button, and a
  // minimum duration of 0 shows the window at once.
  QProgressDialog progress(tr("설정을 쓰는 중..."), QString(), 0, 3, window);
  progress.setObjectName(QStringLiteral("settingsWriteProgress"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  RestoreOutcome outcome;
  {
    BusyCursor busy;
    outcome = WriteAdapterSettings(
        state, wanted,
        [&](int part) {
          // Called with a part's index before that part starts. Writing only phone port 2 (index
          // 2) moves the bar straight to 2 under that port's heading; the setValue(3) after the
          // write fills the bar, which lets QProgressDialog close itself.
          progress.setLabelText(tr("설정을 쓰는 중: %1").arg(PartHeadingText(kRestoreParts[part])));
          progress.setValue(part);
        },
        parts);
    progress.setValue(3);
  }
  // A negative failedPart means every chosen part was stored.
  if (outcome.failedPart < 0) {
    ShowMessageBox(window, QString::fromUtf8(kCaption), tr("설정을 되돌려 어댑터에 저장했습니다."),
                   QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  // Lists the parts that were written before the failing one, or "없음" when the first part written
  // failed.
  QStringList stored;
  for (const std::string& part : outcome.stored) stored << PartHeadingText(part);
  ShowMessageBox(window, QString::fromUtf8(kCaption),
                 tr("%1 쓰기에 실패했습니다.\n이미 저장된 부분: %2")
                     .arg(PartHeadingText(kRestoreParts[outcome.failedPart]),
                          stored.isEmpty() ? tr("없음") : stored.join(", ")),
                 QMessageBox::Critical, QMessageBox::Ok);
}
