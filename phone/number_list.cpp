// SPDX-License-Identifier: MIT
#include "phone/number_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "phone/core/phone_page_model.h"
#include "phone/digits_validator.h"

// The editor's text goes to the page through rowEdited; the list's own item is set only
// by the page, from what its rules make of the text.
class NumberRowDelegate final : public QStyledItemDelegate {
 public:
  explicit NumberRowDelegate(CNumberList* owner) : QStyledItemDelegate(owner), list(owner) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new DigitsValidator(static_cast<int>(kMaxListEntryLength), edit));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    Q_UNUSED(option);
    Q_UNUSED(index);
    list->editor = edit;
    if (list->editorSetup) list->editorSetup(edit);
    return edit;
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
      emit list->rowEdited(index.row(), edit->text());
  }

 private:
  CNumberList* list;
};

CNumberList::CNumberList(QWidget* parent) : QTableWidget(kNumberListSize, 1, parent) {
  setItemDelegate(new NumberRowDelegate(this));
  setHorizontalHeaderLabels({tr("전화 번호")});
  QStringList rowNumbers;
  for (int i = 0; i < static_cast<int>(kNumberListSize); ++i)
    rowNumbers << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  setVerticalHeaderLabels(rowNumbers);
  for (int i = 0; i < rowCount(); ++i) {
    auto* item = new QTableWidgetItem();
    item->setTextAlignment(Qt::AlignCenter);
    setItem(i, 0, item);
  }
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->resizeSection(0, 185);
  horizontalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);  // ten rows at a glance
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  // All ten rows in view, no scrolling.
  const int rows = verticalHeader()->defaultSectionSize() * rowCount();
  setFixedSize(verticalHeader()->sizeHint().width() + 185 + 2 * frameWidth(),
               horizontalHeader()->sizeHint().height() + rows + 2 * frameWidth());
  connect(this, &QTableWidget::clicked, this, [this] {
    if (SelectedRow() >= 0) EditRow(SelectedRow());
  });
}

void CNumberList::SetRowText(int row, const QString& text) { item(row, 0)->setText(text); }

QString CNumberList::RowText(int row) const { return item(row, 0)->text(); }

int CNumberList::SelectedRow() const {
  for (int row = 0; row < rowCount(); ++row)
    if (item(row, 0)->isSelected()) return row;
  return -1;
}

void CNumberList::EditRow(int row, const std::optional<QString>& startText) {
  const QModelIndex index = model()->index(row, 0);
  setCurrentIndex(index);
  edit(index);  // opens even without edit triggers: rows are edited only this way
  if (editor && startText) {
    editor->setText(*startText);
    editor->end(false);
  }
}

// The item view would go on to edit the next row (and wrap from the last to the first);
// here Tab commits the row and moves on to the window's next control.
void CNumberList::closeEditor(QWidget* closing, QAbstractItemDelegate::EndEditHint hint) {
  const bool forward = hint == QAbstractItemDelegate::EditNextItem;
  const bool backward = hint == QAbstractItemDelegate::EditPreviousItem;
  QTableWidget::closeEditor(closing, forward || backward ? QAbstractItemDelegate::NoHint : hint);
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the item view's own step would stay in the table
  if (forward || backward) QWidget::focusNextPrevChild(forward);
}

void CNumberList::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Keypad digits count too; other keys keep their meaning (arrows move the selection).
  const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9' &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (digit && state() != QAbstractItemView::EditingState) {
    if (SelectedRow() >= 0) emit digitTyped(SelectedRow(), text[0]);
    return;
  }
  QTableWidget::keyPressEvent(event);
}
