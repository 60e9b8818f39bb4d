// SPDX-License-Identifier: MIT
// quorvel-cli backup and restore against the simulated adapter and real files: every
// field comes back after a factory reset, a damaged document is refused before a byte
// is sent, and --dry-run prints exactly the lines a real restore sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/backup_document.h"
#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using quorvel_test::AdapterEnvironment;
using quorvel_test::ProgramResult;

// Each test starts the CLI as a separate process through this helper. It puts the path in
// QUORVEL_CLI in front as the program itself, the way argv[0] goes first. The vector comes in by
// value, so the caller's own list stays as it was.
ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_CLI);
  return quorvel_test::RunProgram(args);
}

// "name=value" lines as a map, for a comparison field by field.
std::map<std::string, std::string> FieldMap(const std::string& text) {
  // One entry per field name. If a name shows up on two lines, the later line's value replaces the
  // earlier one.
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  // The whole of the show output is read. Blank lines and lines without an '=' fall through the
  // check below and add nothing.
  while (std::getline(lines, line)) {
    // The split is at the first '=' only, so a value that holds '=' keeps it. For example, "a=b=c"
    // gives name "a" and value "b=c".
    const auto equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// Holds one field map for each record the CLI shows: the data communication settings, phone port 1
// and phone port 2. A test takes one before a step and one after, and compares them.
struct Records {
  std::map<std::string, std::string> dataComm;
  std::map<std::string, std::string> port1;
  std::map<std::string, std::string> port2;
};

// Runs the three show commands and stores each output, split into fields, in its own member of a
// local Records.
Records ShowAll() {
  Records records;
  // Each pair joins a command's arguments to the map it fills. The pointers aim into the local
  // records, which lives until the return. EXPECT is used rather than ASSERT, so one failed show
  // is reported while the other two still run.
  for (auto [args, target] :
       {std::pair{std::vector<std::string>{"datacomm", "show"}, &records.dataComm},
        std::pair{std::vector<std::string>{"phone", "show", "1"}, &records.port1},
        std::pair{std::vector<std::string>{"phone", "show", "2"}, &records.port2}}) {
    const ProgramResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    *target = FieldMap(result.out);
  }
  return records;
}

// The size check is needed because the loop only walks the expected names. A field that appears
// only in actual would pass the loop unseen, but it changes the count.
void ExpectSameFields(const std::map<std::string, std::string>& expected,
                      const std::map<std::string, std::string>& actual, const char* record) {
  EXPECT_EQ(expected.size(), actual.size()) << record;
  for (const auto& [name, value] : expected) {
    const auto found = actual.find(name);
    // ASSERT leaves only this helper, so that field's value is not compared. The caller goes on
    // with the next record.
    ASSERT_NE(found, actual.end()) << record << " " << name;
    EXPECT_EQ(found->second, value) << record << " " << name;
  }
}

// A failed ASSERT returns from this helper only. The failure is recorded, but the test that called
// Run keeps going.
void Run(const std::vector<std::string>& args) {
  const ProgramResult result = RunCli(args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
}

// Values away from the factory ones in all three records.
void SetNonFactoryValues() {
  // Each threshold pair keeps the closing value under the opening one: 80/20, 70/30 and 90/10. A
  // restore refuses a document in which closeThreshold exceeds openThreshold, as the damage table
  // below shows.
  Run({"datacomm",
       "set",
       "callBump=1",
       "secondChannelOff=1",
       "idleDisconnect=2",
       "trafficLinkControl=1",
       "billingInterval[0]=120",
       "billingInterval[1]=3600",
       "openMonitorTime[0]=5",
       "openMonitorTime[1]=6",
       "openMonitorTime[2]=7",
       "closeMonitorTime[0]=15",
       "closeMonitorTime[1]=16",
       "closeMonitorTime[2]=17",
       "openThreshold[0]=80",
       "closeThreshold[0]=20",
       "openThreshold[1]=70",
       "closeThreshold[1]=30",
       "openThreshold[2]=90",
       "closeThreshold[2]=10"});
  // The phone numbers start with 0. A backup must keep them as text, and the first test checks
  // this for forwardNumber.
  Run({"phone", "set", "1", "pcmLaw=1", "forwardNumber=0512345678", "forwardWait=12",
       "multipleNumber=5550101", "subNumber=12", "dialingMode=0", "priorityRing=1", "speedDialOn=1",
       "speedDial[0]=0212345678", "speedDial[9]=119", "selectiveOn=1",
       "selectiveNumbers[3]=0317778888", "threeParty=1", "callWaitingMode=2", "callPickup=1",
       "endOfDialTime=2"});
  // Port 2 gets its own mix of flags and speed dial slot 5, so a restore that mixed up the ports
  // would show up in the comparison.
  Run({"phone", "set", "2", "mainNumberOn=0", "subNumber=7", "extensionCall=0", "speedDial[5]=0101",
       "callTransfer=1", "ownCallWaiting=1", "callWaitingMode=1", "internalTransfer=1",
       "setupByPhone=0", "ownThreeParty=1", "endOfDialTime=1"});
}

// Each test gets a new temporary directory and a new simulated adapter. files is declared before
// env, so it is built first and torn down last.
class CliBackupTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test runs against an adapter that did not
  // start.
  void SetUp() override { ASSERT_TRUE(env.Started()); }

  // Every call gives the same path, so backup, damage and restore within one test all work on one
  // file.
  std::string BackupFile() const { return (files.Path() / "adapter.json").string(); }

  testsupport::TempDir files;
  AdapterEnvironment env{sim::Options{}};
};

// The order of steps matters. Values are set away from the factory ones, then read back, backed up
// and reset. Restoring and reading back again must then give the same fields and the same raw
// settings.
TEST_F(CliBackupTest, RestoreAfterAFactoryResetBringsBackEveryField) {
  SetNonFactoryValues();
  const Records before = ShowAll();
  // This is a snapshot of the simulated adapter's raw keys. The last check compares it to the
  // adapter's state after the restore, not only to the CLI's view of it.
  const auto settingsBefore = env.Adapter().Settings();

  const ProgramResult backup = RunCli({"backup", BackupFile()});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  const Json document = Json::parse(testsupport::ReadText(BackupFile()));
  EXPECT_EQ(document["format"], "quorvel-backup");
  EXPECT_EQ(document["version"], 1);
  EXPECT_EQ(document["variant"], "aodi");
  EXPECT_EQ(document["phone"]["port1"]["forwardNumber"], "0512345678");  // text: leading 0
  // When nothing was missing from the read-out, the document has no "missing" key at all.
  EXPECT_FALSE(document.contains("missing"));  // a complete read-out: the format as ever

  ASSERT_EQ(RunCli({"reset", "--yes"}).exitCode, 0);
  // If the reset changed nothing, a restore would pass trivially. This check makes sure the
  // restore has something to bring back.
  ASSERT_NE(env.Adapter().Settings(), settingsBefore);

  const ProgramResult restore = RunCli({"restore", BackupFile()});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;

  const Records after = ShowAll();
  ExpectSameFields(before.dataComm, after.dataComm, "datacomm");
  ExpectSameFields(before.port1, after.port1, "phone 1");
  ExpectSameFields(before.port2, after.port2, "phone 2");
  // And as the adapter holds them, key by key.
  EXPECT_EQ(env.Adapter().Settings(), settingsBefore);
}

TEST_F(CliBackupTest, DryRunPrintsExactlyTheLinesARealRestoreSends) {
  // The restore's own lines: without the history's read-out before them.
  testsupport::ScopedEnv history("QUORVEL_HISTORY", "off");
  SetNonFactoryValues();
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  // The log is cleared after the set and backup traffic, so the empty check below sees only what
  // the dry run sent.
  env.Adapter().ClearLog();

  const ProgramResult dryRun = RunCli({"restore", "--dry-run", BackupFile()});
  ASSERT_EQ(dryRun.exitCode, 0) << dryRun.err;
  // The dry run reads the document but sends nothing, so the cleared log must still be empty.
  EXPECT_TRUE(env.Adapter().Log().empty());  // a dry run touches no port

  const ProgramResult restore = RunCli({"restore", BackupFile()});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  // Only the dry run has run since the log was cleared, and it sent nothing. So this list holds
  // the real restore's commands alone.
  std::vector<std::string> sent = env.Adapter().Commands();
  // The detection's probe and AODI question come first; the restore's lines follow.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "AT*MRNIX");
  EXPECT_EQ(sent[1], "AT$AODI");
  // With the two detection commands dropped, sent holds only the settings lines. The dry run's
  // stdout must equal them, one per line, in the same order.
  sent.erase(sent.begin(), sent.begin() + 2);

  std::string expected;
  for (const std::string& line : sent) expected += line + "\n";
  EXPECT_EQ(dryRun.out, expected);
  // 16 + 41 + 41 makes 98 lines. The hang-up test below uses the same 16 for the data
  // communication part.
  EXPECT_EQ(sent.size(), 16u + 41u + 41u);  // data communication, port 1, port 2
}

// A hang-up in the middle of port 1's sequence: the run stops there, says that the data
// communication settings were stored and port 2 was never sent, and the adapter holds
// the restored data communication settings.
TEST_F(CliBackupTest, HangUpInTheSecondPartTellsWhatWasStored) {
  SetNonFactoryValues();
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  const auto full = env.Adapter().Settings();
  ASSERT_EQ(RunCli({"reset", "--yes"}).exitCode, 0);
  const int storesBefore = env.Adapter().StoreCount();
  sim::Options options;
  // 2 + 16 + 20 = 38 commands get through. That is the detection, all 16 data communication lines
  // and 20 of port 1's 41, so the line drops in the middle of port 1.
  options.hangUpAfter = 2 + 16 + 20;  // detection, data communication, half of port 1
  env.Adapter().SetOptions(options);

  const ProgramResult result = RunCli({"--json", "restore", BackupFile()});
  // Exit code 1 marks a restore that started but did not finish. A damaged or mismatched document
  // gives 2 before anything is sent.
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(
      result.err.find("restore stopped at phone1; stored before it: datacomm; not sent: phone2"),
      std::string::npos)
      << result.err;
  const Json report = Json::parse(result.out);
  // The exact dump also fixes the key order of the report: file, failed, stored, notSent.
  EXPECT_EQ(report.dump(), "{\"file\":" + Json(BackupFile()).dump() +
                               ",\"failed\":\"phone1\",\"stored\":[\"datacomm\"],"
                               "\"notSent\":[\"phone2\"]}");
  // Exactly one store went through, the data communication part's. Port 1 never got as far as its
  // store command.
  EXPECT_EQ(env.Adapter().StoreCount(), storesBefore + 1);
  const auto now = env.Adapter().Settings();
  for (const auto& [key, value] : full) {
    // Only keys starting with AT$ are compared, the prefix the data communication commands carry
    // in these messages. They must hold the backed-up values, while the port keys may still hold
    // the reset ones.
    if (key.starts_with("AT$")) {
      EXPECT_EQ(now.at(key), value) << key;
    }
  }
}

// A read-out that lacks settings (older firmware): each is named on stderr and in the
// document's "missing" list, and the document still loads.
// A refused setting: as in the windows, that part's sequence goes on to its store command,
// so its other settings are stored; the refused line is named, and the later parts are
// not sent.
TEST_F(CliBackupTest, RefusedSettingIsNamedAndTheLaterPartsAreNotSent) {
  // AT#GA is the first line of port 1 named in the message below. The simulated adapter answers
  // ERROR to it.
  SetNonFactoryValues();
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  ASSERT_EQ(RunCli({"reset", "--yes"}).exitCode, 0);
  const int storesBefore = env.Adapter().StoreCount();
  sim::Options options;
  options.errorCommands = {"AT#GA"};
  env.Adapter().SetOptions(options);
  env.Adapter().ClearLog();

  const ProgramResult result = RunCli({"--json", "restore", BackupFile()});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("the adapter answered ERROR to AT#GA=1 (phone 1 mainNumberOn)"),
            std::string::npos)
      << result.err;
  EXPECT_NE(
      result.err.find("restore stopped at phone1; stored before it: datacomm; not sent: phone2"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(Json::parse(result.out)["failed"], "phone1");
  // There are two stores, data communication and port 1. Port 1 went on past the refused line to
  // its store command.
  EXPECT_EQ(env.Adapter().StoreCount(), storesBefore + 2);  // data communication, port 1
  for (const std::string& command : env.Adapter().Commands()) {
    // Port 2's commands are taken here as the AT# commands ending in B, like AT#GB in the
    // refused-part table. None may have been sent.
    EXPECT_FALSE(command.starts_with("AT#") && command.ends_with("B")) << command;  // port 2
  }
}

// A refused data communication line stops the restore there: nothing counts as stored,
// and neither phone port is sent.
TEST_F(CliBackupTest, RefusedDataCommLineStopsBeforeThePhoneParts) {
  // There is no SetNonFactoryValues here. A backup of the factory state is enough, since the
  // restore fails on its first part anyway.
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  sim::Options options;
  options.errorCommands = {"AT$HFML"};
  env.Adapter().SetOptions(options);
  env.Adapter().ClearLog();

  const ProgramResult result = RunCli({"--json", "restore", BackupFile()});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find(
                "restore stopped at datacomm; stored before it: none; not sent: phone1, phone2"),
            std::string::npos)
      << result.err;
  // With nothing stored, "stored" is an empty array, not null or left out.
  EXPECT_EQ(Json::parse(result.out)["stored"], Json::array());
  for (const std::string& command : env.Adapter().Commands()) {
    // The AT# prefix covers both phone ports, so no command starting with it may show up.
    EXPECT_FALSE(command.starts_with("AT#")) << command;  // no phone line
  }
}

// This test builds its own environment rather than the fixture's, because the simulated adapter
// must start with two keys left out of its read-out.
TEST(CliBackupMissing, SettingsTheReadOutLacksAreNamed) {
  sim::Options options;
  options.omittedFromReadOut = {"AT#ICFNA", "AT$HFML"};
  AdapterEnvironment env{options};
  ASSERT_TRUE(env.Started());
  testsupport::TempDir files;
  const std::string file = (files.Path() / "adapter.json").string();

  const ProgramResult backup = RunCli({"backup", file});
  EXPECT_EQ(backup.exitCode, 0) << backup.err;
  // The whole of stderr is compared, so any further warning would fail the test. The data
  // communication record is named before phone1.
  EXPECT_EQ(
      backup.err,
      "quorvel-cli: the adapter did not report datacomm AT$HFML; the backup holds its default "
      "and lists it under \"missing\"\n"
      "quorvel-cli: the adapter did not report phone1 AT#ICFNA; the backup holds its default "
      "and lists it under \"missing\"\n");
  const Json document = Json::parse(testsupport::ReadText(file));
  // The "missing" entries use the same "record key" form as the messages, in the same order.
  EXPECT_EQ(document["missing"].dump(), "[\"datacomm AT$HFML\",\"phone1 AT#ICFNA\"]");

  const ProgramResult dryRun = RunCli({"restore", "--dry-run", file});
  EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
  // The dry run repeats the warning from the time of the backup and still exits 0. A missing
  // setting does not make a document invalid.
  EXPECT_NE(dryRun.err.find("the adapter did not report phone1 AT#ICFNA when this backup was made"),
            std::string::npos)
      << dryRun.err;
}

// A setting on the read-out's very first line has no line end before it: it is found
// like the others. (Each port's read-out repeats every key, so only a read-out made here
// can hold a key nowhere else.)
TEST(CliBackupMissing, SettingOnTheReadOutsFirstLineIsNotMissing) {
  // The read-out is built from a default document's own restore lines. Each line is followed by
  // CRLF, a number line and another CRLF.
  const BackupDocument backup;
  std::string readOut;
  for (const std::string& line : RestoreLines(backup)) readOut += line + "\r\n12345\r\n";
  // The first line must be a data communication setting. It has no line end before it, which is
  // the case this test is about.
  ASSERT_TRUE(readOut.starts_with("AT$"));
  EXPECT_EQ(MissingSettings(backup, readOut), std::vector<std::string>{});
}

// The PCM law is one of the compared settings (shown once, under port 1).
TEST_F(CliBackupTest, DiffNamesAPcmLawThatDiffers) {
  // The ::Run calls in these tests qualify the name, because inside a test body an unqualified Run
  // would find testing::Test's own member.
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  ::Run({"phone", "set", "1", "pcmLaw=1"});

  const ProgramResult diff = RunCli({"restore", BackupFile(), "--diff"});
  EXPECT_EQ(diff.exitCode, 0) << diff.err;
  // The format is "record field: current -> file". The adapter now holds 1, and the backup holds
  // the factory 0.
  EXPECT_EQ(diff.out, "phone1 pcmLaw: 1 -> 0\n");
}

// Whichever part the adapter refuses a line of, restore names the line and its field as
// `datacomm set` and `phone set` do, then what was stored; the JSON report agrees.
struct RefusedPartCase {
  // Used in the test names that the instantiation's lambda builds.
  const char* name;
  // The command that the simulated adapter answers ERROR to.
  const char* refusedKey;
  // The exact end of stderr: the refused line with its field, then the stopped, stored and
  // not-sent summary.
  std::string err;
  const char* failed;
  std::vector<std::string> stored;
};

// Each case starts its own environment and temporary file, so it does not share the fixture.
class RefusedPartTest : public ::testing::TestWithParam<RefusedPartCase> {};

TEST_P(RefusedPartTest, TheRefusedLineIsNamedThenWhatWasStored) {
  const RefusedPartCase& c = GetParam();
  AdapterEnvironment env{sim::Options{}};
  ASSERT_TRUE(env.Started());
  testsupport::TempDir files;
  const std::string file = (files.Path() / "adapter.json").string();
  ASSERT_EQ(RunCli({"backup", file}).exitCode, 0);
  sim::Options options;
  options.errorCommands = {c.refusedKey};
  env.Adapter().SetOptions(options);

  const ProgramResult result = RunCli({"--json", "restore", file});
  EXPECT_EQ(result.exitCode, 1);
  // Before them, the ERROR the adapter answered, as every write shows it.
  EXPECT_TRUE(result.err.ends_with(c.err)) << result.err;
  const Json report = Json::parse(result.out);
  EXPECT_EQ(report["failed"], c.failed);
  // Json(c.stored) turns an empty vector into [], which matches the report when nothing was
  // stored.
  EXPECT_EQ(report["stored"], Json(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPartTest,
    ::testing::Values(
        RefusedPartCase{
            "DataComm",
            "AT$HFML",
            "quorvel-cli: the adapter answered ERROR to AT$HFML=0 (datacomm secondChannelOff)\n"
            "quorvel-cli: restore stopped at datacomm; stored before it: none; not sent: "
            "phone1, phone2\n",
            "datacomm",
            {}},
        RefusedPartCase{
            "SecondPort",
            "AT#GB",
            "quorvel-cli: the adapter answered ERROR to AT#GB=1 (phone 2 mainNumberOn)\n"
            "quorvel-cli: restore stopped at phone2; stored before it: datacomm, phone1; "
            "not sent: none\n",
            "phone2",
            {"datacomm", "phone1"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Every document backup writes passes restore --dry-run, whatever the read-out holds: a
// value no document may hold is named, put back to its default and listed as missing.
struct BadReadOutCase {
  // Used in the test names that the instantiation's lambda builds.
  const char* name;
  // The raw adapter key that gets the bad value.
  const char* key;
  // The value is a std::string so it can hold 2300 digits or control bytes.
  std::string value;
  const char* named;                  // the field as the message and the "missing" list name it
  std::vector<std::string> setOther;  // a set of another field of the same record
};

class BadReadOutTest : public ::testing::TestWithParam<BadReadOutCase> {};

// The bad value is put straight into the simulated adapter. The backup must still succeed, name
// the value, list it as missing and write a document that a dry run accepts.
TEST_P(BadReadOutTest, BackupRestoresAndNamesTheValue) {
  AdapterEnvironment env{sim::Options{}};
  ASSERT_TRUE(env.Started());
  // SetSetting writes the raw key directly, going around the CLI's own range checks.
  env.Adapter().SetSetting(GetParam().key, GetParam().value);
  testsupport::TempDir files;
  const std::string file = (files.Path() / "adapter.json").string();
  const ProgramResult backup = RunCli({"backup", file});
  EXPECT_EQ(backup.exitCode, 0) << backup.err;
  EXPECT_NE(backup.err.find(std::string("the adapter reported ") + GetParam().named + " as '"),
            std::string::npos)
      << backup.err;
  // The EscapeInNumber case reports a value with ESC bytes. These must reach stderr as text, with
  // no raw ESC byte in it.
  EXPECT_EQ(backup.err.find('\x1B'), std::string::npos) << backup.err;
  const Json document = Json::parse(testsupport::ReadText(file));
  const auto& missing = document["missing"];
  // The named field must be one of the "missing" entries, since the document holds its default
  // instead of the reported value.
  EXPECT_NE(std::find(missing.begin(), missing.end(), GetParam().named), missing.end())
      << document.dump();
  const ProgramResult dryRun = RunCli({"restore", "--dry-run", file});
  EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;

  // Nor does a set of another field write the value back (clamped, or as it came).
  env.Adapter().ClearLog();
  const ProgramResult set = RunCli(GetParam().setOther);
  // A set of an unrelated field in the same record also fails with exit 1. It leaves the bad value
  // where it is rather than writing it back in some form.
  EXPECT_EQ(set.exitCode, 1) << set.err;
  EXPECT_EQ(set.err.find('\x1B'), std::string::npos) << set.err;
  // The environment is new, so no store at all may have happened, not even of the field that was
  // asked for.
  EXPECT_EQ(env.Adapter().StoreCount(), 0);
  EXPECT_EQ(env.Adapter().Setting(GetParam().key), GetParam().value);
}

// Each case is chosen to fail a different check. -2147483649 is one below the lowest 32-bit signed
// value. The 20 digits are beyond the largest 64-bit signed value. 61 is rejected for a monitor
// time. 2300 digits is over the 31-digit limit for numbers. The last case puts control bytes into
// a speed dial entry.
INSTANTIATE_TEST_SUITE_P(CliBackup, BadReadOutTest,
                         ::testing::Values(BadReadOutCase{"BelowInt32",
                                                          "AT$DISC",
                                                          "-2147483649",
                                                          "datacomm idleDisconnect",
                                                          {"datacomm", "set", "callBump=1"}},
                                           BadReadOutCase{"TwentyDigits",
                                                          "AT$SCTM",
                                                          "12345678901234567890",
                                                          "datacomm billingInterval[0]",
                                                          {"datacomm", "set", "callBump=1"}},
                                           BadReadOutCase{"MonitorTimeTooLong",
                                                          "AT$AOND",
                                                          "61",
                                                          "datacomm openMonitorTime[0]",
                                                          {"datacomm", "set", "callBump=1"}},
                                           BadReadOutCase{"LongNumber",
                                                          "AT#ICFA",
                                                          std::string(2300, '7'),
                                                          "phone1 forwardNumber",
                                                          {"phone", "set", "1", "forwardWait=12"}},
                                           BadReadOutCase{"EscapeInNumber",
                                                          "AT%AB3",
                                                          "12\x1B]0;owned\x07",
                                                          "phone2 speedDial[3]",
                                                          {"phone", "set", "2", "priorityRing=1"}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Text output carries the adapter's values and a document's keys and values: their control
// bytes show as text, never drive the terminal, and a NUL does not cut a message short.
TEST_F(CliBackupTest, ValuesFromOutsideShowAsText) {
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  // Control bytes from the adapter go into port 1's forwardNumber. The show output and the diff
  // must print them as caret text: ESC as ^[ and BEL as ^G.
  env.Adapter().SetSetting("AT#ICFA", "05\x1B]0;owned\x07\x1B[2J");
  const ProgramResult show = RunCli({"phone", "show", "1"});
  EXPECT_NE(show.out.find("forwardNumber=05^[]0;owned^G^[[2J\n"), std::string::npos) << show.out;
  const ProgramResult diff = RunCli({"restore", BackupFile(), "--diff"});
  EXPECT_NE(diff.out.find("phone1 forwardNumber: 05^[]0;owned^G^[[2J -> "), std::string::npos)
      << diff.out;

  Json document = Json::parse(testsupport::ReadText(BackupFile()));
  // The length 8 keeps the NUL: "12", NUL, "3", ESC and "[2J". The literal is split after \0, so
  // the 3 is not read as part of an octal escape.
  document["phone"]["port1"]["forwardNumber"] = std::string(
      "12\0"
      "3\x1B[2J",
      8);
  // An unknown key made of control bytes. It must be named as text when the document is refused.
  document["datacomm"]["\x1B]0;owned\x07"] = 1;
  // The "missing" entry also has control bytes, so every text the document contributes is covered.
  document["missing"] = {"phone1 \x1B[2J"};
  testsupport::WriteText(BackupFile(), document.dump());
  const ProgramResult refused = RunCli({"restore", BackupFile(), "--dry-run"});
  // Exit code 2 is for a document that is refused. The dry run does not get past the check.
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("12^@3^[[2J"), std::string::npos) << refused.err;
  // "digits" comes from the rule text printed after the value. If it is found, the message went on
  // past the NUL.
  EXPECT_NE(refused.err.find("digits"), std::string::npos) << "cut at the NUL: " << refused.err;
  // ESC bytes must be absent from every stream of all three runs: show, diff and the refused
  // restore.
  for (const ProgramResult* result : {&show, &diff, &refused}) {
    EXPECT_EQ(result->out.find('\x1B'), std::string::npos) << result->out;
    EXPECT_EQ(result->err.find('\x1B'), std::string::npos) << result->err;
  }
}

// --diff names exactly the settings that differ, reads the adapter and writes nothing.
TEST_F(CliBackupTest, DiffNamesExactlyTheThreeChangedFields) {
  // Three changes, one in each record, after the backup. The diff must name exactly these three
  // and nothing else.
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  ::Run({"datacomm", "set", "callBump=1"});
  ::Run({"phone", "set", "1", "forwardWait=12"});
  ::Run({"phone", "set", "2", "priorityRing=1"});
  const auto settings = env.Adapter().Settings();
  const int stores = env.Adapter().StoreCount();
  // The log is cleared so the check on commands below sees only the diff runs.
  env.Adapter().ClearLog();

  const ProgramResult diff = RunCli({"restore", BackupFile(), "--diff"});
  EXPECT_EQ(diff.exitCode, 0) << diff.err;
  EXPECT_EQ(diff.out,
            "datacomm callBump: 1 -> 0\n"
            "phone1 forwardWait: 12 -> 0\n"
            "phone2 priorityRing: 1 -> 0\n");
  const ProgramResult json = RunCli({"--json", "restore", BackupFile(), "--diff"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  // The JSON form puts each record's differences under its name, with field, current value and
  // file value as strings.
  EXPECT_EQ(json.out,
            "{\"datacomm\":[{\"field\":\"callBump\",\"current\":\"1\",\"file\":\"0\"}],"
            "\"phone1\":[{\"field\":\"forwardWait\",\"current\":\"12\",\"file\":\"0\"}],"
            "\"phone2\":[{\"field\":\"priorityRing\",\"current\":\"1\",\"file\":\"0\"}]}\n");
  for (const std::string& command : env.Adapter().Commands()) {
    // Every settings line carries an '=' (for example, AT#GA=1), so a command without one can only
    // be a read.
    EXPECT_EQ(command.find('='), std::string::npos) << command;  // no setting sent
  }
  EXPECT_EQ(env.Adapter().StoreCount(), stores);
  // The diff must not change the adapter: the store count and the raw settings stay as they were.
  EXPECT_EQ(env.Adapter().Settings(), settings);
}

// Files written by release 1.9.8's quorvel-cli (tests/cli/data, kept as written) load
// unchanged: restored, then backed up again, they come back the same document.
TEST(CliBackupEarlierFiles, RestoreAndBackUpAgainGiveTheSameDocument) {
  // The earlier files are loaded on both adapter kinds. Each file goes with the matching simulated
  // model.
  for (const bool aodi : {true, false}) {
    const std::string earlier = std::string(QUORVEL_CLI_TEST_DATA) +
                                (aodi ? "/backup-aodi-1.9.8.json" : "/backup-mlppp-1.9.8.json");
    sim::Options options;
    options.aodiModel = aodi;
    AdapterEnvironment env{options};
    ASSERT_TRUE(env.Started());
    const ProgramResult restore = RunCli({"restore", earlier});
    ASSERT_EQ(restore.exitCode, 0) << earlier << ": " << restore.err;

    testsupport::TempDir files;
    const std::string again = (files.Path() / "again.json").string();
    ASSERT_EQ(RunCli({"backup", again}).exitCode, 0);
    Json before = Json::parse(testsupport::ReadText(earlier));
    Json after = Json::parse(testsupport::ReadText(again));
    // "time" is removed from both documents, because a new backup writes its own timestamp. Every
    // other key and value must come back the same.
    before.erase("time");
    after.erase("time");
    EXPECT_EQ(after, before) << earlier;
  }
}

// A backup of one adapter kind is never written to the other: refused after the
// detection, before any settings command.
TEST(CliBackupKinds, OtherAdapterKindIsRefusedBeforeAByteIsSent) {
  // This runs in both directions: from the aodi kind to mlppp, and back the other way.
  for (const bool fromAodi : {true, false}) {
    testsupport::TempDir files;
    const std::string file = (files.Path() / "adapter.json").string();
    {
      sim::Options source;
      source.aodiModel = fromAodi;
      AdapterEnvironment env{source};
      ASSERT_TRUE(env.Started());
      ASSERT_EQ(RunCli({"backup", file}).exitCode, 0);
    }
    sim::Options target;
    target.aodiModel = !fromAodi;
    AdapterEnvironment env{target};
    ASSERT_TRUE(env.Started());
    const ProgramResult result = RunCli({"restore", file});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(
        result.err.find(fromAodi ? "the backup holds aodi settings, but this adapter is mlppp; "
                                   "nothing was sent"
                                 : "the backup holds mlppp settings, but this adapter is aodi; "
                                   "nothing was sent"),
        std::string::npos)
        << result.err;
    // Only the two detection commands may appear. The kind check comes after detection and before
    // any settings line.
    EXPECT_EQ(env.Adapter().Commands(), (std::vector<std::string>{"AT*MRNIX", "AT$AODI"}));
  }
}

// damage takes the good document by value and returns text. So a case may edit it as JSON or break
// the JSON syntax itself.
struct DamageCase {
  const char* name;
  std::function<std::string(Json document)> damage;
  // A piece of the message that stderr must contain.
  const char* said;
};

// Combines the fixture's adapter and temporary file with a damage case as the parameter.
class DamagedBackupTest : public CliBackupTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBackupTest, RefusedBeforeAnyByteIsSent) {
  ASSERT_EQ(RunCli({"backup", BackupFile()}).exitCode, 0);
  const Json good = Json::parse(testsupport::ReadText(BackupFile()));
  // The damaged text replaces the backup on disk, then the log is cleared so the final check sees
  // only the restores.
  testsupport::WriteText(BackupFile(), GetParam().damage(good));
  env.Adapter().ClearLog();

  // Both a real restore and a dry run must refuse with exit 2, print nothing to stdout and name
  // the damage.
  for (const bool dryRun : {false, true}) {
    std::vector<std::string> args{"restore", BackupFile()};
    if (dryRun) args.push_back("--dry-run");
    const ProgramResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.out, "");
    // Only the first 2000 characters of stderr are printed on failure, since some cases have huge
    // values.
    EXPECT_NE(result.err.find(GetParam().said), std::string::npos) << result.err.substr(0, 2000);
    // A message quotes only the start of a bad value, whatever its size.
    EXPECT_LT(result.err.size(), 4000u);
  }
  // Neither run sent anything. Checking the document comes before detection, so not even the probe
  // is sent.
  EXPECT_TRUE(env.Adapter().Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedBackupTest,
    ::testing::Values(
        DamageCase{"UnknownField",
                   [](Json d) {
                     d["datacomm"]["callBumpp"] = 1;
                     return d.dump();
                   },
                   "datacomm: unknown field 'callBumpp'"},
        DamageCase{"MissingField",
                   [](Json d) {
                     d["phone"]["port2"].erase("forwardWait");
                     return d.dump();
                   },
                   "phone.port2: missing field 'forwardWait'"},
        DamageCase{"FieldTwice",
                   [](Json d) {
                     std::string text = d.dump();
                     const std::string first = "\"callBump\":";
                     // The duplicate is added as text before the first "callBump", because a JSON
                     // object in memory can hold each key only once.
                     text.insert(text.find(first), "\"callBump\":1,");
                     return text;
                   },
                   "field 'callBump' given twice"},
        DamageCase{"MissingRecord",
                   [](Json d) {
                     d.erase("phone");
                     return d.dump();
                   },
                   "missing field 'phone'"},
        DamageCase{"OutOfRange",
                   [](Json d) {
                     // 101 is one over the 0..100 range named in the message.
                     d["datacomm"]["openThreshold[0]"] = 101;
                     return d.dump();
                   },
                   "bad value 101 for openThreshold[0] (0..100)"},
        DamageCase{"NumberAsText",
                   [](Json d) {
                     d["datacomm"]["callBump"] = "1";
                     return d.dump();
                   },
                   "bad value \"1\" for callBump"},
        DamageCase{"DiallingNumberAsNumber",
                   [](Json d) {
                     d["phone"]["port1"]["forwardNumber"] = 512;
                     return d.dump();
                   },
                   "phone.port1: bad value 512 for forwardNumber"},
        DamageCase{"NotDigits",
                   [](Json d) {
                     d["phone"]["port1"]["speedDial[2]"] = "12a";
                     return d.dump();
                   },
                   "phone.port1: bad value '12a' for speedDial[2] (digits, at most 31)"},
        DamageCase{"ThresholdsCrossed",
                   [](Json d) {
                     // Each value is in range on its own. It is the pair that fails, because the
                     // closing threshold 90 is above the opening one of 10.
                     d["datacomm"]["openThreshold[1]"] = 10;
                     d["datacomm"]["closeThreshold[1]"] = 90;
                     return d.dump();
                   },
                   "closeThreshold[1] exceeds openThreshold[1]"},
        DamageCase{"OtherVersion",
                   [](Json d) {
                     d["version"] = 2;
                     return d.dump();
                   },
                   "backup format version 2 is not known"},
        DamageCase{"UnknownVariant",
                   [](Json d) {
                     d["variant"] = "isdn";
                     return d.dump();
                   },
                   "bad value \"isdn\" for variant"},
        DamageCase{"CutShort",
                   [](Json d) {
                     const std::string text = d.dump();
                     // Half the text leaves the braces unclosed, so parsing fails before any field
                     // is checked.
                     return text.substr(0, text.size() / 2);
                   },
                   "not a JSON document"},
        DamageCase{"NotAnObject", [](Json) { return std::string("[1, 2]"); }, "not a backup"},
        DamageCase{"PcmLawOutOfRange",
                   [](Json d) {
                     d["phone"]["pcmLaw"] = 2;
                     return d.dump();
                   },
                   "phone: bad value 2 for pcmLaw (0..1)"},
        DamageCase{"IdleDisconnectOnOutOfRange",
                   [](Json d) {
                     d["datacomm"]["idleDisconnectOn"] = 2;
                     return d.dump();
                   },
                   "datacomm: bad value 2 for idleDisconnectOn (0..1)"},
        DamageCase{"NumberBeyondDouble",
                   [](Json d) {
                     d["phone"]["port1"]["forwardWait"] = 123456789;
                     std::string text = d.dump();
                     // 1e400 is too large for a double, so the parser reports an overflow rather
                     // than a value.
                     text.replace(text.find("123456789"), 9, "1e400");
                     return text;
                   },
                   "number overflow parsing '1e400'"},
        DamageCase{"HundredThousandOpenBrackets",
                   [](Json d) {
                     d["datacomm"]["callBump"] = "DEEP";
                     std::string text = d.dump();
                     // The 6-character "DEEP" with its quotes is swapped for 100000 '['
                     // characters. This is far past the 64-level nesting limit in the message.
                     text.replace(text.find("\"DEEP\""), 6, std::string(100000, '['));
                     return text;
                   },
                   "arrays or objects nested deeper than 64 levels"},
        DamageCase{"FortyThousandUnknownKeys",
                   [](Json d) {
                     // Spliced in as text: an ordered object looks keys up one by one, so
                     // building it key by key would make the fixture itself quadratic.
                     std::string keys;
                     for (int i = 0; i < 40000; ++i) keys += "\"k" + std::to_string(i) + "\":1,";
                     std::string text = d.dump();
                     const std::string record = "\"datacomm\":{";
                     // The keys go right after the opening brace of the datacomm record, each
                     // followed by a comma, so the JSON stays valid.
                     text.insert(text.find(record) + record.size(), keys);
                     return text;
                   },
                   "an object holds more than 1000 fields"},
        DamageCase{"HalfMegabyteString",
                   [](Json d) {
                     // The message quotes only the first 40 digits and then "...". This keeps
                     // stderr under the 4000-byte bound.
                     d["phone"]["port1"]["forwardNumber"] = std::string(500000, '7');
                     return d.dump();
                   },
                   "phone.port1: bad value '7777777777777777777777777777777777777777...' for "
                   "forwardNumber (digits, at most 31)"},
        DamageCase{"LongUnknownKey",
                   [](Json d) {
                     // The unknown key is cut to 40 characters in the message, the same as long
                     // values.
                     d["phone"][std::string(100000, 'k')] = 1;
                     return d.dump();
                   },
                   "phone: unknown field 'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...'"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A read-out whose closing threshold passes its opening one, or whose idle-disconnect box
// or PCM law is neither 0 nor 1, gives a document no restore takes: each is named and settled.
TEST(SettleInvalidSettings, ThresholdsAndTheIdleBoxComeBackToWhatRestores) {
  // Pair 0 (open 60, close 80) and pair 2 (open 10, close 90) are crossed. Pair 1 (50, 50) is
  // equal, which is allowed. The idle box and the PCM law are both 2.
  BackupDocument document;
  document.dataComm.openThreshold = {60, 50, 10};
  document.dataComm.closeThreshold = {80, 50, 90};
  document.idleDisconnectOn = 2;
  document.pcmLaw = 2;
  // The function fixes the document in place and returns one entry per setting it changed. Each
  // entry has the name, the old value and the rule.
  const std::vector<InvalidSetting> invalid = SettleInvalidSettings(document);
  std::map<std::string, InvalidSetting> named;
  // The entries are indexed by name. The idle box is found by its value instead, as the search
  // below does.
  for (const InvalidSetting& bad : invalid) named[bad.name] = bad;
  ASSERT_EQ(named.count("datacomm closeThreshold[0]"), 1u);
  EXPECT_EQ(named["datacomm closeThreshold[0]"].value, "80");
  EXPECT_EQ(named["datacomm closeThreshold[0]"].rule, "at most openThreshold[0] 60");
  ASSERT_EQ(named.count("datacomm closeThreshold[2]"), 1u);
  EXPECT_EQ(named.count("datacomm closeThreshold[1]"), 0u);
  ASSERT_EQ(named.count("phone1 pcmLaw"), 1u);
  EXPECT_EQ(named["phone1 pcmLaw"].rule, "0..1");
  EXPECT_EQ(document.pcmLaw, 0);
  // There are four entries: two closing thresholds, the idle box and the PCM law. Pair 1 adds
  // none.
  EXPECT_EQ(invalid.size(), 4u);  // the two thresholds, the box and the law
  const auto box = std::find_if(invalid.begin(), invalid.end(),
                                [](const InvalidSetting& bad) { return bad.value == "2"; });
  ASSERT_NE(box, invalid.end());
  EXPECT_EQ(box->rule, "0..1");
  // The opening threshold stays where the default closing one fits under it.
  EXPECT_EQ(document.dataComm.openThreshold, (std::array<std::int32_t, 3>{60, 50, 50}));
  // Both crossed closing values become 50. Pair 2's opening value goes from 10 up to 50 so that it
  // stays at or above the new closing value.
  EXPECT_EQ(document.dataComm.closeThreshold, (std::array<std::int32_t, 3>{50, 50, 50}));
  EXPECT_GE(document.idleDisconnectOn, 0);
  EXPECT_LE(document.idleDisconnectOn, 1);
  // A second call on the fixed document finds nothing more to change.
  EXPECT_TRUE(SettleInvalidSettings(document).empty());
}

}  // namespace
