// SPDX-License-Identifier: MIT
// The settings document by name: the order of a document's keys does not matter, every
// difference and every invalid value names its part and field, whatever their position.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/backup_document.h"

namespace {

using Json = nlohmann::ordered_json;

// The same object with its keys in the opposite order, at every level.
Json Reversed(const Json& value) {
  // Arrays are returned as they are, so objects inside an array keep their order.
  if (!value.is_object()) return value;
  std::vector<std::string> keys;
  // ordered_json keeps keys in insertion order, so the keys are collected first and then inserted
  // from last to first.
  for (const auto& [key, member] : value.items()) keys.push_back(key);
  Json reversed = Json::object();
  // Each member is reversed in turn: {"a":1,"b":{"c":2,"d":3}} becomes {"b":{"d":3,"c":2},"a":1}.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) reversed[*key] = Reversed(value[*key]);
  return reversed;
}

// A document away from the defaults in all three records.
BackupDocument Sample(DataCommVariant variant) {
  BackupDocument document;
  document.variant = variant;
  document.dataComm.callBump = 1;
  document.dataComm.openThreshold[1] = 70;
  document.idleDisconnectOn = 1;
  document.pcmLaw = 1;
  // Both ports are changed, so differences can name phone1 and phone2 separately.
  document.ports[0].forwardNumber = "0512345678";
  document.ports[0].speedDial[9] = "119";
  document.ports[1].forwardWait = 12;
  document.ports[1].selectiveNumbers[4] = "0312";
  return document;
}

TEST(BackupDocumentByName, KeysInAnotherOrderGiveTheSameDocument) {
  for (const DataCommVariant variant : {DataCommVariant::Aodi, DataCommVariant::Mlppp}) {
    // A fixed time keeps the two texts written by BackupText comparable byte for byte.
    const std::string text = BackupText(Sample(variant), "2026-12-12T14:35:20+09:00");
    const std::string reordered = Reversed(Json::parse(text)).dump();
    // Stops early if reversing left the text unchanged, since the test would then pass without
    // proving anything.
    ASSERT_NE(reordered, Json::parse(text).dump());
    BackupDocument parsed;
    const std::vector<std::string> problems = ParseBackup(reordered, parsed);
    EXPECT_EQ(problems, std::vector<std::string>{}) << VariantName(variant);
    // Writing the parsed document back reproduces the original text exactly. This shows that the
    // written order does not depend on the order the keys were read in.
    EXPECT_EQ(BackupText(parsed, "2026-12-12T14:35:20+09:00"), text) << VariantName(variant);
  }
}

struct DifferenceCase {
  const char* name;
  std::function<void(BackupDocument&)> change;  // made to the file's document
  // The order matters, because the whole vector is compared with what Differences gives.
  std::vector<std::string> named;               // "part field: current -> file"
};

class DifferenceTest : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(DifferenceTest, EachDifferenceNamesItsPartAndField) {
  const BackupDocument current = Sample(DataCommVariant::Aodi);
  BackupDocument file = current;
  GetParam().change(file);
  std::vector<std::string> named;
  for (const SettingDifference& d : Differences(current, file)) {
    named.push_back(d.part + " " + d.field + ": " + d.current + " -> " + d.file);
  }
  EXPECT_EQ(named, GetParam().named);
}

// pcmLaw is a single field of the document, yet it is expected once and only under phone1.
INSTANTIATE_TEST_SUITE_P(
    Table, DifferenceTest,
    ::testing::Values(DifferenceCase{"None", [](BackupDocument&) {}, {}},
                      DifferenceCase{"PcmLawOnceUnderTheFirstPort",
                                     [](BackupDocument& d) { d.pcmLaw = 0; },
                                     {"phone1 pcmLaw: 1 -> 0"}},
                      DifferenceCase{"IdleBox",
                                     [](BackupDocument& d) { d.idleDisconnectOn = 0; },
                                     {"datacomm idleDisconnectOn: 1 -> 0"}},
                      DifferenceCase{"ListEntryOfTheSecondPort",
                                     [](BackupDocument& d) { d.ports[1].selectiveNumbers[4] = ""; },
                                     {"phone2 selectiveNumbers[4]: 0312 -> "}},
                      DifferenceCase{"InTheOrderOfTheWritePlan",
                                     [](BackupDocument& d) {
                                       // The edits are made in the opposite order to the expected
                                       // list, so the case passes only if Differences sorts by its
                                       // own plan: datacomm, then phone1, then phone2.
                                       d.ports[1].forwardWait = 3;
                                       d.ports[0].speedDial[9] = "";
                                       d.dataComm.callBump = 0;
                                     },
                                     {"datacomm callBump: 1 -> 0", "phone1 speedDial[9]: 119 -> ",
                                      "phone2 forwardWait: 12 -> 3"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct InvalidCase {
  const char* name;
  std::function<void(BackupDocument&)> change;  // a value a read-out could give
  const char* part;
  const char* field;
  const char* value;
  const char* rule;
};

class InvalidSettingTest : public ::testing::TestWithParam<InvalidCase> {};

// Exactly one setting is reported, with its part and field given apart and also joined as "part
// field". The second call finds nothing, which shows that the first call changed the document so
// that no invalid value is left.
TEST_P(InvalidSettingTest, NamesThePartAndTheFieldApart) {
  const InvalidCase& c = GetParam();
  BackupDocument document = Sample(DataCommVariant::Aodi);
  c.change(document);
  const std::vector<InvalidSetting> invalid = SettleInvalidSettings(document);
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(invalid[0].part, c.part);
  EXPECT_EQ(invalid[0].field, c.field);
  EXPECT_EQ(invalid[0].name, std::string(c.part) + " " + c.field);
  EXPECT_EQ(invalid[0].value, c.value);
  EXPECT_EQ(invalid[0].rule, c.rule);
  EXPECT_TRUE(SettleInvalidSettings(document).empty());
}

// Each rule is the range or form the value broke. For example, a forwardWait of 99 is outside
// "0..30", and "12a 3" is not made of digits alone.
INSTANTIATE_TEST_SUITE_P(
    Table, InvalidSettingTest,
    ::testing::Values(
        InvalidCase{"DataCommNumber", [](BackupDocument& d) { d.dataComm.callBump = 7; },
                    "datacomm", "callBump", "7", "0..1"},
        InvalidCase{"PcmLaw", [](BackupDocument& d) { d.pcmLaw = 3; }, "phone1", "pcmLaw", "3",
                    "0..1"},
        InvalidCase{"FirstPortNumber", [](BackupDocument& d) { d.ports[0].endOfDialTime = 5; },
                    "phone1", "endOfDialTime", "5", "0..2"},
        InvalidCase{"SecondPortNumber", [](BackupDocument& d) { d.ports[1].forwardWait = 99; },
                    "phone2", "forwardWait", "99", "0..30"},
        InvalidCase{"SecondPortListEntry",
                    [](BackupDocument& d) { d.ports[1].speedDial[2] = "12a 3"; }, "phone2",
                    "speedDial[2]", "12a 3", "digits, at most 31"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

// A document that is not JSON says where the parser stopped and what it found there, in
// the words of an editor's line and column, not the parser's own message.
TEST(BackupDocumentDamage, NamesTheLineColumnAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {"{\n  \"format\": \"quorvel-backup\",\n  \"time\": \"x\"\n  \"variant\": \"aodi\"\n}\n",
       "not a JSON document (line 4, column 3: unexpected \"variant\" (a comma or a colon "
       "missing before it?))"},
      {"{\"a\": [1, 2,, 3]}", "not a JSON document (line 1, column 13: unexpected ',')"},
      {"{\"format\": \"quor",
       "not a JSON document (the text ends before the document does: cut "
       "short)"},
      {"  \n", "not a JSON document (the file is empty)"},
      {"{\n\"전화\": 1,\n  \x01}",
       "not a JSON document (line 3, column 3: an unexpected character "
       "(byte 1))"},
  };
  for (const Case& c : cases) {
    BackupDocument document;
    const std::vector<std::string> problems = ParseBackup(c.text, document);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_EQ(problems[0], c.said);
  }
}
