// SPDX-License-Identifier: MIT
// CNumberList: one of a telephone page's two lists of ten numbers, rows "00" to "09" in
// one column "전화 번호". The page owns the texts: the list shows them and reports what the
// user did; a click or a digit key starts in-place editing of the selected row, and the
// edited text goes back to the page (rowEdited), never straight into the list. Esc leaves
// the row as it was; Tab and Shift+Tab commit it and leave the list.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <functional>
#include <optional>

class CNumberList : public QTableWidget {
  Q_OBJECT

 public:
  explicit CNumberList(QWidget* parent = nullptr);

  void SetRowText(int row, const QString& text);
  QString RowText(int row) const;
  // The first selected row, or -1.
  int SelectedRow() const;
  // Opens the in-place editor on `row`, on the row's text (selected) or on `startText`
  // with the cursor after it; the row itself changes only when the edit is confirmed.
  void EditRow(int row, const std::optional<QString>& startText = std::nullopt);
  // The editor while one is open (tests and the page's character filter).
  QLineEdit* Editor() const { return editor; }
  // Called for every editor made, before it is shown.
  void SetEditorSetup(std::function<void(QLineEdit*)> setup) { editorSetup = std::move(setup); }

 signals:
  // A digit key was pressed while `row` was selected.
  void digitTyped(int row, QChar digit);
  // Editing of `row` ended with `text`.
  void rowEdited(int row, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* closing, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class NumberRowDelegate;
  QPointer<QLineEdit> editor;
  std::function<void(QLineEdit*)> editorSetup;
};
