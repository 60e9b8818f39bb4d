// SPDX-License-Identifier: MIT
#include "phone/core/phone_page_model.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include "platform/translatable.h"

namespace {

// OwnThreeParty is the last enumerator (index 11), so the table is 12 × 12, including the
// NoService row and column, which stay 0.
constexpr int kColumns = static_cast<int>(ExclusionRow::OwnThreeParty) + 1;

// [row][column]: 2 switches the column off when the row's service is switched on,
// 1 switches it on (only Enbloc, when speed dial is switched on).
constexpr std::array<std::array<std::uint8_t, kColumns>, kColumns> ExclusionTable() {
  using R = ExclusionRow;
  // Zero-initialised: 0 means no effect.
  std::array<std::array<std::uint8_t, kColumns>, kColumns> table{};
  const auto at = [&](R row, R column) -> std::uint8_t& {
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  };
  // Each pair excludes the other, whichever is switched on.
  constexpr std::pair<R, R> kBoth[] = {
      {R::InternalTransfer, R::CallTransfer},
      {R::InternalTransfer, R::ThreeParty},
      {R::InternalTransfer, R::OwnThreeParty},
      {R::OwnCallWaiting, R::CallWaiting},
      {R::ThreeParty, R::OwnThreeParty},
      {R::OwnThreeParty, R::CallTransfer},
      {R::Enbloc, R::Overlap},
      {R::Overlap, R::SpeedDial},
  };
  // For example, the Enbloc/Overlap pair sets both [8][9] and [9][8] to 2.
  for (const auto& [a, b] : kBoth) at(a, b) = at(b, a) = 2;
  // One-way only: the Enbloc row's SpeedDial cell stays 0, so choosing Enbloc leaves speed dial
  // alone. Choosing Overlap does switch it off, through the Overlap/SpeedDial pair.
  at(R::SpeedDial, R::Enbloc) = 1;
  return table;
}
// Built at compile time, so ApplyExclusions only reads cells.
constexpr auto kExclusions = ExclusionTable();

int ListIndex(NumberListId list) { return static_cast<int>(list); }

}  // namespace

// Every row of both lists shows kEmptyEntry until Start copies in what was read. `law` is bound to
// the window's value, so both pages read and write the same law.
PhonePageModel::PhonePageModel(int portNumber, std::int32_t& pcmLaw)
    : port(portNumber), law(pcmLaw) {
  for (auto& list : rows) list.fill(std::string(kEmptyEntry));
}

// Without Pair, `other` stays null and switching on priority ring affects only this page.
void PhonePageModel::Pair(PhonePageModel& first, PhonePageModel& second) {
  first.other = &second;
  second.other = &first;
}

// Out-of-range waits are clamped for the spin only. For example, a forwardWait of -3 gives spin 0,
// while the wait text, built by DeriveEditState, stays "-3". Empty stored entries show as
// kEmptyEntry.
void PhonePageModel::Start() {
  DeriveEditState(record);
  spinPosition = std::clamp(record.forwardWait, 0, kMaxForwardWait);
  for (NumberListId list : {NumberListId::SpeedDial, NumberListId::Selective}) {
    const NumberList& entries = Entries(list);
    for (std::size_t i = 0; i < kNumberListSize; ++i)
      Rows(list)[i] = entries[i].empty() ? std::string(kEmptyEntry) : entries[i];
  }
}

// The law is saved here too; Restore writes it back through the shared reference, which also
// changes what the paired page sees.
void PhonePageModel::Remember() { remembered = {record, law, spinPosition, rows}; }

// listChoice and the pairing are not part of the snapshot, so the chosen list survives a Cancel.
void PhonePageModel::Restore() {
  record = remembered.record;
  law = remembered.law;
  spinPosition = remembered.spinPosition;
  rows = remembered.rows;
}

// Answers from the record and the shared law, not from the widgets. EndOfDial9 is marked for any
// value other than 0 and 1 (a read value of 5 marks it). Controls not listed are never marked.
bool PhonePageModel::Checked(PageControl control) const {
  const PhonePortSettings& r = record;
  switch (control) {
    case PageControl::SpeedDialSwitch: return r.speedDialOn != 0;
    case PageControl::SelectiveSwitch: return r.selectiveOn != 0;
    case PageControl::ALaw: return law == 0;
    case PageControl::ULaw: return law == 1;
    case PageControl::Enbloc: return r.dialingMode == 0;
    case PageControl::Overlap: return r.dialingMode == 1;
    case PageControl::EndOfDial5: return r.endOfDialTime == 0;
    case PageControl::EndOfDial7: return r.endOfDialTime == 1;
    case PageControl::EndOfDial9: return r.endOfDialTime != 0 && r.endOfDialTime != 1;
    case PageControl::PriorityRing: return r.priorityRing != 0;
    case PageControl::InternalTransfer: return r.internalTransfer != 0;
    case PageControl::CallPickup: return r.callPickup != 0;
    case PageControl::OwnCallWaiting: return r.ownCallWaiting != 0;
    case PageControl::SetupByPhone: return r.setupByPhone != 0;
    case PageControl::ExtensionCall: return r.extensionCall != 0;
    case PageControl::OwnThreeParty: return r.ownThreeParty != 0;
    case PageControl::MainNumber: return r.mainNumberOn != 0;
    case PageControl::MultipleNumberSwitch: return r.multipleNumberOn != 0;
    case PageControl::SubNumberSwitch: return r.subNumberOn != 0;
    case PageControl::CallTransfer: return r.callTransfer != 0;
    case PageControl::ThreeParty: return r.threeParty != 0;
    case PageControl::CallWaiting: return r.callWaitingOn != 0;
    case PageControl::OnlyWhenOtherBusy: return r.onlyWhenOtherBusy != 0;
    default: return false;
  }
}

// Each list follows its switch. The end-of-dial radios need Enbloc (dialingMode 0). The forward
// wait needs a non-empty forward number, so clearing that number disables the wait and its spin.
bool PhonePageModel::Enabled(PageControl control) const {
  switch (control) {
    case PageControl::SpeedDialList: return record.speedDialOn != 0;
    case PageControl::SelectiveList: return record.selectiveOn != 0;
    case PageControl::EndOfDial5:
    case PageControl::EndOfDial7:
    case PageControl::EndOfDial9:
    case PageControl::EndOfDialGroup: return record.dialingMode == 0;
    case PageControl::MultipleNumber: return record.multipleNumberOn != 0;
    case PageControl::SubNumber: return record.subNumberOn != 0;
    case PageControl::ForwardWait:
    case PageControl::ForwardWaitSpin: return !record.forwardNumber.empty();
    case PageControl::OnlyWhenOtherBusy: return record.callWaitingOn != 0;
    default: return true;
  }
}

// Only the pair matching listChoice is shown; ChooseList keeps listChoice at 0 or 1, so exactly
// one pair is visible.
bool PhonePageModel::Shown(PageControl control) const {
  switch (control) {
    case PageControl::SpeedDialSwitch:
    case PageControl::SpeedDialList: return listChoice == 0;
    case PageControl::SelectiveSwitch:
    case PageControl::SelectiveList: return listChoice == 1;
    default: return true;
  }
}

// The model flips its own copy of each setting, so the record, not the widget's mark, is what
// Checked reports afterwards. Exclusions apply only when a service is switched on; switching one
// off changes nothing else. A radio click sets its value, so clicking the selected radio again
// changes nothing.
void PhonePageModel::Click(PageControl control) {
  PhonePortSettings& r = record;
  switch (control) {
    case PageControl::SpeedDialSwitch:
      Flip(r.speedDialOn);
      if (r.speedDialOn) ApplyExclusions(ExclusionRow::SpeedDial);
      break;
    case PageControl::SelectiveSwitch: Flip(r.selectiveOn); break;
    case PageControl::ALaw: law = 0; break;
    case PageControl::ULaw: law = 1; break;
    case PageControl::Enbloc:
      r.dialingMode = 0;
      ApplyExclusions(ExclusionRow::Enbloc);
      break;
    case PageControl::Overlap:
      r.dialingMode = 1;
      ApplyExclusions(ExclusionRow::Overlap);
      break;
    case PageControl::EndOfDial5: r.endOfDialTime = 0; break;
    case PageControl::EndOfDial7: r.endOfDialTime = 1; break;
    case PageControl::EndOfDial9: r.endOfDialTime = 2; break;
    case PageControl::PriorityRing:
      Flip(r.priorityRing);
      // Only one port may ring first. Switching it off here leaves the other page as it is.
      if (r.priorityRing && other) other->record.priorityRing = 0;
      break;
    case PageControl::CallPickup:
      Flip(r.callPickup);
      if (r.callPickup) ApplyExclusions(ExclusionRow::CallPickup);
      break;
    case PageControl::InternalTransfer:
      Flip(r.internalTransfer);
      if (r.internalTransfer) ApplyExclusions(ExclusionRow::InternalTransfer);
      break;
    case PageControl::ExtensionCall:
      Flip(r.extensionCall);
      if (r.extensionCall) ApplyExclusions(ExclusionRow::ExtensionCall);
      break;
    case PageControl::OwnCallWaiting:
      Flip(r.ownCallWaiting);
      if (r.ownCallWaiting) ApplyExclusions(ExclusionRow::OwnCallWaiting);
      break;
    case PageControl::CallTransfer:
      Flip(r.callTransfer);
      if (r.callTransfer) ApplyExclusions(ExclusionRow::CallTransfer);
      break;
    case PageControl::ThreeParty:
      Flip(r.threeParty);
      if (r.threeParty) ApplyExclusions(ExclusionRow::ThreeParty);
      break;
    case PageControl::CallWaiting:
      Flip(r.callWaitingOn);
      if (r.callWaitingOn) {
        // Mode 2 means ring only when the other port is busy, mode 1 always. Switching call
        // waiting off leaves the mode as it was.
        r.callWaitingMode = r.onlyWhenOtherBusy ? 2 : 1;
        ApplyExclusions(ExclusionRow::CallWaiting);
      }
      break;
    case PageControl::OnlyWhenOtherBusy:
      Flip(r.onlyWhenOtherBusy);
      // This updates the mode even while call waiting is off, when Enabled greys this box out.
      r.callWaitingMode = r.onlyWhenOtherBusy ? 2 : 1;
      break;
    case PageControl::OwnThreeParty:
      Flip(r.ownThreeParty);
      if (r.ownThreeParty) ApplyExclusions(ExclusionRow::OwnThreeParty);
      break;
    case PageControl::SetupByPhone: Flip(r.setupByPhone); break;
    case PageControl::MultipleNumberSwitch: Flip(r.multipleNumberOn); break;
    case PageControl::SubNumberSwitch: Flip(r.subNumberOn); break;
    case PageControl::MainNumber: Flip(r.mainNumberOn); break;
    default: break;
  }
}

// For example, turning InternalTransfer on clears callTransfer, threeParty and ownThreeParty. The
// CallPickup and ExtensionCall rows hold no non-zero cell, so calls for them change nothing.
void PhonePageModel::ApplyExclusions(ExclusionRow row) {
  const auto& effects = kExclusions[static_cast<std::size_t>(row)];
  for (int column = 0; column < kColumns; ++column) {
    if (effects[static_cast<std::size_t>(column)] == 2) {
      Unmark(static_cast<ExclusionRow>(column));
    } else if (effects[static_cast<std::size_t>(column)] == 1) {
      record.dialingMode = 0;  // only Enbloc is ever switched on this way
    }
  }
}

// NoService has no setting, so unmarking it is a no-op.
void PhonePageModel::Unmark(ExclusionRow service) {
  PhonePortSettings& r = record;
  switch (service) {
    case ExclusionRow::CallPickup: r.callPickup = 0; break;
    case ExclusionRow::InternalTransfer: r.internalTransfer = 0; break;
    case ExclusionRow::ExtensionCall: r.extensionCall = 0; break;
    case ExclusionRow::OwnCallWaiting: r.ownCallWaiting = 0; break;
    case ExclusionRow::CallTransfer: r.callTransfer = 0; break;
    case ExclusionRow::ThreeParty: r.threeParty = 0; break;
    case ExclusionRow::CallWaiting: r.callWaitingOn = 0; break;
    // The two dialling methods are one setting: unmarking one leaves the other.
    case ExclusionRow::Enbloc: r.dialingMode = 1; break;
    case ExclusionRow::Overlap: r.dialingMode = 0; break;
    case ExclusionRow::SpeedDial: r.speedDialOn = 0; break;
    case ExclusionRow::OwnThreeParty: r.ownThreeParty = 0; break;
    case ExclusionRow::NoService: break;
  }
}

// Any value other than 1 (for example -1 or 2) selects speed dial.
void PhonePageModel::ChooseList(int choice) { listChoice = choice == 1 ? 1 : 0; }

// No filtering or length limit here; only emptiness matters to Enabled.
void PhonePageModel::EditForwardNumber(std::string text) { record.forwardNumber = std::move(text); }

// Trace: "45" gives 45, which becomes 30 and "30". "123" is cut to "12", giving 12. "" gives atoi
// 0 and keeps the text empty. Only the text and the spin change; record.forwardWait is left as
// read.
void PhonePageModel::EditForwardWait(std::string text) {
  if (text.size() > kMaxWaitLength) text.resize(kMaxWaitLength);
  int value = std::atoi(text.c_str());
  if (value > kMaxForwardWait) {
    value = kMaxForwardWait;
    text = std::to_string(kMaxForwardWait);
  }
  record.forwardWaitText = std::move(text);
  spinPosition = std::clamp(value, 0, kMaxForwardWait);
}

// The text always follows the spin; a position of 40 gives 30 and "30".
void PhonePageModel::MoveSpin(int position) {
  spinPosition = std::clamp(position, 0, kMaxForwardWait);
  record.forwardWaitText = std::to_string(spinPosition);
}

// `at` throws std::out_of_range for a row outside the list.
const std::string& PhonePageModel::RowText(NumberListId list, int row) const {
  return rows[ListIndex(list)].at(static_cast<std::size_t>(row));
}

// The list does not matter. A valid row and a digit key start the editor with just that digit,
// replacing what the row showed.
std::optional<std::string> PhonePageModel::TypeOnRow(NumberListId, int row, char key) const {
  if (row < 0 || row >= static_cast<int>(kNumberListSize) || key < '0' || key > '9')
    return std::nullopt;
  return std::string(1, key);
}

// A cancelled edit or a bad row leaves the row as it was. "12-34" is stored as "1234". A text with
// no digits shows kEmptyEntry, and anything past 31 digits is cut.
void PhonePageModel::EndRowEdit(NumberListId list, int row,
                                const std::optional<std::string>& text) {
  if (!text || row < 0 || row >= static_cast<int>(kNumberListSize)) return;
  std::string shown = DigitsOf(*text);
  if (shown.empty()) shown = kEmptyEntry;
  if (shown.size() > kMaxListEntryLength) shown.resize(kMaxListEntryLength);
  Rows(list)[static_cast<std::size_t>(row)] = std::move(shown);
}

// Rows written by EndRowEdit hold only digits or kEmptyEntry, so the leading 'E' test separates
// the two. Edits reach the record only through this call.
void PhonePageModel::TakeListEntries() {
  for (NumberListId list : {NumberListId::SpeedDial, NumberListId::Selective}) {
    NumberList& entries = Entries(list);
    for (std::size_t i = 0; i < kNumberListSize; ++i) {
      const std::string& text = Rows(list)[i];
      entries[i] = text.starts_with('E') ? std::string() : text;
    }
  }
}

// Any list other than SpeedDial maps to the selective numbers.
NumberList& PhonePageModel::Entries(NumberListId list) {
  return list == NumberListId::SpeedDial ? record.speedDial : record.selectiveNumbers;
}

// Port 1 names telephone 2; any other port number names telephone 1.
std::string_view PhonePageModel::OnlyWhenOtherBusyCaption() const {
  return port == 1 ? QUORVEL_TEXT("core", "전화2가 통화중일 때만")
                   : QUORVEL_TEXT("core", "전화1이 통화중일 때만");
}

// 8 is backspace; anything else outside '0'..'9', such as '-', is blocked.
bool PassesPageFilter(char32_t character) {
  return character == 8 || (character >= U'0' && character <= U'9');
}

// Only ASCII digits survive; bytes of multi-byte characters are dropped.
std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

int TabForPort(int port) { return port == 1 ? 0 : 1; }
