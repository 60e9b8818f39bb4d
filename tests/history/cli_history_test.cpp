// SPDX-License-Identifier: MIT
// The settings history of the command line against the simulated adapter: each write
// keeps exactly one entry before its first byte, `undo` puts the adapter back as it was
// (the read-outs compared whole), and `history` lists, shows, compares and restores.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/adapter_settings.h"
#include "backup/backup_document.h"
#include "cli/cli.h"
#include "history/history_store.h"
#include "platform/serial_port.h"
#include "platform/user_file.h"
#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using quorvel_test::AdapterEnvironment;
using quorvel_test::ProgramResult;

// Runs the built command-line program as a separate process, putting QUORVEL_CLI in front of the
// arguments as the program to start; the tests read its exitCode, out and err.
ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_CLI);
  return quorvel_test::RunProgram(args);
}

// At each open of a port: how many entries the history held, and how many commands had
// reached the adapter.
struct OpenSeen {
  // The history's entry count at the moment of an open.
  std::size_t entries;
  // How many commands the watched adapter had logged by the time of that open.
  std::size_t commands;
};
// Guards `seen`: RecordOpen appends under it, and the test clears and copies the vector under it.
std::mutex seenMutex;
std::vector<OpenSeen> seen;
// The adapter whose log RecordOpen counts; RecordOpen dereferences it unchecked, so it must be set
// before the open listener is installed.
sim::SimAdapter* watched = nullptr;

// Counts only the entries ListEntries can read; the notes about skipped files are dropped, so a
// skipped file does not count.
std::size_t EntryCount() {
  std::vector<std::string> notes;
  return ListEntries(HistoryFolder(), notes).size();
}

// Installed through SetOpenListener, it runs on every port open. Both counts are taken before the
// lock; only the push is under it.
void RecordOpen(const fs::path&) {
  const std::size_t entries = EntryCount();
  const std::size_t commands = watched->Commands().size();
  std::lock_guard lock(seenMutex);
  seen.push_back({entries, commands});
}

// The commands that only read or look for the adapter.
bool Reads(const std::string& command) {
  // The commands that may come before the first write; the first logged command outside this set
  // is taken as the first write.
  static const std::set<std::string> kReads{"AT$OUTCUR", "AT*MRNIX", "AT$AODI"};
  return kReads.contains(command);
}

// The state handed to every Run* call: an aodi-capable adapter on COM1 at 115200.
ProgramState StateOnCom1() {
  ProgramState state;
  state.currentPort = 1;
  state.currentSpeed = 115200;
  state.aodiCapable = 1;
  return state;
}

// A failed read is recorded as a test failure, but the partly filled document is still returned.
BackupDocument ReadAll(const ProgramState& state) {
  BackupDocument document;
  document.variant = DataCommVariant::Aodi;
  EXPECT_TRUE(ReadAdapterOnce(state, document));
  return document;
}

// A write path, the call that runs it (the file argument is used only by Restore), and the parts
// its entry must mark as held, in the order datacomm, phone port 1, phone port 2.
struct WriteCase {
  const char* name;
  std::function<int(ProgramState&, const std::string& file)> run;
  PartChoice parts;
};

// Each write changes a different set of parts; Restore and Reset change all three.
const WriteCase kWrites[] = {
    {"DatacommSet",
     [](ProgramState& state, const std::string&) {
       return RunDatacomm(state, {"set", "callBump=1", "billingInterval[1]=3600"}, {});
     },
     {true, false, false}},
    {"PhoneSet1",
     [](ProgramState& state, const std::string&) {
       return RunPhone(state, {"set", "1", "forwardNumber=0512345678", "callWaitingMode=2"}, {});
     },
     {false, true, false}},
    {"PhoneSet2",
     [](ProgramState& state, const std::string&) {
       return RunPhone(state, {"set", "2", "subNumber=7", "pcmLaw=1"}, {});
     },
     {false, false, true}},
    {"Restore",
     [](ProgramState& state, const std::string& file) { return RunRestore(state, {file}, {}); },
     {true, true, true}},
    {"Reset",
     [](ProgramState& state, const std::string&) { return RunReset(state, {"--yes"}, {}); },
     {true, true, true}},
};

class CliWritePathTest : public ::testing::TestWithParam<WriteCase> {
 protected:
  // Prepares the adapter with the history off, so that an entry seen later can only come from the
  // write under test.
  void SetUp() override {
    ASSERT_TRUE(env.Started());
    InstallStderrNotifier();
    // Away from the factory values (so that a reset changes them), without a history.
    testsupport::ScopedEnv off("QUORVEL_HISTORY", "off");
    // The variable set just above lasts only until SetUp returns, so the test body runs with the
    // history on again.
    ProgramState state = StateOnCom1();
    ASSERT_EQ(RunDatacomm(state, {"set", "idleDisconnect=2", "openThreshold[1]=70"}, {}), 0);
    ASSERT_EQ(RunPhone(state, {"set", "1", "forwardNumber=0311112222", "speedDialOn=1"}, {}), 0);
    ASSERT_EQ(RunPhone(state, {"set", "2", "subNumber=3"}, {}), 0);
    ASSERT_EQ(EntryCount(), 0u);
    // A settings file that differs in every part.
    BackupDocument wanted = ReadAll(state);
    // One changed field in each part, so that Restore writes all three.
    wanted.dataComm.callBump = 1;
    wanted.ports[0].forwardNumber = "0599998888";
    wanted.ports[1].subNumber = "9";
    // WriteUserFile returns an empty string on success.
    ASSERT_EQ(platform::WriteUserFile(File(), BackupText(wanted, "2026-12-14T00:00:00+09:00")), "");
  }

  std::string File() const { return (files.Path() / "wanted.json").string(); }

  testsupport::TempDir files;
  // Starts the simulated adapter with default options; SetUp stops at once if it did not start.
  AdapterEnvironment env{sim::Options{}};
};

TEST_P(CliWritePathTest, KeepsOneEntryBeforeItsFirstByteAndUndoPutsItBack) {
  ProgramState state = StateOnCom1();
  // `before` is the program's read-out; `adapterBefore` holds everything the simulated adapter
  // keeps, so the undo is checked beyond what a read-out covers.
  const BackupDocument before = ReadAll(state);
  const auto adapterBefore = env.Adapter().Settings();
  // Cleared after the read above, so Commands() holds only what the write sends.
  env.Adapter().ClearLog();
  {
    std::lock_guard lock(seenMutex);
    seen.clear();
  }
  watched = &env.Adapter();
  // From here on, each port open records the entry count and the command count; the listener is
  // removed before the undo, so the undo's opens are not recorded.
  platform::SetOpenListener(RecordOpen);
  testing::internal::CaptureStdout();
  const int code = GetParam().run(state, File());
  testing::internal::GetCapturedStdout();
  platform::SetOpenListener(nullptr);
  ASSERT_EQ(code, 0);

  // The open that carried the first write command already saw the entry; none before.
  const std::vector<std::string> commands = env.Adapter().Commands();
  std::size_t firstWrite = 0;
  while (firstWrite < commands.size() && Reads(commands[firstWrite])) ++firstWrite;
  ASSERT_LT(firstWrite, commands.size());
  std::vector<OpenSeen> opens;
  {
    std::lock_guard lock(seenMutex);
    opens = seen;
  }
  // Picks the last open at which no more than firstWrite commands had arrived, that is, the open
  // that carried the first write. With opens seeing 0, 2, 3 and 5 commands and firstWrite 3,
  // writeOpen is 2.
  std::size_t writeOpen = opens.size();
  for (std::size_t i = 0; i < opens.size(); ++i) {
    if (opens[i].commands <= firstWrite) writeOpen = i;
  }
  ASSERT_LT(writeOpen, opens.size());
  EXPECT_EQ(opens[writeOpen].entries, 1u) << commands[firstWrite];
  // Each later open also sees just one entry, so the write keeps no second one.
  for (std::size_t i = writeOpen; i < opens.size(); ++i) EXPECT_EQ(opens[i].entries, 1u);

  std::vector<std::string> notes;
  const std::vector<StoredEntry> entries = ListEntries(HistoryFolder(), notes);
  EXPECT_TRUE(notes.empty());
  ASSERT_EQ(entries.size(), 1u);
  const HistoryEntry& entry = entries[0].entry;
  EXPECT_EQ(entry.parts, GetParam().parts);
  EXPECT_EQ(entry.origin, "command line");
  EXPECT_EQ(entry.port, "COM1");
  // For a held part, the entry must keep the values from before the write; any difference from
  // `before` may only fall in a part it does not hold.
  for (const SettingDifference& d : Differences(before, entry.document)) {
    const bool held = entry.parts[static_cast<std::size_t>(PartPort(d.part))];
    EXPECT_FALSE(held) << d.part << " " << d.field << ": " << d.current << " kept as " << d.file;
  }
  // Checks that the write did change the read-out, so the undo check below is not trivially true.
  EXPECT_NE(BackupText(ReadAll(state), ""), BackupText(before, ""));

  testing::internal::CaptureStdout();
  EXPECT_EQ(RunUndo(state, {}, {}), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(BackupText(ReadAll(state), ""), BackupText(before, ""));
  EXPECT_TRUE(env.Adapter().Settings() == adapterBefore);  // every setting the adapter holds
  // The undo kept what it wrote over: it can be undone in turn.
  EXPECT_EQ(EntryCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, CliWritePathTest, ::testing::ValuesIn(kWrites),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class CliHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(env.Started()); }
  AdapterEnvironment env{sim::Options{}};
};

TEST_F(CliHistoryTest, ListShowDiffRestoreAndUndoOfTheUndo) {
  // Phone first, so that the datacomm write is the newest entry (number 1) and "phone set 2" is
  // number 2.
  ASSERT_EQ(RunCli({"phone", "set", "2", "subNumber=7"}).exitCode, 0);
  ASSERT_EQ(RunCli({"datacomm", "set", "callBump=1"}).exitCode, 0);

  const ProgramResult list = RunCli({"history"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("1  "), std::string::npos);
  EXPECT_NE(list.out.find("datacomm set (command line)  aodi  COM1  datacomm\n"), std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("phone set 2 (command line)  aodi  COM1  phone2\n"), std::string::npos)
      << list.out;
  EXPECT_LT(list.out.find("datacomm set"), list.out.find("phone set 2"));  // newest first

  const ProgramResult json = RunCli({"--json", "history"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const Json listed = Json::parse(json.out);
  // The JSON list keeps the same newest-first order, so index 1 is the phone entry.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1]["action"], "phone set 2");
  EXPECT_EQ(listed[1]["parts"], Json::array({"phone2"}));

  const ProgramResult show = RunCli({"history", "show", "2"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  HistoryEntry shown;
  // ParseEntry returns an empty list of problems when the shown text reads back as an entry; the
  // kept subNumber is the empty value from before the write.
  EXPECT_TRUE(ParseEntry(show.out, shown).empty()) << show.out;
  EXPECT_EQ(shown.document.ports[1].subNumber, "");

  const ProgramResult diff = RunCli({"history", "diff", "2"});
  ASSERT_EQ(diff.exitCode, 0) << diff.err;
  // Shows the change from the current value to the kept one: 7 back to empty, with its on-flag
  // going from 1 to 0.
  EXPECT_EQ(diff.out, "phone2 subNumber: 7 -> \nphone2 subNumberOn: 1 -> 0\n");

  const ProgramResult restore = RunCli({"history", "restore", "2"});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_EQ(RunCli({"phone", "show", "2"}).out.find("subNumber=7"), std::string::npos);

  // The restore kept what it wrote over: undo brings the 7 back.
  ASSERT_EQ(RunCli({"undo"}).exitCode, 0);
  EXPECT_NE(RunCli({"phone", "show", "2"}).out.find("subNumber=7\n"), std::string::npos);
}

// Usage mistakes exit with 2; an undo with an empty history exits with 1.
TEST_F(CliHistoryTest, UsageAndEmptyHistoryAreSaid) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* said;
  };
  const Case cases[] = {
      {{"history", "show", "1"}, 2, "quorvel-cli: history: no entry 1 (the history holds 0)\n"},
      {{"history", "show", "0"},
       2,
       "quorvel-cli: history: bad entry number '0' (1 is the newest)\n"},
      {{"history", "forget", "1"},
       2,
       "quorvel-cli: usage: history [show N | diff N | restore N]\n"},
      {{"undo", "now"}, 2, "quorvel-cli: this command takes no arguments\n"},
      {{"undo"},
       1,
       "quorvel-cli: nothing to undo: the history holds no settings of an aodi adapter on COM1\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0];
    EXPECT_EQ(result.err, c.said);
  }
}

// The one exchange the history adds: a single read-out before the erase.
TEST_F(CliHistoryTest, ResetReadsOnceBeforeTheErase) {
  // Runs on an empty history against a fresh adapter.
  const ProgramResult result = RunCli({"reset", "--yes"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The exact bytes on COM1: the detection commands, the single AT$OUTCUR read-out, and only then
  // AT$RESET.
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "\rAT*MRNIX\r\nAT$AODI\r\n\rAT$OUTCUR\r\nAT$RESET\r");
}

// A history folder that cannot be made: the write goes ahead and says so once.
TEST_F(CliHistoryTest, AWriteWhoseEntryCannotBeKeptStillWrites) {
  testsupport::TempDir other;
  // A plain file named quorvel stands where XDG_STATE_HOME's quorvel folder would be, so the
  // history folder cannot be made below it.
  testsupport::WriteText(other.Path() / "quorvel", "a file where the folder should be");
  testsupport::ScopedEnv state("XDG_STATE_HOME", other.Path().string());

  const ProgramResult result = RunCli({"datacomm", "set", "callBump=1"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("the settings before this write were not kept in the history"),
            std::string::npos)
      << result.err;
  // With the check above, the equal first and last match means that "not kept" appears exactly
  // once.
  EXPECT_EQ(result.err.find("not kept"), result.err.rfind("not kept"));
  EXPECT_NE(RunCli({"datacomm", "show"}).out.find("callBump=1\n"), std::string::npos);
}

}  // namespace
