// SPDX-License-Identifier: MIT
#include "phone/phone_page.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/accessible_names.h"
#include "ui/qt_notifier.h"
#include "link/exchange_messages.h"
#include "phone/core/phone_help_texts.h"
#include "phone/core/phone_read_out.h"
#include "phone/digits_validator.h"
#include "phone/number_list.h"
#include "ui/radio_mark.h"
#include "ui/screen_fit.h"
#include "ui/tool_tip_text.h"
#include "ui/translation.h"
#include "ui/up_down_button.h"
#include "ui_phone_page.h"

namespace {

// The help text as written: spaces kept, "\r\n" a line break.
QString HelpToolTip(std::string_view text) {
  // Translates the core text and turns its CRLF pairs into single line feeds before ToolTipText
  // gets it.
  QString plain = TranslatedCoreText(text);
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return ToolTipText(plain);
}

// ShowRecord runs after edits, so the text is set only when it differs; otherwise QLineEdit's
// setText would reset the cursor of the edit the user is typing in.
void SetTextIfChanged(QLineEdit* edit, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (edit->text() != shown) edit->setText(shown);
}

// A number list's name: the choice that shows it, then its column's heading.
QString ListName(const QString& choice, const CNumberList* list) {
  // For example, the choice's text, then ": ", then the list's column heading.
  return choice + QStringLiteral(": ") + list->horizontalHeaderItem(0)->text();
}

}  // namespace

// The page's link: boxes that the link shows (the adapter's "Error" box, the write's
// messages) belong to the telephone window, also while this page's tab is not in view.
class CPhonePage::PageLink final : public CPhonePageLink {
 public:
  PageLink(const ProgramState& programState, QWidget* window)
      : CPhonePageLink(programState), notifier(window) {}
  // The reader may still ask for the notifier until the link is closed.
  ~PageLink() override { Link().Close(); }
  platform::Notifier& Notifier() override { return notifier; }

 private:
  QtNotifier notifier;
};

// pcmLaw binds to the window's law, so both pages read and write one value; the model is built
// from the port and that same law. Each step below needs the ui that setupUi fills, and ShowRecord
// runs last, once every control has its validator, filter, help text and connections.
CPhonePage::CPhonePage(const ProgramState& programState, int port, std::int32_t& law,
                       QWidget* owner)
    : QWidget(owner),
      state(programState),
      ui(std::make_unique<Ui::CPhonePage>()),
      model(port, law),
      pcmLaw(law),
      link(std::make_unique<PageLink>(programState, owner)) {
  ui->setupUi(this);
  ScrollWhenTight(owner, {ui->settingsPart}, ui->buttonRow);
  // Control, ConnectControls and ShowRecord all walk this table, so a widget left out of it gets
  // no tool tip, no click handling, and no enabled, shown or checked state from the model.
  controls = {
      {PageControl::Ok, ui->okButton},
      {PageControl::Apply, ui->applyButton},
      {PageControl::Cancel, ui->cancelButton},
      {PageControl::ListChoice, ui->listChoiceCombo},
      {PageControl::SpeedDialSwitch, ui->speedDialCheck},
      {PageControl::SpeedDialList, ui->speedDialList},
      {PageControl::SelectiveSwitch, ui->selectiveCheck},
      {PageControl::SelectiveList, ui->selectiveList},
      {PageControl::ALaw, ui->aLawRadio},
      {PageControl::ULaw, ui->uLawRadio},
      {PageControl::Enbloc, ui->enblocRadio},
      {PageControl::Overlap, ui->overlapRadio},
      {PageControl::EndOfDialGroup, ui->endOfDialGroup},
      {PageControl::EndOfDial5, ui->endOfDial5Radio},
      {PageControl::EndOfDial7, ui->endOfDial7Radio},
      {PageControl::EndOfDial9, ui->endOfDial9Radio},
      {PageControl::PriorityRing, ui->priorityRingCheck},
      {PageControl::InternalTransfer, ui->internalTransferCheck},
      {PageControl::CallPickup, ui->callPickupCheck},
      {PageControl::OwnCallWaiting, ui->ownCallWaitingCheck},
      {PageControl::SetupByPhone, ui->setupByPhoneCheck},
      {PageControl::ExtensionCall, ui->extensionCallCheck},
      {PageControl::OwnThreeParty, ui->ownThreePartyCheck},
      {PageControl::ForwardNumber, ui->forwardNumberEdit},
      {PageControl::ForwardWait, ui->forwardWaitEdit},
      {PageControl::ForwardWaitSpin, ui->forwardWaitSpin},
      {PageControl::MainNumber, ui->mainNumberCheck},
      {PageControl::MultipleNumberSwitch, ui->multipleNumberCheck},
      {PageControl::MultipleNumber, ui->multipleNumberEdit},
      {PageControl::SubNumberSwitch, ui->subNumberCheck},
      {PageControl::SubNumber, ui->subNumberEdit},
      {PageControl::CallTransfer, ui->callTransferCheck},
      {PageControl::ThreeParty, ui->threePartyCheck},
      {PageControl::CallWaiting, ui->callWaitingCheck},
      {PageControl::OnlyWhenOtherBusy, ui->onlyWhenOtherBusyCheck},
  };
  ui->onlyWhenOtherBusyCheck->setText(TranslatedCoreText(model.OnlyWhenOtherBusyCaption()));
  ui->forwardWaitSpin->setRange(0, kMaxForwardWait);
  ui->forwardWaitSpin->setFocusPolicy(Qt::TabFocus);  // the page reaches it by Tab
  const std::pair<QLineEdit*, int> numberEdits[] = {
      {ui->forwardNumberEdit, static_cast<int>(kMaxNumberLength)},
      {ui->forwardWaitEdit, static_cast<int>(kMaxWaitLength)},
      {ui->multipleNumberEdit, static_cast<int>(kMaxNumberLength)},
      {ui->subNumberEdit, static_cast<int>(kMaxSubNumberLength)},
  };
  for (const auto& [edit, maxDigits] : numberEdits) {
    // Pasted text keeps its digits; the validator, not the edit, holds the length.
    edit->setMaxLength(32767);
    edit->setValidator(new DigitsValidator(maxDigits, edit));
    // Every key press on the edit now reaches eventFilter first.
    FilterTyping(edit);
  }
  for (CNumberList* list : {ui->speedDialList, ui->selectiveList})
    list->SetEditorSetup([this](QLineEdit* editor) { FilterTyping(editor); });
  FilterTyping(ui->forwardWaitSpin);
  SetHelpTexts();
  SetAccessibleNames();
  ConnectControls();
  ShowRecord();
}

CPhonePage::~CPhonePage() = default;

CPhonePageLink& CPhonePage::Link() { return *link; }

QWidget* CPhonePage::Control(PageControl control) const {
  for (const auto& [id, widget] : controls)
    if (id == control) return widget;
  return nullptr;
}

CNumberList* CPhonePage::List(NumberListId list) const {
  return list == NumberListId::SpeedDial ? ui->speedDialList : ui->selectiveList;
}

void CPhonePage::FilterTyping(QObject* control) { control->installEventFilter(this); }

void CPhonePage::SetHelpTexts() {
  for (const HelpText& help : PageHelpTexts()) {
    if (QWidget* widget = Control(help.control)) {
      widget->setToolTip(HelpToolTip(help.text));
      widget->setToolTipDuration(30000);
    }
  }
}

// The edits beside a switch take the number's word from the switch's caption; the lists
// the choice that shows them with their column's heading (the choice list itself is named
// by the choice it shows); the up-down control its group's heading.
void CPhonePage::SetAccessibleNames() {
  NameAfterLabels({{ui->forwardNumberEdit, ui->forwardNumberLabel},
                   {ui->forwardWaitEdit, ui->forwardWaitLabel}});
  const std::pair<QWidget*, QString> unlabelled[] = {
      {ui->multipleNumberEdit, tr("복수번호")},
      {ui->subNumberEdit, tr("부번호")},
      {ui->speedDialList, ListName(ui->listChoiceCombo->itemText(0), ui->speedDialList)},
      {ui->selectiveList, ListName(ui->listChoiceCombo->itemText(1), ui->selectiveList)},
      {ui->forwardWaitSpin, GroupHeading(ui->forwardWaitSpin)},
  };
  for (const auto& [control, name] : unlabelled) control->setAccessibleName(name);
}

void CPhonePage::ConnectControls() {
  for (const auto& [id, widget] : controls) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // Only checkable buttons, the check boxes and radio buttons, go to model.Click. Buttons that
    // are not checkable, such as OK, Apply and Cancel, are connected on their own below.
    if (!button || !button->isCheckable()) continue;
    // The id is copied into the lambda, because the loop's binding does not outlive the loop.
    connect(button, &QAbstractButton::clicked, this, [this, control = id] {
      model.Click(control);
      AfterAction();
    });
  }
  connect(ui->okButton, &QPushButton::clicked, this, &CPhonePage::OnOK);
  connect(ui->applyButton, &QPushButton::clicked, this, &CPhonePage::OnApply);
  connect(ui->cancelButton, &QPushButton::clicked, this, &CPhonePage::OnCancel);
  // activated fires only on a user's choice, so the setCurrentIndex call in ShowRecord does not
  // lead back here.
  connect(ui->listChoiceCombo, &QComboBox::activated, this, [this](int choice) {
    model.ChooseList(choice);
    AfterAction();
  });
  // textEdited is used rather than textChanged, so the setText calls in ShowRecord do not feed
  // back into the model.
  connect(ui->forwardNumberEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    model.EditForwardNumber(text.toStdString());
    AfterAction();
  });
  connect(ui->forwardWaitEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    model.EditForwardWait(text.toStdString());
    AfterAction();
  });
  // The change moves the keyboard focus to the wait edit that the spin drives, and then the model
  // takes the new position.
  connect(ui->forwardWaitSpin, &CUpDownButton::positionChanged, this, [this](int position) {
    ui->forwardWaitEdit->setFocus();
    model.MoveSpin(position);
    AfterAction();
  });
  // These two edits do not run AfterAction, so the page is not redrawn after each character of the
  // multiple number or the sub-number.
  connect(ui->multipleNumberEdit, &QLineEdit::textEdited, this,
          [this](const QString& text) { model.EditMultipleNumber(text.toStdString()); });
  connect(ui->subNumberEdit, &QLineEdit::textEdited, this,
          [this](const QString& text) { model.EditSubNumber(text.toStdString()); });
  for (NumberListId id : {NumberListId::SpeedDial, NumberListId::Selective}) {
    CNumberList* list = List(id);
    connect(list, &CNumberList::digitTyped, this, [this, id, list](int row, QChar digit) {
      // The model decides whether the digit opens an editor and with what starting text; an empty
      // result leaves the row closed.
      const auto start = model.TypeOnRow(id, row, static_cast<char>(digit.unicode()));
      if (start) list->EditRow(row, QString::fromStdString(*start));
    });
    connect(list, &CNumberList::rowEdited, this, [this, id, list](int row, const QString& text) {
      // The row shows the model's text for it rather than the raw editor text, so whatever the
      // model makes of the edit is what appears.
      model.EndRowEdit(id, row, text.toStdString());
      list->SetRowText(row, QString::fromStdString(model.RowText(id, row)));
    });
  }
}

// The other page shows the law and the priority ring, which a click here may change.
void CPhonePage::AfterAction() {
  ShowRecord();
  if (otherPage) otherPage->ShowRecord();
}

// Every control in the table gets the model's enabled and shown state, and every checkable button
// gets its mark. Then the four edits, the spin, the list choice and all twenty rows are refreshed
// from the record.
void CPhonePage::ShowRecord() {
  for (const auto& [id, widget] : controls) {
    widget->setEnabled(model.Enabled(id));
    widget->setVisible(model.Shown(id));
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button && button->isCheckable()) MarkButton(button, model.Checked(id));
  }
  const PhonePortSettings& record = model.Record();
  SetTextIfChanged(ui->forwardNumberEdit, record.forwardNumber);
  SetTextIfChanged(ui->forwardWaitEdit, record.forwardWaitText);
  SetTextIfChanged(ui->multipleNumberEdit, record.multipleNumber);
  SetTextIfChanged(ui->subNumberEdit, record.subNumber);
  ui->forwardWaitSpin->setPosition(model.SpinPosition());
  ui->listChoiceCombo->setCurrentIndex(model.ListChoice());
  for (NumberListId id : {NumberListId::SpeedDial, NumberListId::Selective}) {
    for (int row = 0; row < static_cast<int>(kNumberListSize); ++row)
      List(id)->SetRowText(row, QString::fromStdString(model.RowText(id, row)));
  }
}

// The box goes through the link's notifier, which stands on the window.
void CPhonePage::Warn(std::string_view text) {
  link->Notifier().Show(platform::Message{platform::kProgramCaption, std::string(text),
                                          platform::MessageIcon::Warning});
}

// The status word is cleared and the model is prepared before any check. Without a current port,
// the window closes Rejected; a failed read shows its text and closes Accepted. In both cases,
// false tells the caller the window is closing.
bool CPhonePage::Start() {
  emit statusWord({});
  model.PrepareRead();
  if (state.currentPort == 0) {
    Warn(kPortUnusable);
    emit closeRequested(QDialog::Rejected);
    return false;
  }
  if (!link->ReadPortSettings()) {
    Warn(link->ReadFailureText());
    emit closeRequested(QDialog::Accepted);
    return false;
  }
  // The parse fills the model's record in place, along with the shared law. Keys absent from the
  // read-out leave the record as PrepareRead left it.
  ParsePortSettings(link->ReadOutText(), PortLetter(Port()), model.Record(), pcmLaw);
  // held is a copy of the parsed record with DeriveEditState applied; the model's record itself is
  // not derived here.
  held = model.Record();
  DeriveEditState(held);
  heldLaw = pcmLaw;
  model.Start();
  ShowRecord();
  return true;
}

// True only when every line was acknowledged and none refused.
bool CPhonePage::WriteOwnPort() {
  model.TakeListEntries();
  // Both tests must pass. A write that went through but had lines refused counts as failed, and
  // held and heldLaw then keep their earlier values.
  const bool written =
      link->WritePortSettings(Port(), model.Record(), model.Law()) && link->Refusals().empty();
  if (written) {
    held = model.Record();
    heldLaw = model.Law();
  }
  return written;
}

// The two writes stand alone: a port that failed does not keep the other from its write.
bool CPhonePage::WriteBothPorts() {
  // The wait cursor stays up over both writes and is restored before the result is returned.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ownWritten = WriteOwnPort();
  // Without another page, its write counts as done. With one, its write runs even when this port's
  // failed, because ownWritten is computed first rather than chained with &&.
  const bool otherWritten = !otherPage || otherPage->WriteOwnPort();
  QGuiApplication::restoreOverrideCursor();
  return ownWritten && otherWritten;
}

// What was written is what a later Cancel goes back to. The word stays off after a
// failure, whose box has already spoken.
void CPhonePage::OnApply() {
  emit statusWord({});
  emit aboutToWrite(true);
  if (WriteBothPorts()) emit statusWord(tr(kBothPortsWrittenText));
  // Both models remember their state whether or not the writes went through.
  model.Remember();
  if (otherPage) otherPage->Model().Remember();
}

void CPhonePage::OnOK() {
  emit aboutToWrite(false);
  // The result is not checked; the window is asked to close Accepted in either case.
  WriteBothPorts();
  emit closeRequested(QDialog::Accepted);
}

void CPhonePage::OnCancel() { emit closeRequested(QDialog::Rejected); }

bool CPhonePage::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are filtered; every other event goes on to QWidget's handling.
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Up and Down on the wait edit step the spin instead; returning true keeps the edit from seeing
  // the key.
  if (watched == ui->forwardWaitEdit && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    ui->forwardWaitSpin->stepBy(key->key() == Qt::Key_Up ? 1 : -1);
    return true;
  }
  // Enter, Tab, Esc and shortcuts keep their meaning; a typed character must be a digit.
  const QString text = key->text();
  // Returning false lets the key go on to its control.
  if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7f) return false;
  // A single character refused by PassesPageFilter swallows the whole key press, even when the
  // key's text holds more than one character.
  for (QChar c : text)
    if (!PassesPageFilter(c.unicode())) return true;
  return false;
}
