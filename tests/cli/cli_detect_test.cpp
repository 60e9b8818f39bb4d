// SPDX-License-Identifier: MIT
// quorvel-cli detect, port, speed, reset and its usage errors, run as a program against
// the simulated adapter and a private registry.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "settings/port_settings.h"
#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using quorvel_test::AdapterEnvironment;
using quorvel_test::kProgramKey;
using quorvel_test::PortAndSpeed;
using quorvel_test::ProgramResult;
using quorvel_test::StoredDword;

const std::string kNotFound = "MODEM이 꺼있거나 찾을수가 없습니다.\n";

// Puts the built program's path in front of the arguments as argv[0], so each case lists only what
// a user would type after the program name.
ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_CLI);
  return quorvel_test::RunProgram(args);
}

// Builds simulator options with the adapter on a single named port, answering only at the listed
// speeds; the detection tests place it where the scan order makes the probe count predictable.
sim::Options AdapterOn(std::string port, std::set<std::uint32_t> speeds) {
  sim::Options options;
  options.adapterPort = std::move(port);
  options.speeds = std::move(speeds);
  return options;
}

// Each reads one value under the program's key and gives nullopt when it was never written; that
// is how the tests tell "stored" from "shown".
std::optional<std::int32_t> StoredPort() { return StoredDword(kProgramKey, kComNumValue); }
std::optional<std::int32_t> StoredSpeed() { return StoredDword(kProgramKey, kPortSpeedValue); }

// One row of the usage table: the expected exit code and a substring that the chosen output stream
// must contain.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* errorHas;  // in stderr (stdout for --help)
};

// Each row runs as its own case, named by the row's name field.
class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Refused before anything reaches a port or the registry.
TEST_P(CliUsageTest, RefusedBeforeTouchingTheAdapter) {
  // Every row gets a live adapter on COM1 and an empty registry, so a command that wrongly went
  // ahead would leave log bytes or a stored port behind.
  const UsageCase& c = GetParam();
  AdapterEnvironment env(AdapterOn("COM1", {115200}));
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunCli(c.args);

  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  // Only the help rows expect exit 0, so the exit code alone picks which stream is searched.
  const std::string& shown = c.exitCode == 0 ? result.out : result.err;
  EXPECT_NE(shown.find(c.errorHas), std::string::npos) << shown;
  // An empty adapter log means not one byte reached any port, not even a detection probe.
  EXPECT_TRUE(env.Adapter().Log().empty());
  EXPECT_EQ(StoredPort(), std::nullopt);
}

// Usage errors exit 2 and help exits 0. The rows include a refused "57K" beside the accepted
// "56K", a speed too large for the number type, two spellings of one field, and a help block
// checked across its wrapped lines, including the indentation.
INSTANTIATE_TEST_SUITE_P(
    Table, CliUsageTest,
    ::testing::Values(
        UsageCase{"Help", {"--help"}, 0, "reset --yes"},
        UsageCase{"BothFormsNameOneField",
                  {"datacomm", "set", "openThreshold.0=60", "openThreshold[0]=70"},
                  2,
                  "given twice"},
        UsageCase{"DottedFieldOutOfRange",
                  {"datacomm", "set", "openThreshold.1=101"},
                  2,
                  "openThreshold"},
        UsageCase{"HelpAfterCommand", {"detect", "--help"}, 0, "usage:"},
        UsageCase{"NoCommand", {}, 2, "usage:"}, UsageCase{"JsonAlone", {"--json"}, 2, "usage:"},
        UsageCase{"UnknownCommand", {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        UsageCase{"UnknownOption", {"--verbose", "detect"}, 2, "unknown option '--verbose'"},
        UsageCase{"DetectWithArgument", {"detect", "now"}, 2, "no arguments"},
        UsageCase{"ResetWithoutYes", {"reset"}, 2, "reset --yes"},
        UsageCase{"ResetWithOtherWord", {"reset", "--force"}, 2, "reset --yes"},
        UsageCase{"ResetYesTwice", {"reset", "--yes", "--yes"}, 2, "reset --yes"},
        UsageCase{"PortMissing", {"port"}, 2, "port takes one value"},
        UsageCase{"PortFive", {"port", "5"}, 2, "bad port '5'"},
        UsageCase{"PortZero", {"port", "0"}, 2, "bad port '0'"},
        UsageCase{"PortNotANumber", {"port", "3x"}, 2, "bad port '3x'"},
        UsageCase{"PortTwoValues", {"port", "1", "2"}, 2, "port takes one value"},
        UsageCase{"SpeedNotOffered", {"speed", "9600"}, 2, "bad speed '9600'"},
        UsageCase{"SpeedNotAMenuLabel",
                  {"speed", "57K"},
                  2,
                  "bad speed '57K' (one of 57600 115200 230400 56K 112K 230K)"},
        UsageCase{"PhoneFieldTwice",
                  {"phone", "set", "1", "forwardWait=1", "forwardWait=2"},
                  2,
                  "phone: field 'forwardWait' given twice"},
        UsageCase{"DatacommFieldTwice",
                  {"datacomm", "set", "callBump=1", "callBump=0"},
                  2,
                  "field 'callBump' given twice"},
        UsageCase{
            "DatacommUnknownFieldListsTheNames",
            {"datacomm", "set", "callbump=1"},
            2,
            "unknown data-communication field 'callbump' (fields: callBump, secondChannelOff,"},
        UsageCase{"PhoneShowWithAField", {"phone", "show", "1", "x=1"}, 2, "usage: phone"},
        UsageCase{"PhoneUnknownField",
                  {"phone", "set", "1", "forwardwait=1"},
                  2,
                  "unknown field 'forwardwait' (fields: pcmLaw, forwardNumber, forwardWait,"},
        UsageCase{"BackupWithoutFile", {"backup"}, 2, "usage: backup FILE"},
        UsageCase{"BackupIntoMissingFolder",
                  {"backup", "/nonexistent-quorvel/a.json"},
                  2,
                  "the folder /nonexistent-quorvel does not exist"},
        UsageCase{"RestoreWithoutFile",
                  {"restore", "--dry-run"},
                  2,
                  "usage: restore FILE [--dry-run | --diff]"},
        UsageCase{"RestoreMissingFile",
                  {"restore", "/nonexistent-quorvel/a.json"},
                  2,
                  "cannot read /nonexistent-quorvel/a.json: No such file or directory"},
        UsageCase{"HelpListsEveryCommand",
                  {"--help"},
                  0,
                  "                              nothing). --log appends every byte received to\n"
                  "                              FILE, a regular or new file. --raw passes every\n"
                  "                              byte unchanged both ways.\n"
                  "  flash FILE [--send TEXT] [--wait SECONDS]\n"},
        UsageCase{"SpeedOverflow", {"speed", "99999999999"}, 2, "bad speed"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Port and speed are separate values: setting one writes only that value and never probes the
// adapter.
TEST(CliTest, PortAndSpeedAreStoredAtOnceWithoutProbing) {
  AdapterEnvironment env(AdapterOn("COM1", {115200}));
  ASSERT_TRUE(env.Started());

  ProgramResult result = RunCli({"port", "3"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // No speed is stored yet, and 115200 is still printed as the speed in effect.
  EXPECT_EQ(result.out, "port=3\nspeed=115200\n");
  EXPECT_EQ(StoredPort(), 3);
  EXPECT_EQ(StoredSpeed(), std::nullopt);  // only the value asked for is stored

  result = RunCli({"speed", "230400"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "port=3\nspeed=230400\n");

  // "--json" may come before the command. The speed run has already stored 230400, so the port run
  // prints that speed rather than 115200.
  result = RunCli({"--json", "port", "4"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "{\"port\":4,\"speed\":230400}\n");
  EXPECT_EQ(StoredPort(), 4);
  EXPECT_EQ(StoredSpeed(), 230400);

  EXPECT_TRUE(env.Adapter().Log().empty());
}

// With nothing remembered, the scan starts at COM1 and stops at COM2, which answers at 115200.
// Both values found are then written to the registry.
TEST(CliTest, DetectPrintsWhatItFoundAndStoresIt) {
  AdapterEnvironment env(AdapterOn("COM2", {115200}));
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunCli({"detect"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "port=2\nspeed=115200\naodi=1\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(StoredPort(), 2);
  EXPECT_EQ(StoredSpeed(), 115200);
  EXPECT_EQ(env.Probes(), (std::vector<PortAndSpeed>{{"COM1", 115200}, {"COM2", 115200}}));
}

// The remembered pair is tried first, and here it answers, so the whole scan is one probe. With
// aodiModel off, the adapter reports aodi 0.
TEST(CliTest, DetectStartsWithTheRememberedPortAndSpeed) {
  sim::Options options = AdapterOn("COM1", {57600});
  options.aodiModel = false;
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());
  quorvel_test::RememberPortSettings(1, 57600);

  const ProgramResult result = RunCli({"detect", "--json"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "{\"port\":1,\"speed\":57600,\"aodi\":0}\n");
  EXPECT_EQ(env.Probes(), (std::vector<PortAndSpeed>{{"COM1", 57600}}));
}

TEST(CliTest, SlowDetectWithoutAnAdapterWarnsAndStoresPortZero) {  // 2 s + 8 x 1.5 s
  AdapterEnvironment env(AdapterOn("COM1", {57600}));
  ASSERT_TRUE(env.Started());
  // Remembers COM3, while the adapter sits on COM1 and answers only at 57600.
  quorvel_test::RememberPortSettings(3, 57600);

  const ProgramResult result = RunCli({"detect"});

  // Nothing answers, so the exit is 1 and stdout stays empty.
  EXPECT_EQ(result.exitCode, 1);
  // Then one line per port, in the order tried, each with the speeds that stayed silent.
  const std::string ports = env.Adapter().PortsDir().string();
  // Builds one report line for a port: its link in the ports folder, the device the link points
  // to, and the speeds it was tried at.
  const auto silent = [&](const char* port, const char* speeds) {
    return "  " + std::string(port) + " (" + ports + "/" + port + " -> " +
           env.Adapter().SlavePath(port).string() + "): no answer at " + speeds + " bit/s\n";
  };
  // Nine probes in all. The remembered COM3 is tried at 57600, 115200 and 230400 (3 probes). COM1,
  // COM2 and COM4 are then each tried at 115200 and 230400 only (6 probes). COM1 is never tried at
  // 57600, the one speed its adapter answers at, so it stays unfound.
  EXPECT_EQ(result.err, kNotFound + silent("COM3", "57600, 115200 and 230400") +
                            silent("COM1", "115200 and 230400") +
                            silent("COM2", "115200 and 230400") +
                            silent("COM4", "115200 and 230400"));
  EXPECT_EQ(result.out, "");
  // Stored at once, so that the next start scans without the remembered try.
  EXPECT_EQ(StoredPort(), 0);
  // Port 0 is stored with speed 115200, not the remembered 57600.
  EXPECT_EQ(StoredSpeed(), 115200);
  EXPECT_EQ(env.Probes().size(), 9u);
}

// A hive the store cannot use is told in one line on stderr, and the command goes on:
// no abort (a folder in a hive's place once ended every command with an uncaught
// exception).
TEST(CliTest, ProblemHivesAreToldInOneLine) {
  // Each case puts something unusable where one hive file belongs. "folder" chooses a directory
  // over a file of bytes.
  const struct {
    const char* what;
    const char* file;
    bool folder;  // else binary garbage
    const char* told;
  } cases[] = {
      {"folder in place of the persistent hive", "persistent.reg", true,
       " cannot be read: Is a directory\n"},
      {"folder in place of the volatile hive", "volatile.reg", true,
       " cannot be read: Is a directory\n"},
      {"garbage in the volatile hive", "volatile.reg", false,
       " is not a registry file; its keys read as missing, and the next change sets it aside as "
       "volatile.reg.corrupt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh environment per case keeps a broken hive from one case out of the next.
    AdapterEnvironment env(AdapterOn("COM1", {115200}));
    ASSERT_TRUE(env.Started());
    const auto hive = env.RegistryDir() / c.file;
    if (c.folder) {
      std::filesystem::create_directories(hive);
    } else {
      // Writes eight fixed bytes with the explicit length, so the embedded zero bytes are kept
      // rather than cutting the string short.
      testsupport::WriteText(hive, std::string("\x7f"
                                               "ELF\x02\x01\0\0",
                                               8));
    }

    const ProgramResult result = RunCli({"port", "3"});

    // A hive that cannot be read cannot take the port either, and the exit status says so.
    const std::string told = "quorvel-cli: registry hive " + hive.string() + c.told;
    // An unreadable hive (a folder) fails the store, giving exit 1 and no record printed. A
    // garbage hive reads as empty, so the port is still written and the run exits 0.
    EXPECT_EQ(result.exitCode, c.folder ? 1 : 0) << result.err;
    EXPECT_EQ(result.out, c.folder ? "" : "port=3\nspeed=115200\n");
    EXPECT_EQ(result.err, c.folder
                              ? told + "quorvel-cli: the port could not be stored in the registry\n"
                              : told);
    // Checks the stored value directly, not just the printed line.
    EXPECT_EQ(StoredPort(), c.folder ? std::nullopt : std::optional<std::int32_t>(3));
  }
}

// Another process holds the registry's lock for a minute: start-up waits for it only
// within its bound, then goes on as without stored values, finds the adapter and says
// once that nothing could be stored.
TEST(CliTest, SlowDetectGoesOnWhileTheRegistryStaysLocked) {  // 2 x 3 s
  AdapterEnvironment env(AdapterOn("COM2", {115200}));
  ASSERT_TRUE(env.Started());
  // The lock file sits beside the volatile hive, and the holder keeps it locked until the test
  // returns.
  const auto lock = env.RegistryDir() / "volatile.reg.lock";
  testsupport::LockHolder holder(lock);
  ASSERT_TRUE(holder.Holding());

  const auto start = std::chrono::steady_clock::now();
  // The run is timed to prove the lock wait is bounded rather than the full minute.
  const ProgramResult result = RunCli({"detect"});
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "port=2\nspeed=115200\naodi=1\n");
  // The lock is reported once, with the hive and the lock path, even though both the read at start
  // and the write after detection meet it.
  EXPECT_EQ(result.err, "quorvel-cli: registry hive " +
                            (env.RegistryDir() / "volatile.reg").string() +
                            " stayed locked by another process (" + lock.string() +
                            ") for 3 s; nothing was changed\n");
  // Leaves room for two bounded lock waits, plus 3 s for the two probes and process start.
  EXPECT_LT(took, 2 * platform::kHiveLockWait + 3s);
  // The scan order is the one used with nothing remembered, showing that the locked registry was
  // treated as empty.
  EXPECT_EQ(env.Probes(), (std::vector<PortAndSpeed>{{"COM1", 115200}, {"COM2", 115200}}));
}

TEST(CliTest, ResetYesDetectsThenSendsTheEraseCommand) {
  AdapterEnvironment env(AdapterOn("COM1", {115200}));
  ASSERT_TRUE(env.Started());
  // The erase's own bytes: without the history's read-out before it.
  testsupport::ScopedEnv history("QUORVEL_HISTORY", "off");

  const ProgramResult result = RunCli({"reset", "--yes"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // The simulator records the erase on its own schedule, so the count may still be 0 when the
  // program exits. The test polls in 10 ms steps for up to 2 s.
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (env.Adapter().ResetCount() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(env.Adapter().ResetCount(), 1);
  // Exactly three commands reach COM1: the detection probe, the AODI question, and the erase.
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "\rAT*MRNIX\r\nAT$AODI\r\nAT$RESET\r");
}

}  // namespace
