// SPDX-License-Identifier: MIT
// Setup › 설정 저장... and 설정 불러오기...: the adapter's settings to and from a settings
// document (backup/). Saving reads all three records and writes the file atomically;
// loading checks the whole file first, reads what the adapter holds, shows the
// differences and writes the three parts only on OK. The waits are the sessions' own:
// the window keeps painting, input waits (wait cursor).
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

#include "backup/backup_document.h"
#include "settings/program_state.h"

class QTableWidget;

// Fills `table` (three columns: field, current value, the other value) with the
// differences, a heading row before each part, each setting's row with a check box (on:
// Space or a click takes it off, so that only the rows left on are written); the
// difference window and the settings history's window share it.
void FillDifferenceTable(QTableWidget* table, DataCommVariant variant,
                         const std::vector<SettingDifference>& differences);
// The differences whose rows are checked, in order.
std::vector<SettingDifference> CheckedDifferences(const QTableWidget* table,
                                                  const std::vector<SettingDifference>& shown);
// The heading of a part ("전화 1 (Phone 1)"), as the Setup menu names its window.
QString PartHeadingText(const std::string& part);

class CSettingsHistory;

// The difference window: field (as the windows label it), current value, value from the
// file, grouped by part.
class CSettingsDiffDlg : public QDialog {
  Q_OBJECT

 public:
  // `variant` is the adapter's kind, whose data-communication window names the fields.
  CSettingsDiffDlg(QWidget* parent, const QString& file, DataCommVariant variant,
                   const std::vector<SettingDifference>& differences);
  QTableWidget* Table() const { return table; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTableWidget* table = nullptr;
};

class CSettingsFileCommands : public QObject {
  Q_OBJECT

 public:
  // `history` keeps what a load writes over.
  CSettingsFileCommands(const ProgramState& state, QWidget* window,
                        CSettingsHistory* history = nullptr);
  void Save();
  void Load();
  // Where the file box opens: the folder last used, remembered in the registry store.
  static QString LastFolder();

 signals:
  // For tests and automation: the difference window is up.
  void differencesShown(CSettingsDiffDlg* dialog);

 private:
  QString AskFile(bool save);
  void Tell(const QString& text, bool failure);
  const ProgramState& state;
  QWidget* window;
  CSettingsHistory* history;
};
