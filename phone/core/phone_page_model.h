// SPDX-License-Identifier: MIT
// PhonePageModel: the rules of one telephone port page, without widgets. The page's
// widgets forward what the user did (a click, an edit, a list entry typed) and show what
// the model says: marks, enabled and shown states, the list rows and the wait time.
//
//   Start()           after a read: call waiting box, wait text and spin, list rows
//   Click(control)    a check box or radio button was clicked (its mark already flipped)
//   ApplyExclusions   switches off the services that exclude the one just switched on
//   Edit...()         an edit's text changed; the wait time is kept at 30 or below
//   TypeOnRow, EndRowEdit, TakeListEntries
//                     in-place editing of the two number lists and their way to the record
//   Remember, Restore what the page held at the opening (or the last write), for Cancel
//
// Two pages share the PCM law (held by their window) and see each other for the priority
// ring rule: only one port rings first. Every control id is the page's own (PageControl).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "phone/core/phone_port_settings.h"

enum class PageControl : int {
  Ok = 1,
  Cancel = 2,
  Apply = 3,
  SpeedDialList = 1001,
  SpeedDialSwitch = 1002,
  PriorityRing = 1003,
  SelectiveSwitch = 1004,
  SelectiveList = 1006,
  CallPickup = 1007,
  ALaw = 1008,
  ULaw = 1009,
  InternalTransfer = 1010,
  ForwardWait = 1011,
  ExtensionCall = 1024,
  MultipleNumber = 1025,
  SubNumber = 1026,
  ForwardNumber = 1027,
  OwnThreeParty = 1029,
  MainNumber = 1030,
  OwnCallWaiting = 1032,
  Enbloc = 1036,
  Overlap = 1037,
  ThreeParty = 1039,
  ListChoice = 1041,
  CallTransfer = 1042,
  CallWaiting = 1045,
  SetupByPhone = 1046,
  SubNumberSwitch = 1047,
  MultipleNumberSwitch = 1048,
  OnlyWhenOtherBusy = 1049,
  EndOfDial5 = 1050,
  EndOfDial7 = 1051,
  EndOfDial9 = 1052,
  EndOfDialGroup = 1056,
  ForwardWaitSpin = 1089,
};

enum class NumberListId { SpeedDial = 0, Selective = 1 };

// The services that take part in the exclusions, in the order of the exclusion table;
// the table's row 6 names no service.
enum class ExclusionRow : int {
  CallPickup,
  InternalTransfer,
  ExtensionCall,
  OwnCallWaiting,
  CallTransfer,
  ThreeParty,
  NoService,
  CallWaiting,
  Enbloc,
  Overlap,
  SpeedDial,
  OwnThreeParty,
};

inline constexpr std::string_view kEmptyEntry = "Empty!";
inline constexpr std::size_t kMaxListEntryLength = 31;  // what the in-place editor yields
inline constexpr std::size_t kMaxWaitLength = 2;
inline constexpr std::size_t kMaxSubNumberLength = 4;
// Forwarding and multiple numbers: as many digits as a list entry, and as quorvel-cli takes.
inline constexpr std::size_t kMaxNumberLength = 31;
inline constexpr int kMaxForwardWait = 30;

class PhonePageModel {
 public:
  // `pcmLaw` is the window's common law; it outlives the page.
  PhonePageModel(int port, std::int32_t& pcmLaw);
  PhonePageModel(const PhonePageModel&) = delete;
  PhonePageModel& operator=(const PhonePageModel&) = delete;

  // Makes two pages see each other (the priority ring rule).
  static void Pair(PhonePageModel& first, PhonePageModel& second);

  int Port() const { return port; }
  PhonePortSettings& Record() { return record; }
  const PhonePortSettings& Record() const { return record; }
  std::int32_t Law() const { return law; }

  // Before each read: the wait is read anew.
  void PrepareRead() { record.forwardWait = 0; }
  // After the read-out has been parsed into the record.
  void Start();
  // The page's settings (record, law, rows, wait position) as they are now,
  // and back to it: a cancelled edit must not survive into the next opening, whose read
  // keeps the values of keys the adapter does not send.
  void Remember();
  void Restore();

  bool Checked(PageControl control) const;
  bool Enabled(PageControl control) const;
  bool Shown(PageControl control) const;

  void Click(PageControl control);
  void ApplyExclusions(ExclusionRow row);

  // 0: speed dial, 1: selective incoming. Kept between openings.
  int ListChoice() const { return listChoice; }
  void ChooseList(int choice);

  void EditForwardNumber(std::string text);
  // Takes the wait text (at most two characters); a value over 30 becomes "30".
  void EditForwardWait(std::string text);
  // The up-down control moved to `position` (kept within 0..30).
  void MoveSpin(int position);
  int SpinPosition() const { return spinPosition; }
  void EditMultipleNumber(std::string text) { record.multipleNumber = std::move(text); }
  void EditSubNumber(std::string text) { record.subNumber = std::move(text); }

  const std::string& RowText(NumberListId list, int row) const;
  // A key typed on a selected row: a digit starts editing with the editor's text in place
  // of the row's; any other key starts nothing (nullopt). The row keeps its text until
  // the edit ends, so a cancelled edit costs nothing.
  std::optional<std::string> TypeOnRow(NumberListId list, int row, char key) const;
  // In-place editing of a row ended with `text`, or was cancelled (nullopt). The row takes
  // the text's digits, at most 31 of them; a text without digits shows "Empty!".
  void EndRowEdit(NumberListId list, int row, const std::optional<std::string>& text);
  // The rows into the record: "Empty!" (any text starting with 'E') is an empty entry.
  void TakeListEntries();

  // The caption of the call waiting option names the other port.
  std::string_view OnlyWhenOtherBusyCaption() const;

 private:
  void Flip(std::int32_t& setting) { setting = setting != 0 ? 0 : 1; }
  void Unmark(ExclusionRow service);
  NumberList& Rows(NumberListId list) { return rows[static_cast<int>(list)]; }
  NumberList& Entries(NumberListId list);

  int port;
  std::int32_t& law;
  PhonePageModel* other = nullptr;
  PhonePortSettings record;
  int listChoice = 0;
  int spinPosition = 0;
  std::array<NumberList, 2> rows;

  struct Held {
    PhonePortSettings record;
    std::int32_t law = 0;
    int spinPosition = 0;
    std::array<NumberList, 2> rows;
  };
  Held remembered;
};

// What a character filter lets through into a page's edits: backspace and digits.
bool PassesPageFilter(char32_t character);
// The digits of `text`, whatever stands between them ("010-1234-5678" gives "01012345678").
std::string DigitsOf(std::string_view text);
// The tab that shows `port` (index 0 for port 1, 1 for any other).
int TabForPort(int port);
