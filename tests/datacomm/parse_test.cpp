// SPDX-License-Identifier: MIT
// ParseTaData: values by key, for both variants, as a table of read-outs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datacomm/core/data_comm_parse.h"

namespace {

// One row of the read-out table. The test builds the starting record from the variant and applies
// `before` to it. It then copies that record and lets `expect` change the copy. The whole record
// is compared after the parse, so a field the parse changes without `expect` saying so fails the
// row.
struct ParseCase {
  const char* name;
  DataCommVariant variant;
  std::string text;
  std::function<void(DataCommSettings&)> expect;  // changes to the starting record
  // Expected value of the out flag. In every row it is 1 exactly when the resulting idleDisconnect
  // is nonzero. For example, OkAloneKeepsPrevious expects 1 only because Previous() holds
  // idleDisconnect 3.
  std::int32_t idleDisconnectOn;
  // Defaults to an empty function. The test checks it before calling, so rows that need no extra
  // setup simply leave it out.
  std::function<void(DataCommSettings&)> before = {};  // changes made before the parse
};

// The ML-PPP dialog keeps its previous values: start from a record unlike the defaults.
DataCommSettings Previous() {
  // Every value here differs from the defaults checked in DefaultsAndBox (0, 0, thresholds 50,
  // intervals 0). An ML-PPP parse that wrongly reset a field to its default would therefore show
  // up in the comparison.
  DataCommSettings s;
  s.callBump = 1;
  s.idleDisconnect = 3;
  s.trafficLinkControl = 1;
  s.billingInterval = {11, 22};
  s.openMonitorTime = {1, 2, 3};
  s.closeMonitorTime = {4, 5, 6};
  s.openThreshold = {70, 80, 90};
  s.closeThreshold = {7, 8, 9};
  s.secondChannelOff = 1;
  return s;
}

DataCommSettings Start(DataCommVariant variant) {
  // AODI rows start from a default record, ML-PPP rows from Previous().
  return variant == DataCommVariant::Aodi ? DataCommSettings{} : Previous();
}

constexpr auto kAodi = DataCommVariant::Aodi;
constexpr auto kMlppp = DataCommVariant::Mlppp;

class ParseTable : public testing::TestWithParam<ParseCase> {};

// The order of steps matters: start record, then `before`, then the copy, then `expect`, then the
// parse. `on` starts at -1, which no row expects, so a parse that never writes the flag fails
// every row.
TEST_P(ParseTable, Fields) {
  const ParseCase& c = GetParam();
  DataCommSettings settings = Start(c.variant);
  if (c.before) c.before(settings);
  // The copy is taken after `before`, so setup values are expected to survive the parse unless
  // `expect` overrides them.
  DataCommSettings expected = settings;
  c.expect(expected);
  std::int32_t on = -1;
  ParseTaData(c.text, c.variant, settings, on);
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(on, c.idleDisconnectOn);
}

// The last argument names each instance from the row's `name`. These must stay unique and made of
// letters, digits and underscores for gtest to accept them.
INSTANTIATE_TEST_SUITE_P(
    ReadOut, ParseTable,
    testing::Values(
        ParseCase{"OkAloneKeepsDefaults", kAodi, "OK\r\n", [](DataCommSettings&) {}, 0},
        ParseCase{"OkAloneKeepsPrevious", kMlppp, "OK\r\n", [](DataCommSettings&) {}, 1},
        ParseCase{"AthpSplits", kAodi, "AT$ATHP=050030\r\n",
                  [](DataCommSettings& s) {
                    // The ATHP value is split into two three-digit halves: "050030" gives 50 for
                    // the open threshold and 30 for the close one, both at index 0.
                    s.openThreshold[0] = 50;
                    s.closeThreshold[0] = 30;
                  },
                  0},
        ParseCase{"MlthpHundred", kAodi, "AT$MLTHP=100000\r\n",
                  [](DataCommSettings& s) {
                    // MLTHP fills index 2, and the split also handles 100: "100000" gives 100 and
                    // 0.
                    s.openThreshold[2] = 100;
                    s.closeThreshold[2] = 0;
                  },
                  0},
        ParseCase{"MlthpInMlppp", kMlppp, "AT$MLTHP=100000\r\n",
                  [](DataCommSettings& s) {
                    // MLTHP is also an ML-PPP key. The flag is 1 here only because Previous()
                    // already holds idleDisconnect 3.
                    s.openThreshold[2] = 100;
                    s.closeThreshold[2] = 0;
                  },
                  1},
        ParseCase{"BthpShort", kAodi, "AT$BTHP=030\r\n",
                  [](DataCommSettings& s) {
                    // A three-digit value fills only the close half: "030" gives a close threshold
                    // of 30 and an open threshold of 0.
                    s.openThreshold[1] = 0;
                    s.closeThreshold[1] = 30;
                  },
                  0},
        ParseCase{"NegativeThreshold", kAodi, "AT$ATHP=-050030\r\n",
                  [](DataCommSettings& s) {
                    // A leading minus applies to both halves: "-050030" gives -50 and -30.
                    s.openThreshold[0] = -50;
                    s.closeThreshold[0] = -30;
                  },
                  0},
        ParseCase{"Disc2", kAodi, "AT$DISC=2\r\n",
                  [](DataCommSettings& s) { s.idleDisconnect = 2; }, 1},
        ParseCase{"Disc0", kMlppp, "AT$DISC=0\r\n",
                  [](DataCommSettings& s) { s.idleDisconnect = 0; }, 0},
        ParseCase{"Sctm180", kAodi, "AT$SCTM=180\r\n",
                  [](DataCommSettings& s) { s.billingInterval[0] = 180; }, 0},
        ParseCase{"SctmEmpty", kAodi, "AT$SCTM=\r5\r\n",
                  [](DataCommSettings& s) { s.billingInterval[0] = 0; }, 0},
        ParseCase{"SctmEmptyClearsAStoredValue", kAodi, "AT$SCTM=\r5\r\n",
                  [](DataCommSettings& s) { s.billingInterval[0] = 0; }, 0,
                  [](DataCommSettings& s) { s.billingInterval[0] = 180; }},
        ParseCase{"MlsctmEmptyClearsAStoredValue", kMlppp, "AT$MLSCTM=\r\n",
                  [](DataCommSettings& s) { s.billingInterval[1] = 0; }, 1},
        ParseCase{"SctmNotInsideMlsctm", kAodi, "AT$MLSCTM=600\r\n",
                  [](DataCommSettings& s) { s.billingInterval[1] = 600; }, 0},
        ParseCase{"MlpppIgnoresAodiKeys", kMlppp,
                  "AT$SCTM=5\r\nAT$ATHP=010010\r\nAT$HFML=0\r\nAT$AOND=9\r\n",
                  [](DataCommSettings&) {}, 1},
        ParseCase{"MissingKeysKeepStoredValues", kAodi, "AT$Z=1\r\n",
                  [](DataCommSettings& s) { s.callBump = 1; }, 1,
                  [](DataCommSettings& s) {
                    // The text holds only AT$Z, so these stored values must survive. The flag is
                    // still 1 because it follows the stored idleDisconnect of 2, not the presence
                    // of a DISC key.
                    s.idleDisconnect = 2;
                    s.openThreshold[1] = 90;
                    s.closeThreshold[1] = 15;
                  }},
        ParseCase{"MissingBthpKeepsBoth", kAodi, "AT$ATHP=040020\r\nAT$AOND=7\r\n",
                  [](DataCommSettings& s) {
                    // With no BTHP line, index 1 keeps its default of 50/50. AOND fills
                    // openMonitorTime[0].
                    s.openThreshold[0] = 40;
                    s.closeThreshold[0] = 20;
                    s.openMonitorTime[0] = 7;
                  },
                  0},
        ParseCase{"FirstOccurrenceWins", kAodi, "AT$Z=1\r\nAT$Z=0\r\n",
                  [](DataCommSettings& s) { s.callBump = 1; }, 0},
        ParseCase{"PaddedValueOver19TakenWhole", kAodi,
                  "AT$SCTM=" + std::string(20, '0') + "180\r\n",
                  [](DataCommSettings& s) { s.billingInterval[0] = 180; }, 0},
        ParseCase{"BlankPaddedThresholdTakenWhole", kAodi,
                  "AT$ATHP=" + std::string(25, ' ') + "060010\r\n",
                  [](DataCommSettings& s) {
                    // Twenty-five leading blanks are skipped before the value is split, so the
                    // result is still 60 and 10.
                    s.openThreshold[0] = 60;
                    s.closeThreshold[0] = 10;
                  },
                  0},
        ParseCase{"ValueOverflowSaturates", kAodi, "AT$MLSCTM=99999999999\r\n",
                  [](DataCommSettings& s) { s.billingInterval[1] = 2147483647; }, 0},
        ParseCase{"AtoiStopsAtGarbage", kAodi, "AT$AOND= 12abc\r\nAT$ACLD=x\r\n",
                  [](DataCommSettings& s) {
                    // AOND " 12abc" reads as 12: the leading blank is skipped and reading stops at
                    // the first non-digit. ACLD "x" has no digits and so reads as 0.
                    s.openMonitorTime[0] = 12;
                    s.closeMonitorTime[0] = 0;
                  },
                  0},
        ParseCase{
            "AllAodiKeys", kAodi,
            "AT$OUTCUR\r\nAT$Z=1\r\n1\r\nAT$HFML=1\r\n2\r\nAT$DISC=3\r\n3\r\nAT$MLTPF=1\r\n4\r\n"
            "AT$SCTM=120\r\n5\r\nAT$MLSCTM=240\r\n6\r\nAT$AOND=10\r\n7\r\nAT$BOND=11\r\n8\r\n"
            "AT$MLOND=12\r\n9\r\nAT$ACLD=20\r\n1\r\nAT$BCLD=21\r\n2\r\nAT$MLCLD=22\r\n3\r\n"
            "AT$ATHP=060010\r\n4\r\nAT$BTHP=070020\r\n5\r\nAT$MLTHP=080030\r\n6\r\nOK\r\n",
            [](DataCommSettings& s) {
              // Mapping traced from the text: HFML goes to secondChannelOff, MLTPF to
              // trafficLinkControl, SCTM/MLSCTM to billingInterval 0/1. The A/B/ML variants of
              // OND, CLD and THP go to indexes 0/1/2. The numeric lines after each setting are not
              // real checksums, and the parse does not check them.
              s.callBump = 1;
              s.secondChannelOff = 1;
              s.idleDisconnect = 3;
              s.trafficLinkControl = 1;
              s.billingInterval = {120, 240};
              s.openMonitorTime = {10, 11, 12};
              s.closeMonitorTime = {20, 21, 22};
              s.openThreshold = {60, 70, 80};
              s.closeThreshold = {10, 20, 30};
            },
            1},
        ParseCase{"AllMlpppKeys", kMlppp,
                  "AT$Z=0\r\nAT$DISC=0\r\nAT$MLTPF=0\r\nAT$MLSCTM=0\r\nAT$MLOND=0\r\n"
                  "AT$MLCLD=0\r\nAT$MLTHP=050050\r\nOK\r\n",
                  [](DataCommSettings& s) {
                    // These are the eight fields ML-PPP holds. Zeros overwrite Previous(), while
                    // threshold indexes 0 and 1 keep 70/80 and 7/8.
                    s.callBump = 0;
                    s.idleDisconnect = 0;
                    s.trafficLinkControl = 0;
                    s.billingInterval[1] = 0;
                    s.openMonitorTime[2] = 0;
                    s.closeMonitorTime[2] = 0;
                    s.openThreshold[2] = 50;
                    s.closeThreshold[2] = 50;
                  },
                  0}),
    [](const testing::TestParamInfo<ParseCase>& tested) { return tested.param.name; });

// Pins the defaults that the parse table relies on, then the behaviour of the idle-disconnect box.
TEST(DataCommSettings, DefaultsAndBox) {
  const DataCommSettings d;
  EXPECT_EQ(d.callBump, 0);
  EXPECT_EQ(d.idleDisconnect, 0);
  EXPECT_EQ(d.openThreshold, (std::array<std::int32_t, 3>{50, 50, 50}));
  EXPECT_EQ(d.closeThreshold, (std::array<std::int32_t, 3>{50, 50, 50}));
  EXPECT_EQ(d.billingInterval, (std::array<std::int32_t, 2>{0, 0}));

  DataCommSettings s;
  std::int32_t on = 0;
  SetIdleDisconnectBox(s, on, true);  // on while 0: 10 minutes
  EXPECT_EQ(s.idleDisconnect, 1);
  EXPECT_EQ(on, 1);
  // When a time is already stored, switching the box on keeps that time instead of forcing 1.
  s.idleDisconnect = 3;
  SetIdleDisconnectBox(s, on, true);
  EXPECT_EQ(s.idleDisconnect, 3);
  SetIdleDisconnectBox(s, on, false);  // off keeps the time; the write sends 0
  EXPECT_EQ(s.idleDisconnect, 3);
  EXPECT_EQ(on, 0);
}

TEST(DataCommSettings, FieldTableNamesEveryField) {
  // Setting each field through the table to a distinct value touches every member once.
  DataCommSettings s;
  std::int32_t value = 1000;
  // `slot` yields an assignable reference into the record. The loop therefore stores 1000, 1001
  // and so on in table order.
  for (const DataCommField& field : DataCommFields()) field.slot(s) = value++;
  // 18 is the four scalar fields plus 2 billing entries plus 4 arrays of 3.
  EXPECT_EQ(DataCommFields().size(), 18u);
  DataCommSettings expected;
  expected.callBump = 1000;
  expected.secondChannelOff = 1001;
  expected.idleDisconnect = 1002;
  expected.trafficLinkControl = 1003;
  expected.billingInterval = {1004, 1005};
  expected.openMonitorTime = {1006, 1007, 1008};
  expected.closeMonitorTime = {1009, 1010, 1011};
  expected.openThreshold = {1012, 1013, 1014};
  expected.closeThreshold = {1015, 1016, 1017};
  EXPECT_EQ(s, expected);
  // Each name reaches its own member: the names are those of the record, in its order.
  const char* const names[] = {
      "callBump",           "secondChannelOff",    "idleDisconnect",      "trafficLinkControl",
      "billingInterval[0]", "billingInterval[1]",  "openMonitorTime[0]",  "openMonitorTime[1]",
      "openMonitorTime[2]", "closeMonitorTime[0]", "closeMonitorTime[1]", "closeMonitorTime[2]",
      "openThreshold[0]",   "openThreshold[1]",    "openThreshold[2]",    "closeThreshold[0]",
      "closeThreshold[1]",  "closeThreshold[2]"};
  // Each name must find the field holding 1000 + i. This proves the names follow the same order as
  // the table.
  for (std::int32_t i = 0; i < 18; ++i) {
    const DataCommField* field = FindDataCommField(names[i]);
    ASSERT_NE(field, nullptr) << names[i];
    EXPECT_EQ(field->slot(s), 1000 + i) << names[i];
  }
  ASSERT_NE(FindDataCommField("openThreshold[0]"), nullptr);
  // Thresholds are capped at 100 and billingInterval[1] at 32000.
  EXPECT_EQ(FindDataCommField("openThreshold[0]")->maximum, 100);
  EXPECT_EQ(FindDataCommField("billingInterval[1]")->maximum, 32000);
  // An array name without an index finds no field.
  EXPECT_EQ(FindDataCommField("openThreshold"), nullptr);
  int mlppp = 0;
  // HeldBy gives a bool, so the loop counts the fields the ML-PPP variant holds.
  for (const DataCommField& field : DataCommFields())
    mlppp += HeldBy(field, DataCommVariant::Mlppp);
  // Eight matches the fields AllMlpppKeys sets: the four named scalars plus the four index-2
  // entries.
  EXPECT_EQ(mlppp, 8);  // callBump, idleDisconnect, trafficLinkControl, billingInterval[1], page 2
}

}  // namespace
