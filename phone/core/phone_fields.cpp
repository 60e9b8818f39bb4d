// SPDX-License-Identifier: MIT
#include "phone/core/phone_fields.h"

#include <charconv>
#include <optional>

namespace {

using R = PhonePortSettings;

// As many digits as the telephone page's list editor takes; a longer number the adapter
// already holds is still read and written back unchanged, only not typed in here.
constexpr std::size_t kReadableDigits = 31;

// There is one row per named field. Rows giving only a name and a member take the struct's
// defaults: a number in 0..1 with no coupling. In the couplings, forwardWait keeps forwardWaitText
// in step, and setting multipleNumber or subNumber turns its switch on when non-empty and off when
// empty.
const PhoneField kFieldTable[] = {
    {"forwardNumber", nullptr, 0, 0, &R::forwardNumber, nullptr, kReadableDigits},
    {"forwardWait", &R::forwardWait, 0, 30, nullptr, nullptr, 0,
     [](R& r) { r.forwardWaitText = std::to_string(r.forwardWait); }},
    {"multipleNumber", nullptr, 0, 0, &R::multipleNumber, nullptr, kReadableDigits,
     [](R& r) { r.multipleNumberOn = r.multipleNumber.empty() ? 0 : 1; }},
    {"multipleNumberOn", &R::multipleNumberOn},
    {"mainNumberOn", &R::mainNumberOn},
    {"subNumber", nullptr, 0, 0, &R::subNumber, nullptr, 4,  // the page's limit
     [](R& r) { r.subNumberOn = r.subNumber.empty() ? 0 : 1; }},
    {"subNumberOn", &R::subNumberOn},
    {"dialingMode", &R::dialingMode},
    {"priorityRing", &R::priorityRing},
    {"extensionCall", &R::extensionCall},
    {"speedDialOn", &R::speedDialOn},
    {"speedDial", nullptr, 0, 0, nullptr, &R::speedDial, kReadableDigits},
    {"selectiveOn", &R::selectiveOn},
    {"selectiveNumbers", nullptr, 0, 0, nullptr, &R::selectiveNumbers, kReadableDigits},
    {"threeParty", &R::threeParty},
    {"callTransfer", &R::callTransfer},
    {"ownCallWaiting", &R::ownCallWaiting},
    {"callWaitingMode", &R::callWaitingMode, 0, 2, nullptr, nullptr, 0,
     [](R& r) {
       // Mode 0 clears both switches, mode 1 sets callWaitingOn and clears onlyWhenOtherBusy, and
       // mode 2 sets both.
       r.callWaitingOn = r.callWaitingMode == 0 ? 0 : 1;
       r.onlyWhenOtherBusy = r.callWaitingMode == 2 ? 1 : 0;
     }},
    {"callWaitingOn", &R::callWaitingOn, 0, 1, nullptr, nullptr, 0,
     [](R& r) {
       // Turning the switch off leaves the stored mode alone. Turning it on derives the mode
       // again: 2 when onlyWhenOtherBusy is 1, otherwise 1.
       if (r.callWaitingOn == 1) r.callWaitingMode = r.onlyWhenOtherBusy == 1 ? 2 : 1;
     }},
    {"onlyWhenOtherBusy", &R::onlyWhenOtherBusy, 0, 1, nullptr, nullptr, 0,
     [](R& r) { r.callWaitingMode = r.onlyWhenOtherBusy == 1 ? 2 : 1; }},
    {"callPickup", &R::callPickup},
    {"internalTransfer", &R::internalTransfer},
    {"setupByPhone", &R::setupByPhone},
    {"ownThreeParty", &R::ownThreeParty},
    {"endOfDialTime", &R::endOfDialTime, 0, 2},
};

// from_chars takes an optional leading minus but no plus sign or spaces. stop != end rejects
// trailing text such as "12a", and a number beyond int32 range sets an error, so both give
// nothing.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  std::int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// "speedDial[3]" -> ("speedDial", 3); a plain name has no index.
bool SplitIndex(std::string_view name, std::string_view& base, std::optional<std::size_t>& index) {
  // Only a one-digit index is accepted, and the name must end right after it. "speedDial[3]"
  // splits; "speedDial[10]" and "speedDial[x]" return false, which callers report as an unknown
  // name.
  index.reset();
  base = name;
  const std::size_t open = name.find('[');
  // A name without '[' keeps the whole name as base and has no index.
  if (open == std::string_view::npos) return true;
  if (name.back() != ']' || name.size() != open + 3) return false;
  const char digit = name[open + 1];
  if (digit < '0' || digit > '9') return false;
  base = name.substr(0, open);
  index = static_cast<std::size_t>(digit - '0');
  return true;
}

// At most 40 characters are quoted, and "..." marks a cut. A 50-character value shows its first 40
// followed by "...".
PhoneBadValue BadValue(std::string_view name, std::string_view value, std::string rule) {
  // A message quotes only the start of a long value.
  constexpr std::size_t kQuoteLimit = 40;
  std::string shown(value.substr(0, kQuoteLimit));
  if (value.size() > kQuoteLimit) shown += "...";
  return {std::string(name), std::move(shown), std::move(rule)};
}

// The message lists pcmLaw first, then every table name, with ".0..9" after list fields, joined by
// ", ".
std::string UnknownField(const std::string& name) {
  std::vector<std::string> names{std::string(kPcmLaw)};
  for (const PhoneField& field : kFieldTable) {
    names.push_back(std::string(field.name) + (field.list != nullptr ? ".0..9" : ""));
  }
  std::string list;
  for (const std::string& known : names) list += (list.empty() ? "" : ", ") + known;
  return "phone: unknown field '" + name + "' (fields: " + list + ")";
}

// Fills `change` (whose value is given) for the field `name`; false when `name` is no
// field's. `bad` says why the field does not take the value, if it does not.
bool CheckField(const std::string& name, PhoneChange& change, std::optional<PhoneBadValue>& bad) {
  // Clearing first keeps a reason from an earlier call from surviving a good value.
  bad.reset();
  std::string_view base;
  std::optional<std::size_t> index;
  if (!SplitIndex(name, base, index)) return false;

  // pcmLaw has no table row, and change.field stays null, which is how RestorePhoneField tells it
  // apart. An indexed "pcmLaw[0]" finds no row and is unknown.
  if (base == kPcmLaw && !index) {
    const auto number = WholeNumber(change.value);
    if (!number || *number < 0 || *number > 1)
      bad = BadValue(name, change.value, "0 or 1");
    else
      change.number = *number;
    return true;
  }
  for (const PhoneField& field : kFieldTable) {
    // The name and the presence of an index must agree. "speedDial" without an index, or
    // "forwardWait[1]", matches no row and ends in false.
    if (field.name != base || (field.list != nullptr) != index.has_value()) continue;
    change.field = &field;
    change.index = index.value_or(0);
    if (field.number != nullptr) {
      const auto number = WholeNumber(change.value);
      // The range is inclusive. forwardWait takes "30" but refuses "31" with the rule "0..30", and
      // rows with defaults take 0 or 1.
      if (!number || *number < field.low || *number > field.high) {
        bad = BadValue(name, change.value,
                       std::to_string(field.low) + ".." + std::to_string(field.high));
      } else {
        change.number = *number;
      }
    } else if (change.value.size() > field.maxDigits ||
               change.value.find_first_not_of("0123456789") != std::string::npos) {
      // Digit fields refuse any non-digit and anything longer than maxDigits. An empty value
      // passes both tests, so it is taken, and subNumber takes at most 4 digits.
      bad = BadValue(name, change.value, "digits, at most " + std::to_string(field.maxDigits));
    }
    return true;
  }
  return false;
}

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const PhoneField> PhoneFields() { return kFieldTable; }

std::string BadValueText(const PhoneBadValue& bad) {
  return "bad value '" + bad.quoted + "' for " + bad.name + " (" + bad.rule + ")";
}

// "" when the assignment names a field and a value it takes; else what is wrong.
std::string ParsePhoneChange(const std::string& assignment, PhoneChange& change) {
  // The split is at the first '=', so "speedDial[2]=" gives an empty value. A missing '=' or an
  // empty name ("=5") is reported as a syntax error.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0) {
    return "phone: expected field=value, got '" + assignment + "'";
  }
  const std::string name = assignment.substr(0, equals);
  change.value = assignment.substr(equals + 1);
  std::optional<PhoneBadValue> bad;
  // An unknown name gets the full field list in its message, a refused value gets "phone: " plus
  // BadValueText, and the empty string means the change was parsed.
  if (!CheckField(name, change, bad)) return UnknownField(name);
  return bad ? "phone: " + BadValueText(*bad) : std::string();
}

PhoneFieldValues PhoneRecordFields(const PhonePortSettings& record, std::int32_t pcmLaw) {
  PhoneFieldValues fields;
  fields.emplace_back(kPcmLaw, std::to_string(pcmLaw));
  for (PhonePortValue& field : PhonePortValues(record)) {
    fields.emplace_back(std::move(field.name), std::move(field.value));
  }
  return fields;
}

// Each table row has exactly one of number, digits or list set, so a row contributes either one
// pair or one pair per list entry. Only number rows are flagged true.
std::vector<PhonePortValue> PhonePortValues(const PhonePortSettings& record) {
  std::vector<PhonePortValue> fields;
  for (const PhoneField& field : kFieldTable) {
    const std::string name{field.name};
    if (field.number != nullptr)
      fields.push_back({name, std::to_string(record.*field.number), true});
    if (field.digits != nullptr) fields.push_back({name, record.*field.digits, false});
    if (field.list != nullptr) {
      const NumberList& entries = record.*field.list;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        fields.push_back({name + "[" + std::to_string(i) + "]", entries[i], false});
      }
    }
  }
  return fields;
}

std::vector<PhoneFieldName> PhoneFieldNames() {
  // pcmLaw comes first and counts as a number. List fields expand to one name per index,
  // "speedDial[0]" onward.
  std::vector<PhoneFieldName> names{{std::string(kPcmLaw), true}};
  for (const PhoneField& field : kFieldTable) {
    if (field.list == nullptr) {
      names.push_back({std::string(field.name), field.number != nullptr});
      continue;
    }
    for (std::size_t i = 0; i < kNumberListSize; ++i) {
      names.push_back({std::string(field.name) + "[" + std::to_string(i) + "]", false});
    }
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> PhoneFieldRanges() {
  std::vector<std::pair<std::string, std::string>> ranges{{std::string(kPcmLaw), "0..1"}};
  for (const PhoneField& field : kFieldTable) {
    std::string name(field.name);
    // A list field gets one help line with "[0..9]" appended, not one per entry.
    if (field.list != nullptr) name += "[0..9]";
    ranges.emplace_back(name, field.number != nullptr
                                  ? std::to_string(field.low) + ".." + std::to_string(field.high)
                                  : "digits, at most " + std::to_string(field.maxDigits));
  }
  return ranges;
}

std::optional<PhoneBadValue> RestorePhoneField(const std::string& name, const std::string& value,
                                               PhonePortSettings& record, std::int32_t& pcmLaw) {
  PhoneChange change;
  change.value = value;
  std::optional<PhoneBadValue> bad;
  // A name that is no field's comes back as a bad value whose rule says so, not as a separate
  // error.
  if (!CheckField(name, change, bad)) return BadValue(name, value, "no field of that name");
  if (bad) return bad;
  const PhoneField* field = change.field;
  // A null field means pcmLaw, so the number goes to the caller's pcmLaw rather than the record.
  // No `after` coupling runs for any field.
  if (field == nullptr) {
    pcmLaw = change.number;
  } else if (field->number != nullptr) {
    record.*field->number = change.number;
  } else if (field->digits != nullptr) {
    record.*field->digits = change.value;
  } else {
    (record.*field->list)[change.index] = change.value;
  }
  // What the write sends for the wait; the page derives it the same way after a read.
  record.forwardWaitText = std::to_string(record.forwardWait);
  return std::nullopt;
}
