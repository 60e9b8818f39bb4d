// SPDX-License-Identifier: MIT
// What quorvel-cli prints, and how it reads "field=value".
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli.h"
#include "datacomm/core/data_comm_settings.h"

namespace {

// One row for PrintFields: the fields in the order given, and the whole output expected in the
// text form and in the JSON form.
struct OutputCase {
  const char* name;
  Fields fields;
  const char* text;
  const char* json;
};

class PrintFieldsTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(PrintFieldsTest, TextAndJson) {
  const OutputCase& c = GetParam();
  std::ostringstream text;
  std::ostringstream json;
  // The same fields are printed twice, differing only in the json flag, so each row checks both
  // forms against one input.
  PrintFields(text, c.fields, CliOptions{.json = false, .named = {}});
  PrintFields(json, c.fields, CliOptions{.json = true, .named = {}});
  EXPECT_EQ(text.str(), c.text);
  EXPECT_EQ(json.str(), c.json);
}

// A value goes into JSON as a bare number only when it reads as one without a leading zero ("3",
// "0", "-5"); "0512345678" and "-" stay strings. The text form writes an index with a dot
// ("speedDial[3]" becomes "speedDial.3") while JSON keeps the brackets, and no fields at all give
// nothing in text but "{}" in JSON.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintFieldsTest,
    ::testing::Values(
        OutputCase{"Detect",
                   {{"port", "3"}, {"speed", "57600"}, {"aodi", "1"}},
                   "port=3\nspeed=57600\naodi=1\n",
                   "{\"port\":3,\"speed\":57600,\"aodi\":1}\n"},
        OutputCase{"Empty", {}, "", "{}\n"},
        // A dialling number keeps its leading zero: a string, not a number.
        OutputCase{"LeadingZeroIsText",
                   {{"speedDial[3]", "0512345678"}, {"zero", "0"}},
                   "speedDial.3=0512345678\nzero=0\n",
                   "{\"speedDial[3]\":\"0512345678\",\"zero\":0}\n"},
        OutputCase{"Negative",
                   {{"offset", "-5"}, {"dash", "-"}},
                   "offset=-5\ndash=-\n",
                   "{\"offset\":-5,\"dash\":\"-\"}\n"},
        // Control bytes from the adapter show as text in the text form (the JSON escapes them).
        OutputCase{"Escapes",
                   {{"text", "a\"b\\c\r\n\x01"}},
                   "text=a\"b\\c^M^J^A\n",
                   "{\"text\":\"a\\\"b\\\\c\\r\\n\\u0001\"}\n"},
        OutputCase{"KoreanPassesThrough", {{"msg", "모뎀"}}, "msg=모뎀\n", "{\"msg\":\"모뎀\"}\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct AssignmentCase {
  const char* name;
  const char* text;
  bool ok;
  const char* field;
  const char* value;
};

class SplitAssignmentTest : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(SplitAssignmentTest, Splits) {
  const AssignmentCase& c = GetParam();
  // Both outputs start as "unchanged", so the rows that fail also show that nothing is written on
  // failure.
  std::string field = "unchanged";
  std::string value = "unchanged";
  EXPECT_EQ(SplitAssignment(c.text, field, value), c.ok) << c.text;
  EXPECT_EQ(field, c.field) << c.text;
  EXPECT_EQ(value, c.value) << c.text;
}

// A dot followed by digits turns into a bracketed index ("openThreshold.2" becomes
// "openThreshold[2]"); any other dot stays, as does a dot in the value. An empty value is
// accepted, but an empty name or a missing '=' fails.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitAssignmentTest,
    ::testing::Values(
        AssignmentCase{"IndexedField", "openThreshold[0]=50", true, "openThreshold[0]", "50"},
        AssignmentCase{"DottedField", "openThreshold.2=50", true, "openThreshold[2]", "50"},
        AssignmentCase{"DottedListEntry", "speedDial.10=0.5", true, "speedDial[10]", "0.5"},
        AssignmentCase{"DotWithoutIndex", "a.b=1", true, "a.b", "1"},
        AssignmentCase{"DotAtTheEnd", "a.=1", true, "a.", "1"},
        AssignmentCase{"EmptyValue", "name=", true, "name", ""},
        AssignmentCase{"FirstEqualsSplits", "a=b=c", true, "a", "b=c"},  // the first '=' splits
        AssignmentCase{"NoEquals", "noEquals", false, "unchanged", "unchanged"},
        AssignmentCase{"NoName", "=5", false, "unchanged", "unchanged"},
        AssignmentCase{"EmptyText", "", false, "unchanged", "unchanged"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// tm_year counts from 1900 and tm_mon from 0, so 11 is December; the offset comes from tm_gmtoff,
// where 32400 s gives "+09:00".
TEST(IsoTimeTest, ExtendedFormWithTheOffset) {
  std::tm seoul{};
  seoul.tm_year = 2026 - 1900;
  seoul.tm_mon = 11;
  seoul.tm_mday = 3;
  seoul.tm_hour = 9;
  seoul.tm_min = 5;
  seoul.tm_sec = 7;
  seoul.tm_gmtoff = 9 * 3600;
  EXPECT_EQ(IsoTime(seoul), "2026-12-03T09:05:07+09:00");
  std::tm west = seoul;
  // -(3 * 3600 + 30 * 60) = -12600 s, so the sign is negative and the half hour shows as "-03:30".
  west.tm_gmtoff = -(3 * 3600 + 30 * 60);
  EXPECT_EQ(IsoTime(west), "2026-12-03T09:05:07-03:30");
}

// --help names every field of both tables, each with its range and a meaning.
TEST(HelpTest, EveryFieldWithItsRangeAndMeaning) {
  std::ostringstream help;
  PrintHelp(help);
  const std::string text = help.str();
  EXPECT_TRUE(EveryFieldHasAMeaning());
  for (const DataCommField& field : DataCommFields()) {
    // A field with minimum 0 and maximum 255 must show "0..255".
    const std::string range = std::to_string(field.minimum) + ".." + std::to_string(field.maximum);
    // Listed in the form no shell takes for a pattern.
    const auto at = text.find("  " + DottedFieldName(field.name) + " ");
    ASSERT_NE(at, std::string::npos) << field.name;
    // The range is looked for only between the name and the end of its line, so a range on another
    // field's line does not count.
    EXPECT_NE(text.substr(at, text.find('\n', at) - at).find(range), std::string::npos)
        << field.name;
  }
  // Phone fields carry their range as ready text, matched the same way.
  for (const auto& [name, range] : PhoneFieldRanges()) {
    const auto at = text.find("  " + DottedFieldName(name) + " ");
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_NE(text.substr(at, text.find('\n', at) - at).find(range), std::string::npos) << name;
  }
  // Fixed pieces: the dotted form of an index and of a span, the two environment variables, and
  // the exit-status list.
  for (const char* part :
       {"openThreshold.0 ", "speedDial.0..9 ", "QUORVEL_PORTS_DIR", "QUORVEL_REGISTRY_DIR",
        "Exit status:", "  0  done", "  1  the adapter or the port failed", "  2  bad usage"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
