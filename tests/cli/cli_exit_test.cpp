// SPDX-License-Identifier: MIT
// quorvel-cli's exit status tells the truth: an ERROR answer in the middle of a write, a
// value the registry would not take and a reset nobody acknowledged all end in 1, with
// the command and the field named; `port` and `speed` run at the same time both keep
// their change.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "link/comm_link.h"
#include "settings/port_settings.h"
#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using quorvel_test::AdapterEnvironment;
using quorvel_test::kProgramKey;
using quorvel_test::ProgramResult;
using quorvel_test::StoredDword;

ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_CLI);
  return quorvel_test::RunProgram(args);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct RefusedCase {
  const char* name;
  std::string refusedKey;  // the simulated adapter answers this command with ERROR
  std::vector<std::string> args;
  std::string named;  // stderr names the command and the field so
  int stores = 1;     // ATW: a settings write goes on to the end
};

class ErrorAnswerTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ErrorAnswerTest, ExitsOneNamingTheFieldAfterTheWholeSequence) {
  const RefusedCase& c = GetParam();
  sim::Options options;
  options.errorCommands = {c.refusedKey};
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunCli(c.args);

  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out, "");  // no record is claimed as written
  EXPECT_TRUE(Has(result.err, "quorvel-cli: the adapter answered ERROR to " + c.named))
      << result.err;
  // The write went on after the refusal, as the dialog's and the page's do.
  EXPECT_EQ(env.Adapter().StoreCount(), c.stores);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorAnswerTest,
    ::testing::Values(RefusedCase{"DataCommThresholds",
                                  "AT$MLTHP",
                                  {"datacomm", "set", "callBump=1"},
                                  "AT$MLTHP=050050 (datacomm openThreshold[2], closeThreshold[2])"},
                      RefusedCase{"DataCommSecondChannel",
                                  "AT$HFML",
                                  {"datacomm", "set", "secondChannelOff=1"},
                                  "AT$HFML=1 (datacomm secondChannelOff)"},
                      RefusedCase{"PhoneForwardWait",
                                  "AT#ICFNA",
                                  {"phone", "set", "1", "forwardWait=7"},
                                  "AT#ICFNA=7 (phone 1 forwardWait)"},
                      RefusedCase{"PhoneListEntry",
                                  "AT%SB4",
                                  {"phone", "set", "2", "selectiveNumbers[4]=0312"},
                                  "AT%SB4=0312 (phone 2 selectiveNumbers[4])"},
                      RefusedCase{"ClockDate", "AT$DATE", {"clock"}, "AT$DATE=", 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CliExitTest, ASetThatWentThroughPrintsTheResultingRecord) {
  AdapterEnvironment env(sim::Options{});
  ASSERT_TRUE(env.Started());

  const ProgramResult phone = RunCli({"phone", "set", "2", "forwardWait=9", "speedDial[1]=0512"});
  EXPECT_EQ(phone.exitCode, 0) << phone.err;
  EXPECT_TRUE(Has(phone.out, "\nforwardWait=9\n")) << phone.out;
  EXPECT_TRUE(Has(phone.out, "\nspeedDial.1=0512\n")) << phone.out;
  EXPECT_TRUE(phone.out.starts_with("pcmLaw=")) << phone.out;

  const ProgramResult dataComm = RunCli({"--json", "datacomm", "set", "callBump=1"});
  EXPECT_EQ(dataComm.exitCode, 0) << dataComm.err;
  EXPECT_TRUE(Has(dataComm.out, "\"callBump\":1,")) << dataComm.out;
}

struct UnstorableCase {
  const char* name;
  std::vector<std::string> args;
  const char* said;
};

class UnwritableRegistryTest : public ::testing::TestWithParam<UnstorableCase> {};

TEST_P(UnwritableRegistryTest, ExitsOne) {
  testsupport::IsolatedFolders folders;
  // A folder below a plain file cannot be made, not even by root.
  testsupport::WriteText(folders.Root() / "plain", "x");
  testsupport::ScopedEnv registry("QUORVEL_REGISTRY_DIR",
                                  (folders.Root() / "plain" / "reg").string());

  const ProgramResult result = RunCli(GetParam().args);

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  // After the store's own line about the hive it could not write.
  EXPECT_TRUE(result.err.ends_with(std::string("quorvel-cli: ") + GetParam().said + "\n"))
      << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableRegistryTest,
    ::testing::Values(
        UnstorableCase{"Port", {"port", "3"}, "the port could not be stored in the registry"},
        UnstorableCase{
            "Speed", {"speed", "230K"}, "the speed could not be stored in the registry"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CliExitTest, ResetWithoutAnOkWithin1500MsExitsOne) {
  sim::Options options;
  options.silentCommands = {"AT$RESET"};
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());
  // The erase's own bytes: without the history's read-out before it.
  testsupport::ScopedEnv history("QUORVEL_HISTORY", "off");

  const auto start = std::chrono::steady_clock::now();
  const ProgramResult result = RunCli({"reset", "--yes"});
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "quorvel-cli: the adapter did not answer the erase command within 1500 ms\n");
  EXPECT_GE(took, 1500ms);
  // The bytes are those of the menu's reset.
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "\rAT*MRNIX\r\nAT$AODI\r\nAT$RESET\r");
}

// A port that cannot be opened is said as such, not waited out as a silent adapter.
TEST(CliExitTest, ResetOnAPortThatCannotBeOpenedSaysSo) {
  testsupport::IsolatedFolders folders;
  folders.LinkPort("COM3", folders.PortsDir() / "gone");  // a link to nothing
  ProgramState state;
  state.currentPort = 3;
  testing::internal::CaptureStdout();
  const int code = RunReset(state, {"--yes"}, CliOptions{.json = true, .named = {}});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "{\"reset\":false,\"error\":\"the port could not be opened\"}\n");
}

TEST(CliExitTest, SpeedTakesTheMenuNames) {
  testsupport::IsolatedFolders folders;
  const struct {
    const char* name;
    std::int32_t speed;
  } names[] = {{"56K", 57600}, {"112K", 115200}, {"230K", 230400}};
  for (const auto& [name, speed] : names) {
    const ProgramResult result = RunCli({"speed", name});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(StoredDword(kProgramKey, kPortSpeedValue), speed) << name;
  }
}

// Each run used to store the port and the speed it had loaded: a `port` beside a `speed`
// could put the old speed back.
TEST(CliExitTest, PortAndSpeedAtTheSameTimeBothKeepTheirChange) {
  testsupport::IsolatedFolders folders;
  constexpr std::int32_t kSpeeds[] = {57600, 115200, 230400};
  for (int round = 0; round < 60; ++round) {
    const std::int32_t port = 1 + round % 4;
    const std::int32_t speed = kSpeeds[round % 3];
    ProgramResult portRun;
    ProgramResult speedRun;
    std::thread portThread([&] { portRun = RunCli({"port", std::to_string(port)}); });
    std::thread speedThread([&] { speedRun = RunCli({"speed", std::to_string(speed)}); });
    portThread.join();
    speedThread.join();
    ASSERT_EQ(portRun.exitCode, 0) << portRun.err;
    ASSERT_EQ(speedRun.exitCode, 0) << speedRun.err;
    ASSERT_EQ(StoredDword(kProgramKey, kComNumValue), port) << "round " << round;
    ASSERT_EQ(StoredDword(kProgramKey, kPortSpeedValue), speed) << "round " << round;
  }
}

}  // namespace

namespace {

// The erase command refused: nothing was erased, and the exit says so.
TEST(CliExitTest, ResetAnsweredWithErrorExitsOne) {
  sim::Options options;
  options.errorCommands = {"AT$RESET"};
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunCli({"reset", "--yes"});

  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(env.Adapter().ResetCount(), 0);
}

// The AODI question's ERROR arrives as "\r\nERRO" and then "R\r\n": the word is still
// found across the two pieces, so an ML-PPP adapter is not taken for an AODI one.
// A missed answer times out and keeps the flag as it was, so the program's own start
// runs once more here from a flag of 1: only the ERROR, read, brings it to 0.
TEST(CliExitTest, ErrorSplitAcrossTwoPiecesMarksTheAdapterMlppp) {
  sim::Options options;
  options.aodiModel = false;
  options.splitReplies = 6;
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunCli({"detect"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Has(result.out, "\naodi=0\n")) << result.out;
  EXPECT_TRUE(Has(env.Adapter().RawBytes("COM1"), "AT$AODI\r")) << env.Adapter().RawBytes("COM1");

  ProgramState state;
  state.aodiCapable = 1;
  EXPECT_EQ(StartAsProgram(state, NamedPort{}), kExitOk);
  EXPECT_EQ(state.aodiCapable, 0);
}

// Every command given --json prints one JSON object, on success and on failure.
struct JsonCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> errorCommands;  // the simulated adapter answers these with ERROR
  int exitCode;
  const char* key;  // present in the object
};

class JsonEverywhereTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonEverywhereTest, PrintsOneObject) {
  sim::Options options;
  options.errorCommands = {GetParam().errorCommands.begin(), GetParam().errorCommands.end()};
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());
  std::vector<std::string> args{"--json"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ProgramResult result = RunCli(args);
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
  nlohmann::json document;
  ASSERT_NO_THROW(document = nlohmann::json::parse(result.out)) << result.out;
  ASSERT_TRUE(document.is_object()) << result.out;
  EXPECT_TRUE(document.contains(GetParam().key)) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, JsonEverywhereTest,
    ::testing::Values(
        JsonCase{"Reset", {"reset", "--yes"}, {}, 0, "reset"},
        JsonCase{"ResetRefused", {"reset", "--yes"}, {"AT$RESET"}, 1, "error"},
        JsonCase{"PortsSet", {"ports", "set", "TELNET", "/dev/null"}, {}, 0, "device"},
        JsonCase{"PortsSetRefused", {"ports", "set", "TELNET", "/"}, {}, 2, "error"},
        JsonCase{"PortsUnset", {"ports", "unset", "TELNET"}, {}, 0, "removed"},
        JsonCase{"RestoreDryRun",
                 {"restore", QUORVEL_CLI_TEST_DATA "/backup-aodi-1.9.8.json", "--dry-run"},
                 {},
                 0,
                 "lines"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
