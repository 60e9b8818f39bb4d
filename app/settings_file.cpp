// SPDX-License-Identifier: MIT
#include "app/settings_file.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <ctime>

#include "app/setting_labels.h"
#include "app/settings_history.h"
#include "backup/adapter_settings.h"
#include "datacomm/core/data_comm_settings.h"
#include "link/comm_link.h"
#include "platform/registry_hive.h"
#include "platform/user_file.h"
#include "settings/port_settings.h"
#include "ui/accessible_names.h"
#include "ui/message_box.h"
#include "ui/translation.h"

namespace {

// Title of every box Tell shows.
constexpr const char* kCaption = "Quorvel Program";
// The program's own key: the adapter's key holds the port and speed alone, volatile, as
// installers and the port-finder library expect it.
constexpr const char* kStoreKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel";
// Value under kStoreKey holding the folder of the last chosen settings file, kept as UTF-8 bytes
// in binary form.
constexpr const char* kFolderValue = "SettingsFolder";

// Headings of the three parts, as the Setup menu names their windows.
QString PartHeading(const std::string& part) {
  // Any part other than "datacomm" and "phone1" is headed as phone 2.
  if (part == "datacomm")
    return QCoreApplication::translate("CSettingsFileCommands", "데이터 통신 (Data Comm)");
  if (part == "phone1")
    return QCoreApplication::translate("CSettingsFileCommands", "전화 1 (Phone 1)");
  return QCoreApplication::translate("CSettingsFileCommands", "전화 2 (Phone 2)");
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Local time with its UTC offset, stamped into the settings document by Save.
std::string IsoNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  const std::string iso = text;  // "+0900" -> "+09:00"
  // A result shorter than five characters, such as an empty one, is returned as it is, since it
  // has no four-digit offset to split; otherwise a colon goes before the offset's last two digits.
  return iso.size() < 5 ? iso : iso.substr(0, iso.size() - 2) + ":" + iso.substr(iso.size() - 2);
}

// The wait cursor for as long as an exchange runs; input waits meanwhile.
class BusyCursor {
 public:
  // Scoped in Save and Load to the adapter exchange alone, so the destructor restores the cursor
  // before any message box follows, also when the exchange returns early.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Makes the heading text available outside this file under another name.
QString PartHeadingText(const std::string& part) { return PartHeading(part); }

void FillDifferenceTable(QTableWidget* table, DataCommVariant variant,
                         const std::vector<SettingDifference>& differences) {
  // Emptied first, spans included, so the same table can be filled again.
  table->setRowCount(0);
  table->clearSpans();
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The arrows move through the rows; Tab goes on to the buttons (a table keeps Tab for
  // its cells, and a keyboard user could never reach them).
  table->setTabKeyNavigation(false);
  std::string part;
  for (const SettingDifference& d : differences) {
    // A heading row opens each run of one part; differences are expected grouped by part, and a
    // part that comes back after another gets a second heading.
    if (d.part != part) {
      part = d.part;
      const int row = table->rowCount();
      table->insertRow(row);
      auto* heading = new QTableWidgetItem(PartHeading(part));
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
      // The heading gets no check state and cannot be checked by the user, so its CheckStateRole
      // stays empty and CheckedDifferences skips it.
      heading->setFlags(heading->flags() & ~Qt::ItemIsUserCheckable);
      table->setItem(row, 0, heading);
      table->setSpan(row, 0, 1, 3);
    }
    const int row = table->rowCount();
    table->insertRow(row);
    // Setting rows start checked, so accepting without changes writes every difference.
    auto* label = new QTableWidgetItem(TranslatedCoreText(SettingLabel(variant, d.part, d.field)));
    label->setFlags(label->flags() | Qt::ItemIsUserCheckable);
    label->setCheckState(Qt::Checked);
    // The row keeps its difference's index in the vector passed in, so CheckedDifferences must be
    // given that same vector to map rows back.
    label->setData(Qt::UserRole, static_cast<int>(&d - differences.data()));
    table->setItem(row, 0, label);
    table->setItem(row, 1, new QTableWidgetItem(Q(d.current)));
    table->setItem(row, 2, new QTableWidgetItem(Q(d.file)));
  }
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setStretchLastSection(true);
}

std::vector<SettingDifference> CheckedDifferences(const QTableWidget* table,
                                                  const std::vector<SettingDifference>& shown) {
  std::vector<SettingDifference> checked;
  for (int row = 0; row < table->rowCount(); ++row) {
    const QTableWidgetItem* label = table->item(row, 0);
    // Rows with no check state data are headings and carry no index.
    if (label == nullptr || !label->data(Qt::CheckStateRole).isValid()) continue;  // a heading
    const int index = label->data(Qt::UserRole).toInt();
    // An index outside shown is skipped rather than read.
    if (label->checkState() == Qt::Checked && index >= 0 &&
        index < static_cast<int>(shown.size())) {
      checked.push_back(shown[static_cast<std::size_t>(index)]);
    }
  }
  return checked;
}

CSettingsDiffDlg::CSettingsDiffDlg(QWidget* parent, const QString& file, DataCommVariant variant,
                                   const std::vector<SettingDifference>& differences)
    : QDialog(parent) {
  setObjectName(QStringLiteral("settingsDiffDialog"));
  setWindowTitle(tr("설정 불러오기 - %1").arg(QFileInfo(file).fileName()));
  auto* layout = new QVBoxLayout(this);
  // With no differences the dialog still opens, and accepting it writes the file's values all the
  // same.
  auto* intro = new QLabel(
      differences.empty()
          ? tr("어댑터의 설정이 파일과 같습니다. 확인을 누르면 그대로 다시 씁니다.")
          : tr("확인을 누르면 다음 %1개 항목을 파일의 값으로 바꿉니다.").arg(differences.size()),
      this);
  layout->addWidget(intro);
  table = new QTableWidget(0, 3, this);
  table->setObjectName(QStringLiteral("differenceTable"));
  table->setHorizontalHeaderLabels({tr("항목"), tr("현재 값"), tr("파일의 값")});
  FillDifferenceTable(table, variant, differences);
  table->setMinimumSize(460, 300);
  layout->addWidget(table);
  NameAfterLabels({{table, intro}});
  // Named as in the settings windows, whose "확인" the text above speaks of, whatever the
  // system's language.
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(tr("확인"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("취소"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);  // Enter writes, Esc cancels
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  table->setFocus();
}

void CSettingsDiffDlg::showEvent(QShowEvent* event) {
  // The labels are long ("AODI Setting - 1st B-Channel - ..."): open wide enough to show
  // all three columns, within the screen. Measured now, when the fonts are final, and
  // without the last column's stretch, which follows the width it is meant to set.
  QHeaderView* header = table->horizontalHeader();
  // With the stretch on, the header's length would follow the table's current width and not what
  // the columns need.
  header->setStretchLastSection(false);
  table->resizeColumnsToContents();
  const int contents =
      header->length() + 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
  header->setStretchLastSection(true);
  const QMargins margins = layout()->contentsMargins();
  const QScreen* shown = screen();
  // At most nine tenths of the available width: on a 1920-pixel-wide screen area, 1728; 900 when
  // the dialog has no screen yet.
  const int widest = shown != nullptr ? shown->availableGeometry().width() * 9 / 10 : 900;
  const int wanted = qMin(contents + margins.left() + margins.right(), widest);
  // The dialog only grows here; a width it already has is never reduced.
  if (width() < wanted) resize(wanted, height());
  QDialog::showEvent(event);
}

CSettingsFileCommands::CSettingsFileCommands(const ProgramState& programState, QWidget* owner,
                                             CSettingsHistory* settingsHistory)
    : QObject(owner), state(programState), window(owner), history(settingsHistory) {}

// An absent or empty value leads to the home folder.
QString CSettingsFileCommands::LastFolder() {
  const auto value = platform::RegistryStore::GetValue(kStoreKey, kFolderValue);
  if (!value || value->data.empty()) return QDir::homePath();
  return QString::fromUtf8(reinterpret_cast<const char*>(value->data.data()),
                           static_cast<qsizetype>(value->data.size()));
}

QString CSettingsFileCommands::AskFile(bool save) {
  QFileDialog chooser(window);
  chooser.setObjectName(QStringLiteral("settingsFileDialog"));
  // Qt's own file dialog rather than the platform's, so the objectName and options set here belong
  // to the window actually shown.
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setWindowTitle(save ? tr("설정 저장") : tr("설정 불러오기"));
  chooser.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  chooser.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  chooser.setNameFilter(QStringLiteral("JSON (*.json)"));
  chooser.setDefaultSuffix(QStringLiteral("json"));
  chooser.setDirectory(LastFolder());
  // Cancel, or an accepted dialog with no file, gives an empty string, which both callers take as
  // "do nothing".
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
  QString file = chooser.selectedFiles().constFirst();
  const QByteArray folder = QFileInfo(file).absolutePath().toUtf8();
  // The folder is remembered as soon as a file is chosen, before anything is read or written, so a
  // later failure still leaves it as the next starting folder; the key is created persistent
  // first.
  platform::RegistryStore::CreateKey(kStoreKey, platform::HiveKind::Persistent);
  platform::RegistryStore::SetValue(kStoreKey, kFolderValue,
                                    {platform::RegistryValue::Type::Binary,
                                     std::vector<std::uint8_t>(folder.begin(), folder.end())});
  return file;
}

// failure picks the critical icon, otherwise the information one; the box has OK alone.
void CSettingsFileCommands::Tell(const QString& text, bool failure) {
  ShowMessageBox(window, QString::fromUtf8(kCaption), text,
                 failure ? QMessageBox::Critical : QMessageBox::Information, QMessageBox::Ok);
}

void CSettingsFileCommands::Save() {
  const QString file = AskFile(true);
  if (file.isEmpty()) return;
  BackupDocument document;
  // The document's variant follows the adapter's kind as the state's aodiCapable gives it.
  document.variant = VariantFor(state.aodiCapable);
  std::string readOut;
  bool read = false;
  {
    BusyCursor busy;
    read = ReadAdapterSettings(state, document, readOut);
  }
  // No file is created when the adapter cannot be read, so a failed read leaves nothing on disk.
  if (!read) {
    Tell(tr("어댑터의 설정을 읽지 못했습니다. 파일은 만들지 않았습니다.\n(read failed: "
            "%1 was not written)")
             .arg(file),
         true);
    return;
  }
  // Settings the adapter did not report, worked out from the read's text; they are saved with
  // default values and named in the closing message.
  document.missing = MissingSettings(document, readOut);
  const std::string problem =
      platform::WriteUserFile(file.toStdString(), BackupText(document, IsoNow()));
  // WriteUserFile returns an empty string on success and the problem's text otherwise.
  if (!problem.empty()) {
    Tell(tr("파일을 쓰지 못했습니다: %1\n(write failed: %2)").arg(file, Q(problem)), true);
    return;
  }
  QString text = tr("설정을 저장했습니다: %1").arg(file);
  if (!document.missing.empty()) {
    QStringList names;
    for (const std::string& name : document.missing) names << Q(name);
    text += tr("\n어댑터가 알려 주지 않은 설정(기본값으로 저장): %1").arg(names.join(", "));
  }
  Tell(text, false);
}

void CSettingsFileCommands::Load() {
  const QString file = AskFile(false);
  if (file.isEmpty()) return;
  std::string text;
  // kBackupFileLimit bounds how much is read; the file passes three checks, read, parse and
  // adapter kind, and nothing reaches the adapter unless all pass.
  if (const std::string problem =
          platform::ReadUserFile(file.toStdString(), kBackupFileLimit, text);
      !problem.empty()) {
    Tell(tr("파일을 읽지 못했습니다: %1\n(%2)").arg(file, Q(problem)), true);
    return;
  }
  BackupDocument wanted;
  if (const std::vector<std::string> problems = ParseBackup(text, wanted); !problems.empty()) {
    QStringList lines;
    for (const std::string& line : problems) lines << Q(line);
    Tell(tr("설정 파일이 올바르지 않아 아무것도 보내지 않았습니다: %1\n\n%2")
             .arg(file, lines.join('\n')),
         true);
    return;
  }
  const DataCommVariant adapter = VariantFor(state.aodiCapable);
  if (const std::string refusal = KindRefusal(wanted, adapter); !refusal.empty()) {
    Tell(tr("이 어댑터에 쓸 수 없는 파일입니다. 아무것도 보내지 않았습니다.\n(%1)").arg(Q(refusal)),
         true);
    return;
  }
  BackupDocument current;
  current.variant = adapter;
  std::string readOut;
  bool read = false;
  {
    BusyCursor busy;
    read = ReadAdapterSettings(state, current, readOut);
  }
  if (!read) return;  // the read's own message was shown; nothing was sent

  const std::vector<SettingDifference> shown = Differences(current, wanted);
  CSettingsDiffDlg differences(window, file, adapter, shown);
  // Queued, so the signal is delivered by the dialog's own event loop once exec has started, while
  // the dialog is open; the reference it carries stays valid because exec blocks here until the
  // dialog closes.
  QMetaObject::invokeMethod(
      this, [this, &differences] { emit differencesShown(&differences); }, Qt::QueuedConnection);
  if (differences.exec() != QDialog::Accepted) return;
  // Rows taken off: only the chosen settings change, each part keeps the rest as the
  // adapter holds it, and a part without a chosen row is not sent.
  PartChoice parts = kAllParts;
  if (const std::vector<SettingDifference> chosen = CheckedDifferences(differences.Table(), shown);
      chosen.size() != shown.size()) {
    if (chosen.empty()) {
      Tell(tr("고른 항목이 없어 아무것도 보내지 않았습니다."), false);
      return;
    }
    wanted = ChosenSettings(current, wanted, chosen, parts);
  }
  // The adapter's values as read before the write are kept before anything is sent, so they are
  // recorded even when the write stops part way.
  if (history != nullptr) history->Keep("settings load", parts, current);

  // Steps 0 to 3, one per part; the empty cancel text leaves no cancel button, and the box is
  // window-modal over the owner window.
  QProgressDialog progress(tr("설정을 쓰는 중..."), QString(), 0, 3, window);
  progress.setObjectName(QStringLiteral("settingsWriteProgress"));
  progress.setWindowModality(Qt::WindowModal);
  // Shown at once rather than after Qt's default delay.
  progress.setMinimumDuration(0);
  RestoreOutcome outcome;
  {
    BusyCursor busy;
    outcome = WriteAdapterSettings(
        state, wanted,
        [&](int part) {
          // part indexes kRestoreParts, so the label names the part the write reports and the bar
          // moves to that step.
          progress.setLabelText(tr("설정을 쓰는 중: %1").arg(PartHeading(kRestoreParts[part])));
          progress.setValue(part);
        },
        parts);
    // Brought to its maximum at the end, whether the write finished or stopped, which ends the
    // progress display.
    progress.setValue(3);
  }
  // A negative failedPart means every chosen part was written.
  if (outcome.failedPart < 0) {
    Tell(tr("설정을 불러와 어댑터에 저장했습니다: %1").arg(file), false);
    return;
  }
  QStringList stored;
  QStringList storedNames;
  // The parts written before the failure, listed both by heading and by plain part name for the
  // English text in parentheses.
  for (const std::string& part : outcome.stored) {
    stored << PartHeading(part);
    storedNames << Q(part);
  }
  // The failed command appears only when the outcome names one, in both languages; an empty list
  // of stored parts is shown by its own word in each language.
  Tell(tr("%1 쓰기에 실패했습니다%2.\n이미 저장된 부분: %3\n(restore stopped at %4%5; "
          "stored before it: %6)")
           .arg(PartHeading(kRestoreParts[outcome.failedPart]),
                outcome.FailedCommand().empty()
                    ? QString()
                    : QStringLiteral(" (%1)").arg(Q(outcome.FailedCommand())),
                stored.isEmpty() ? tr("없음") : stored.join(", "),
                QString::fromUtf8(kRestoreParts[outcome.failedPart]),
                outcome.FailedCommand().empty()
                    ? QString()
                    : QStringLiteral(" at ") + Q(outcome.FailedCommand()),
                storedNames.isEmpty() ? QStringLiteral("none") : storedNames.join(", ")),
       true);
}
