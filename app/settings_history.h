// SPDX-License-Identifier: MIT
// The program's side of the settings history (history/): keeping what a window's write
// goes over, and Setup › 설정 기록...: the entries newest first, the selected one's
// differences from the adapter now, and "이 설정으로 되돌리기", which writes the entry's
// parts through the settings-file load's plan after the user's 확인 (itself kept first,
// so that it can be undone in turn).
#pragma once

#include <QDialog>
#include <QObject>

#include <string>
#include <vector>

#include "backup/backup_document.h"
#include "history/history_store.h"
#include "settings/program_state.h"

class QLabel;
class QPushButton;
class QTableWidget;

class CSettingsHistoryDlg : public QDialog {
  Q_OBJECT

 public:
  // `current` is the adapter's read-out, of the adapter's kind; `readOk` false when the
  // adapter could not be read (no differences then, and nothing to write).
  CSettingsHistoryDlg(QWidget* parent, std::vector<StoredEntry> entries,
                      const std::vector<std::string>& notes, const BackupDocument& current,
                      bool readOk);
  QTableWidget* Entries() const { return list; }
  QTableWidget* Differences() const { return differences; }
  QPushButton* RestoreButton() const { return restoreButton; }
  // The entry chosen for 되돌리기, once the dialog was accepted.
  const StoredEntry* Chosen() const;
  // What 되돌리기 writes: the chosen entry's parts, or (rows taken off) only the checked
  // settings over what the adapter holds now; `parts` receives the parts to write.
  BackupDocument Wanted(PartChoice& parts) const;

 private:
  void ShowSelected();
  void AskRestore();

  std::vector<StoredEntry> entries;
  BackupDocument current;
  bool readOk;
  std::vector<SettingDifference> shown;  // the chosen entry's rows
  QTableWidget* list = nullptr;
  QTableWidget* differences = nullptr;
  QLabel* summary = nullptr;
  QPushButton* restoreButton = nullptr;
};

class CSettingsHistory : public QObject {
  Q_OBJECT

 public:
  CSettingsHistory(const ProgramState& state, QWidget* window);

  // Keeps `held` (the adapter's values in `parts`) before `action` writes over them. When
  // it cannot, says so once in this run; the write goes on either way.
  void Keep(const std::string& action, const PartChoice& parts, const BackupDocument& held);
  // Where nothing was read (the reset): reads the adapter once first.
  void ReadAndKeep(const std::string& action);
  // Setup › 설정 기록...
  void Open();

 signals:
  // For tests and automation: the history window is up.
  void windowShown(CSettingsHistoryDlg* dialog);

 private:
  void SayNotKept(const std::string& problem);
  const ProgramState& state;
  QWidget* window;
  bool toldNotKept = false;
};

// The words of an entry's action as the window lists it ("전화 설정 확인").
QString ActionText(const HistoryEntry& entry);
