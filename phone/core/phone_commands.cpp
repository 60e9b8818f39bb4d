// SPDX-License-Identifier: MIT
#include "phone/core/phone_commands.h"

#include <algorithm>

#include "datacomm/core/read_out.h"
#include "platform/translatable.h"

namespace {

using std::chrono::milliseconds;

using NumberValue = std::int32_t (*)(const PhonePortSettings& record, std::int32_t pcmLaw);
using TextValue = const std::string& (*)(const PhonePortSettings& record);

// A list entry that is empty or still holds the page's "Empty!" placeholder goes out empty.
std::string_view ListEntryValue(const std::string& entry) {
  // The search looks for "Empty" anywhere in the entry, so any entry holding that word, such as
  // "Empty!", goes out with nothing after the '='. Other entries are returned as a view into the
  // record's own string, which Line copies at once.
  return entry.find("Empty") == std::string::npos ? std::string_view{entry} : std::string_view{};
}

// Each row sets exactly one of number, text and list, and the final store row sets none.
// BuildPortCommands checks them in that order to choose the form of the line.
struct WriteStep {
  std::string_view key;  // before the port letter; the whole line for the store step
  bool portLetter;
  NumberValue number;                         // "%d" steps
  TextValue text;                             // "%s" steps (empty value: the empty form)
  const NumberList PhonePortSettings::*list;  // ten lines, key + letter + index
  std::string_view field;
  milliseconds wait;
  std::string_view timeoutMessage;
};

// Sending order. A message's number tells which step failed; the texts are kept exactly
// as users have always seen them, though the numbers are not positions: two steps report
// 12, and from the law's step on the text is written "쓸수가" without the blank.
constexpr WriteStep kWriteSteps[] = {
    {"AT#ICF", true, nullptr,
     [](const PhonePortSettings& r) -> const std::string& { return r.forwardNumber; }, nullptr,
     "forwardNumber", milliseconds(1000), QUORVEL_TEXT("core", "2.TA에 쓸 수가 없습니다.")},
    {"AT#ICFN", true,
     [](const PhonePortSettings& r, std::int32_t) { return AtoiValue(r.forwardWaitText); }, nullptr,
     nullptr, "forwardWait", milliseconds(1000), QUORVEL_TEXT("core", "12.TA에 쓸 수가 없습니다.")},
    {"AT#Z", true, nullptr,
     [](const PhonePortSettings& r) -> const std::string& {
       // The function-local static gives the lambda an empty string whose reference outlives the
       // call. With multipleNumberOn other than 1, the line is sent as the key, the letter and "="
       // with no number after it.
       static const std::string kEmpty;
       return r.multipleNumberOn == 1 ? r.multipleNumber : kEmpty;
     },
     nullptr, "multipleNumber", milliseconds(1000),
     QUORVEL_TEXT("core", "3.TA에 쓸 수가 없습니다.")},
    {"AT#G", true, [](const PhonePortSettings& r, std::int32_t) { return r.mainNumberOn; }, nullptr,
     nullptr, "mainNumberOn", milliseconds(1000), QUORVEL_TEXT("core", "4.TA에 쓸 수가 없습니다.")},
    {"AT#H", true, nullptr,
     [](const PhonePortSettings& r) -> const std::string& {
       // This works like the multiple-number row. Unless subNumberOn is 1, the sub number is sent
       // empty, whatever digits the record still holds.
       static const std::string kEmpty;
       return r.subNumberOn == 1 ? r.subNumber : kEmpty;
     },
     nullptr, "subNumber", milliseconds(1000), QUORVEL_TEXT("core", "5.TA에 쓸 수가 없습니다.")},
    {"AT#O", true, [](const PhonePortSettings& r, std::int32_t) { return r.dialingMode; }, nullptr,
     nullptr, "dialingMode", milliseconds(1000), QUORVEL_TEXT("core", "6.TA에 쓸 수가 없습니다.")},
    {"AT#P", true, [](const PhonePortSettings& r, std::int32_t) { return r.priorityRing; }, nullptr,
     nullptr, "priorityRing", milliseconds(1000), QUORVEL_TEXT("core", "7.TA에 쓸 수가 없습니다.")},
    {"AT#W", true, [](const PhonePortSettings& r, std::int32_t) { return r.extensionCall; },
     nullptr, nullptr, "extensionCall", milliseconds(1000),
     QUORVEL_TEXT("core", "8.TA에 쓸 수가 없습니다.")},
    {"AT#P", false, [](const PhonePortSettings&, std::int32_t law) { return law; }, nullptr,
     nullptr, "pcmLaw", milliseconds(1000), QUORVEL_TEXT("core", "9.TA에 쓸수가 없습니다.")},
    {"AT&Z", true, [](const PhonePortSettings& r, std::int32_t) { return r.speedDialOn; }, nullptr,
     nullptr, "speedDialOn", milliseconds(1000), QUORVEL_TEXT("core", "10.TA에 쓸수가 없습니다.")},
    {"AT%A", true, nullptr, nullptr, &PhonePortSettings::speedDial, "speedDial", milliseconds(1000),
     QUORVEL_TEXT("core", "11.TA에 쓸수가 없습니다.")},
    {"AT#S", true, [](const PhonePortSettings& r, std::int32_t) { return r.selectiveOn; }, nullptr,
     nullptr, "selectiveOn", milliseconds(1000), QUORVEL_TEXT("core", "12.TA에 쓸수가 없습니다.")},
    {"AT%S", true, nullptr, nullptr, &PhonePortSettings::selectiveNumbers, "selectiveNumbers",
     milliseconds(1000), QUORVEL_TEXT("core", "13.TA에 쓸수가 없습니다.")},
    {"AT#Y", true, [](const PhonePortSettings& r, std::int32_t) { return r.threeParty; }, nullptr,
     nullptr, "threeParty", milliseconds(1000), QUORVEL_TEXT("core", "14.TA에 쓸수가 없습니다.")},
    {"AT#T", true, [](const PhonePortSettings& r, std::int32_t) { return r.callTransfer; }, nullptr,
     nullptr, "callTransfer", milliseconds(1000), QUORVEL_TEXT("core", "15.TA에 쓸수가 없습니다.")},
    {"AT#C", true, [](const PhonePortSettings& r, std::int32_t) { return r.ownCallWaiting; },
     nullptr, nullptr, "ownCallWaiting", milliseconds(1000),
     QUORVEL_TEXT("core", "16.TA에 쓸수가 없습니다.")},
    {"AT#A", true,
     [](const PhonePortSettings& r, std::int32_t) {
       // With call waiting off (callWaitingOn not 1), mode 0 is sent whatever mode is stored. With
       // it on, the stored mode is sent as it stands.
       return r.callWaitingOn == 1 ? r.callWaitingMode : 0;
     },
     nullptr, nullptr, "callWaitingMode", milliseconds(1000),
     QUORVEL_TEXT("core", "17.TA에 쓸수가 없습니다.")},
    {"AT#TC", true, [](const PhonePortSettings& r, std::int32_t) { return r.callPickup; }, nullptr,
     nullptr, "callPickup", milliseconds(1000), QUORVEL_TEXT("core", "18.TA에 쓸수가 없습니다.")},
    {"AT#SC", true, [](const PhonePortSettings& r, std::int32_t) { return r.internalTransfer; },
     nullptr, nullptr, "internalTransfer", milliseconds(1000),
     QUORVEL_TEXT("core", "19.TA에 쓸수가 없습니다.")},
    {"AT#SP", true, [](const PhonePortSettings& r, std::int32_t) { return r.setupByPhone; },
     nullptr, nullptr, "setupByPhone", milliseconds(1000),
     QUORVEL_TEXT("core", "20.TA에 쓸수가 없습니다.")},
    {"AT#EOD", true, [](const PhonePortSettings& r, std::int32_t) { return r.endOfDialTime; },
     nullptr, nullptr, "endOfDialTime", milliseconds(5000),
     QUORVEL_TEXT("core", "21.TA에 쓸수가 없습니다.")},
    {"AT#IY", true, [](const PhonePortSettings& r, std::int32_t) { return r.ownThreeParty; },
     nullptr, nullptr, "ownThreeParty", milliseconds(1000),
     QUORVEL_TEXT("core", "22.TA에 쓸수가 없습니다.")},
    {"ATW\r", false, nullptr, nullptr, nullptr, "store", milliseconds(1000),
     QUORVEL_TEXT("core", "TA에 쓸수가 없습니다.")},
};

// The reserve counts three extra bytes, for the '=' and the CR LF. For example, key "AT#GA" with
// value "1" gives "AT#GA=1\r\n", nine bytes.
std::string Line(std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + value.size() + 3);
  line.append(key).append("=").append(value).append("\r\n");
  return line;
}

// Only bytes 0x20 to 0x7E pass. Where char is signed, bytes of 0x80 and above compare as negative
// and fail the first test. An empty text passes.
bool PrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

// This walks kWriteSteps in sending order. Each of the two list rows expands to one line per
// entry, and every other row gives one line. With ten entries a list, that is 20 single settings,
// 20 entries and the store line: the 41 reserved.
std::vector<PortCommand> BuildPortCommands(const PhonePortSettings& record, char letter,
                                           std::int32_t pcmLaw) {
  std::vector<PortCommand> commands;
  commands.reserve(kPortCommandCount);
  for (const WriteStep& step : kWriteSteps) {
    std::string key{step.key};
    // The letter is appended to the key, so "AT#G" for port 'A' becomes "AT#GA". The law row and
    // the store row leave it off.
    if (step.portLetter) key += letter;
    if (step.list != nullptr) {
      const NumberList& entries = record.*step.list;
      for (std::size_t i = 0; i < kNumberListSize; ++i) {
        // The index is one digit character, '0' + i. Entry 3 of speedDial for port 'A' is keyed
        // "AT%AA3".
        const std::string indexed = key + static_cast<char>('0' + i);
        // The field name keeps the index in brackets, as in "speedDial[3]". FindUnsendableCommand
        // relies on the closing bracket to tell list entries from single settings.
        const std::string field = std::string{step.field} + "[" + std::to_string(i) + "]";
        // The line may carry an empty value for a placeholder entry. The value member keeps the
        // entry as stored, so the length and character checks see the raw text.
        commands.push_back({Line(indexed, ListEntryValue(entries[i])), step.wait,
                            step.timeoutMessage, field, entries[i]});
      }
    } else if (step.number != nullptr) {
      // The common law is passed to every number step, but only the law row uses it. The value
      // stays empty, so the printable check has nothing to test for numbers.
      commands.push_back({Line(key, std::to_string(step.number(record, pcmLaw))),
                          step.wait,
                          step.timeoutMessage,
                          std::string{step.field},
                          {}});
    } else if (step.text != nullptr) {
      // The text is also kept as the value, so FindUnsendableCommand checks exactly what would go
      // after the '='.
      const std::string& value = step.text(record);
      commands.push_back(
          {Line(key, value), step.wait, step.timeoutMessage, std::string{step.field}, value});
    } else {
      // The store row is sent as its key alone ("ATW\r"), without the '=' and CR LF that Line
      // adds.
      commands.push_back({key, step.wait, step.timeoutMessage, std::string{step.field}, {}});
    }
  }
  return commands;
}

// This returns a copy of the first failing command in sending order, so only one problem is
// reported. A line fails when its size plus one NUL exceeds kCommandLineSize: a 99-byte line fits
// and a 100-byte one does not. A list entry of 52 characters fails, since 53 exceeds
// kListEntrySize.
std::optional<PortCommand> FindUnsendableCommand(const std::vector<PortCommand>& commands) {
  for (const PortCommand& command : commands) {
    // back() needs a non-empty field name. Every command built by BuildPortCommands carries its
    // row's field name.
    const bool isListEntry = command.field.back() == ']';
    if (command.line.size() + 1 > kCommandLineSize ||
        (isListEntry && command.value.size() + 1 > kListEntrySize) ||
        !PrintableAscii(command.value)) {
      return command;
    }
  }
  return std::nullopt;
}

// The bracketed field name follows the translated text, as in "... (speedDial[3])".
std::string UnsendableMessage(const PortCommand& command) {
  // The field in brackets after the text, where the windows' translation keeps it.
  return std::string(
             QUORVEL_TEXT("core", "번호가 너무 길거나 올바르지 않아 TA에 쓸 수가 없습니다.")) +
         " (" + command.field + ")";
}
