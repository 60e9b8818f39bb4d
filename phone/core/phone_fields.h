// SPDX-License-Identifier: MIT
// Telephone-port fields by name, as `phone show`/`phone set` and the settings document
// name them: "forwardWait", "speedDial[3]", and pcmLaw, common to both ports. One row per
// field with its range or digit limit and the page's couplings; parsing of
// "field=value" into a change, and the record as name/value pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "phone/core/phone_port_settings.h"

// Couplings the page makes when the user changes a field.
using AfterSet = void (*)(PhonePortSettings& record);

// One settable field: a number with its range, a string of digits with its longest
// length, or a number list entry.
struct PhoneField {
  std::string_view name;
  std::int32_t PhonePortSettings::*number = nullptr;
  std::int32_t low = 0;
  std::int32_t high = 1;
  std::string PhonePortSettings::*digits = nullptr;
  NumberList PhonePortSettings::*list = nullptr;
  std::size_t maxDigits = 0;
  AfterSet after = nullptr;
};

inline constexpr std::string_view kPcmLaw = "pcmLaw";

std::span<const PhoneField> PhoneFields();

// One parsed "field=value": the field's row (null for pcmLaw), the list index, the value.
struct PhoneChange {
  const PhoneField* field = nullptr;
  std::size_t index = 0;
  std::string value;
  std::int32_t number = 0;
};

// "" when the assignment names a field and a value it takes; else what is wrong
// ("phone: bad value '12a' for speedDial[2] (digits, at most 31)").
std::string ParsePhoneChange(const std::string& assignment, PhoneChange& change);

// One field as `phone show` prints it (list entries one by one).
struct PhoneFieldName {
  std::string name;
  bool number;  // a number with a range; otherwise a string of digits
};
std::vector<PhoneFieldName> PhoneFieldNames();
// One line of --help per field: "name  range".
std::vector<std::pair<std::string, std::string>> PhoneFieldRanges();
using PhoneFieldValues = std::vector<std::pair<std::string, std::string>>;
// pcmLaw first, then every field of the port's record.
PhoneFieldValues PhoneRecordFields(const PhonePortSettings& record, std::int32_t pcmLaw);

// One field of a port's own record with its value as text (pcmLaw is none: it is common
// to both ports).
struct PhonePortValue {
  std::string name;
  std::string value;
  bool number;  // a number with a range; otherwise a string of digits
};
// Every field of the port's record, in the order `phone show` lists them.
std::vector<PhonePortValue> PhonePortValues(const PhonePortSettings& record);

// Why a field does not take a value, in parts, for a caller that words it its own way.
struct PhoneBadValue {
  std::string name;    // "speedDial[2]"
  std::string quoted;  // the start of the value, as a message quotes it
  std::string rule;    // "digits, at most 31", "0..30", "0 or 1"
};
// "bad value '12a' for speedDial[2] (digits, at most 31)"
std::string BadValueText(const PhoneBadValue& bad);

// Stores a restored value as it stands (no couplings between the page's boxes); nothing
// when done, else why the field does not take the value (a name that is no field's takes
// no value: its rule says so).
std::optional<PhoneBadValue> RestorePhoneField(const std::string& name, const std::string& value,
                                               PhonePortSettings& record, std::int32_t& pcmLaw);
