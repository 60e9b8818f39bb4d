// SPDX-License-Identifier: MIT
// libtirnash as a caller sees it: loaded with dlopen by a small C program
// (tirnash_client.c), its effects read back from the registry hives and the simulated
// adapter's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry_hive.h"
#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/foreign_hives.h"
#include "tests/support/test_support.h"

namespace {

using quorvel_test::AdapterEnvironment;
using quorvel_test::PortAndSpeed;
using quorvel_test::ProgramResult;
using quorvel_test::RunProgram;

// The same key, written two ways. The client's OpenReg takes the path below HKEY_LOCAL_MACHINE.
// RegistryStore lookups take the full path including the root name.
constexpr const char* kTestKey = "SOFTWARE\\TirnashTest";
constexpr const char* kTestKeyFull = "HKEY_LOCAL_MACHINE\\SOFTWARE\\TirnashTest";

// The client expects its program path and the library path before the steps, so the command line
// becomes "tirnash_client LIBRARY step...".
ProgramResult RunClient(std::vector<std::string> steps) {
  steps.insert(steps.begin(), {TIRNASH_CLIENT, TIRNASH_LIBRARY});
  return RunProgram(steps);
}

// std::getline drops each '\n', so "A=1\nB=1\n" gives exactly two lines, with no empty third one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets only the simulated adapter's port and speeds, leaving every other option at its default.
// The registry tests pass an empty port and no speeds.
sim::Options AdapterOn(std::string port, std::set<std::uint32_t> speeds) {
  sim::Options options;
  options.adapterPort = std::move(port);
  options.speeds = std::move(speeds);
  return options;
}

// A missing folder counts as nothing written. Lock files such as "volatile.reg.lock" have the
// extension ".lock", so only hive files themselves count.
bool AnyHiveWritten(const std::filesystem::path& registryDir) {
  if (!std::filesystem::exists(registryDir)) return false;
  for (const auto& entry : std::filesystem::directory_iterator(registryDir)) {
    if (entry.path().extension() == ".reg") return true;
  }
  return false;
}

// Returns nothing both when the value is absent and when it has a type other than Binary. A
// comparison with std::nullopt therefore covers both cases.
std::optional<std::vector<std::uint8_t>> StoredBinary(const std::string& name) {
  const auto value = platform::RegistryStore::GetValue(kTestKeyFull, name);
  if (!value || value->type != platform::RegistryValue::Type::Binary) return std::nullopt;
  return value->data;
}

// nm prints "address type name" per line; the >> chain skips any line with fewer than three
// fields. The set must equal the four names exactly, so any extra export also fails.
TEST(TirnashLibrary, ExportsExactlyTheFourFunctionsUnderItsSoname) {
  const ProgramResult symbols = RunProgram({"nm", "-D", "--defined-only", TIRNASH_LIBRARY_FILE});
  ASSERT_EQ(symbols.exitCode, 0) << symbols.err;
  std::set<std::string> names;
  for (const std::string& line : Lines(symbols.out)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"CloseReg", "OpenReg", "Tirnashport", "WriteBinReg"}));

  // Any occurrence of "Qt" in the dynamic section fails the test, including a needed library whose
  // name contains it.
  const ProgramResult dynamic = RunProgram({"readelf", "-d", TIRNASH_LIBRARY_FILE});
  ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err;
  EXPECT_NE(dynamic.out.find("Library soname: [libtirnash.so.1]"), std::string::npos);
  EXPECT_EQ(dynamic.out.find("Qt"), std::string::npos) << dynamic.out;
}

// One binary value per row: what WriteBinReg gets and what the hive must then hold.
struct WriteCase {
  const char* name;
  const char* text;
  // The count is kept as text, the way it reaches the client's command line. The client parses it
  // with strtoul in base 10.
  const char* count;
  // A row with a value must match byte for byte. A row without one passes only when no Binary
  // value of that name exists.
  std::optional<std::vector<std::uint8_t>> stored;  // nothing: no value written
};

// "largest" asks for 500 bytes from "7F" and gets 0x7f followed by 499 zeros. "tooMany" (501) and
// "huge" (4294967295) store nothing, yet their calls still print WriteBinReg=1.
const WriteCase kWriteCases[] = {
    {"threeBytes", "0A 1B FF", "3", std::vector<std::uint8_t>{0x0a, 0x1b, 0xff}},
    {"empty", "", "0", std::vector<std::uint8_t>{}},
    {"threeDigitItem", "1FF 02", "2", std::vector<std::uint8_t>{0xff, 0x02}},
    {"notHex", "0A zz 0C", "3", std::vector<std::uint8_t>{0x0a, 0x00, 0x0c}},
    {"shortText", "0A", "3", std::vector<std::uint8_t>{0x0a, 0x00, 0x00}},
    {"largest", "7F", "500",
     [] {
       std::vector<std::uint8_t> bytes(500, 0);
       bytes[0] = 0x7f;
       return bytes;
     }()},
    {"tooMany", "01 02", "501", std::nullopt},
    {"huge", "01 02", "4294967295", std::nullopt},
};

// The key does not exist beforehand, so OpenReg creates it, and the test expects it to be created
// in the volatile hive.
TEST(TirnashLibrary, WriteBinRegStoresParsedBytesUnderANewVolatileKey) {
  AdapterEnvironment env(AdapterOn("", {}));
  ASSERT_TRUE(env.Started());
  std::vector<std::string> steps{"open", kTestKey};
  for (const WriteCase& c : kWriteCases)
    steps.insert(steps.end(), {"write", c.name, c.text, c.count});
  // Two extra writes: a null text stored under "nullText" must read as two zero bytes, and a null
  // name is checked only for its return value.
  steps.insert(steps.end(), {"write-null-text", "nullText", "2", "write-null-name", "2", "close"});

  const ProgramResult result = RunClient(steps);

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");  // the library prints nothing
  std::vector<std::string> expected{"OpenReg=1"};
  // One WriteBinReg=1 per table row plus the two null steps. Every write returns 1, including the
  // rows that store nothing.
  expected.insert(expected.end(), std::size(kWriteCases) + 2, "WriteBinReg=1");
  expected.push_back("CloseReg=1");
  EXPECT_EQ(Lines(result.out), expected);

  EXPECT_EQ(platform::RegistryStore::FindKey(kTestKeyFull), platform::HiveKind::Volatile);
  for (const WriteCase& c : kWriteCases) EXPECT_EQ(StoredBinary(c.name), c.stored) << c.name;
  EXPECT_EQ(StoredBinary("nullText"), (std::vector<std::uint8_t>{0x00, 0x00}));
}

TEST(TirnashLibrary, ExistingPersistentKeyKeepsItsKind) {
  AdapterEnvironment env(AdapterOn("", {}));
  ASSERT_TRUE(env.Started());
  // The key is made persistent before the client runs. Opening it and writing to it must not move
  // it to the volatile hive.
  ASSERT_EQ(platform::RegistryStore::CreateKey(kTestKeyFull, platform::HiveKind::Persistent),
            platform::HiveKind::Persistent);

  const ProgramResult result = RunClient({"open", kTestKey, "write", "v", "42", "1", "close"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(platform::RegistryStore::FindKey(kTestKeyFull), platform::HiveKind::Persistent);
  // "42" is parsed as hex, so the stored byte is 0x42 rather than decimal 42.
  EXPECT_EQ(StoredBinary("v"), (std::vector<std::uint8_t>{0x42}));
}

// Hives with lines the store does not read, in either hive file, holding the key the
// caller opens: the value goes into that key's own hive, next to its other values, and
// every other byte of the file stays as it was.
struct ForeignCase {
  testsupport::ForeignHive hive;
  bool persistent;
};

// Every foreign hive in both kinds, persistent rows first, so there are twice as many rows as
// ForeignHives() returns.
std::vector<ForeignCase> ForeignCases() {
  std::vector<ForeignCase> cases;
  for (bool persistent : {true, false}) {
    for (const auto& hive : testsupport::ForeignHives()) cases.push_back({hive, persistent});
  }
  return cases;
}

std::string ForeignCaseName(const ::testing::TestParamInfo<ForeignCase>& row) {
  return row.param.hive.name + (row.param.persistent ? "Persistent" : "Volatile");
}

class TirnashForeignHiveTest : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(TirnashForeignHiveTest, WritesIntoTheKeysOwnHiveAndKeepsEveryOtherByte) {
  const ForeignCase& c = GetParam();
  AdapterEnvironment env(AdapterOn("", {}));
  ASSERT_TRUE(env.Started());
  // own is the hive file matching the row's kind; other is the one the key must not spread into.
  const auto own = env.RegistryDir() / (c.persistent ? "persistent.reg" : "volatile.reg");
  const auto other = env.RegistryDir() / (c.persistent ? "volatile.reg" : "persistent.reg");
  // Written before the client starts, so the key already exists in own when OpenReg runs.
  testsupport::WriteText(own, FileBytes(c.hive, c.hive.text));

  const ProgramResult result =
      RunClient({"open", testsupport::kForeignSetupKey, "write", "Id", "0A 1B FF", "3", "close"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The new value follows the key's last value, "Old", line end and all.
  const std::size_t oldAt = c.hive.text.find("\"Old\"=hex:01");
  // Takes "Old"=hex:01 through its '\n' inclusive; the +1 keeps the newline. For
  // "\"Old\"=hex:01\n", old is those 13 characters.
  const std::string old = c.hive.text.substr(oldAt, c.hive.text.find('\n', oldAt) + 1 - oldAt);
  // The expected file is the original with one line inserted after old, using the hive's own
  // newline. The bytes are written in lowercase even though the input text was "0A 1B FF".
  const std::string written =
      testsupport::Replaced(c.hive.text, old, old + "\"Id\"=hex:0a,1b,ff" + c.hive.newline);
  EXPECT_EQ(testsupport::ReadText(own), FileBytes(c.hive, written));
  // The other hive file must not even be created.
  EXPECT_FALSE(std::filesystem::exists(other)) << "no second copy of the key in the other hive";
  const auto stored = platform::RegistryStore::GetValue(
      std::string("HKEY_LOCAL_MACHINE\\") + testsupport::kForeignSetupKey, "Id");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->data, (std::vector<std::uint8_t>{0x0a, 0x1b, 0xff}));
}

INSTANTIATE_TEST_SUITE_P(Hives, TirnashForeignHiveTest, ::testing::ValuesIn(ForeignCases()),
                         ForeignCaseName);

// A folder in place of a hive: every call still returns 1, nothing is printed, nothing
// aborts; no key appears in the other hive.
TEST(TirnashLibrary, FolderInPlaceOfAHiveIsQuiet) {
  // Each round builds its own environment, so the folder made for one hive is absent in the other
  // round.
  for (const char* broken : {"persistent.reg", "volatile.reg"}) {
    SCOPED_TRACE(broken);
    AdapterEnvironment env(AdapterOn("", {}));
    ASSERT_TRUE(env.Started());
    // A directory where the hive file should be makes that hive unreadable for every call that
    // follows.
    std::filesystem::create_directories(env.RegistryDir() / broken);

    const ProgramResult result = RunClient({"open", kTestKey, "write", "v", "01", "1", "close"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{"OpenReg=1", "WriteBinReg=1", "CloseReg=1"}));
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(std::filesystem::is_directory(env.RegistryDir() / broken));
    // With either hive unreadable, the key is found in neither hive.
    EXPECT_EQ(platform::RegistryStore::FindKey(kTestKeyFull), std::nullopt);
  }
}

TEST(TirnashLibrary, WithoutAKeyEveryCallReturnsOneAndWritesNothing) {
  AdapterEnvironment env(AdapterOn("", {}));
  ASSERT_TRUE(env.Started());

  // close and write run before any open, then OpenReg(NULL) is called. Each call returns 1, yet no
  // key is opened, so both writes store nothing.
  const ProgramResult result =
      RunClient({"close", "write", "v", "01", "1", "open-null", "write", "v", "01", "1", "close"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"CloseReg=1", "WriteBinReg=1", "OpenReg=1",
                                                         "WriteBinReg=1", "CloseReg=1"}));
  // Not one .reg file may appear, not even an empty hive.
  EXPECT_FALSE(AnyHiveWritten(env.RegistryDir()));
}

// A store that cannot be written (its folder would have to be made inside a file): the
// caller still gets 1 from every call, and nothing is printed.
TEST(TirnashLibrary, RegistryFailuresStayInvisible) {
  // blocker is a regular file. Pointing QUORVEL_REGISTRY_DIR below it makes creating the registry
  // folder fail.
  testsupport::IsolatedFolders folders;
  const auto blocker = folders.Root() / "plain-file";
  std::ofstream(blocker) << "not a folder";
  testsupport::ScopedEnv registry("QUORVEL_REGISTRY_DIR", (blocker / "registry").string());

  const ProgramResult result = RunClient({"open", kTestKey, "write", "v", "01 02", "2", "close"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out),
            (std::vector<std::string>{"OpenReg=1", "WriteBinReg=1", "CloseReg=1"}));
  EXPECT_EQ(result.err, "");
}

TEST(TirnashLibrary, UnloadingClosesTheCurrentKey) {
  AdapterEnvironment env(AdapterOn("", {}));
  ASSERT_TRUE(env.Started());

  // The "reload" step does dlclose, then dlopen again. The write after it runs in a fresh copy of
  // the library.
  const ProgramResult result = RunClient(
      {"open", kTestKey, "write", "before", "01", "1", "reload", "write", "after", "02", "1"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(StoredBinary("before"), (std::vector<std::uint8_t>{0x01}));
  EXPECT_EQ(StoredBinary("after"), std::nullopt);  // the reloaded library starts without a key
}

TEST(TirnashLibrary, TirnashportTakesACommandPromptAsTheAdapter) {
  sim::Options options = AdapterOn("COM1", {115200});
  // Even with promptOnly set on the simulated adapter, Tirnashport must still report COM1, the
  // port the adapter is on, as 1.
  options.promptOnly = true;
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunClient({"port"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Tirnashport=1\n");
}

// The scan tries COM1 to COM4 at 115200, then again at 230400, and stops at the first answer. COM3
// at 230400 is the seventh probe, so the result is 3.
TEST(TirnashLibrary, SlowTirnashportScansInOrderAndStoresNothing) {  // 6 x 1.5 s
  AdapterEnvironment env(AdapterOn("COM3", {230400}));
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunClient({"port"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Tirnashport=3\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(env.Probes(), (std::vector<PortAndSpeed>{{"COM1", 115200},
                                                     {"COM2", 115200},
                                                     {"COM3", 115200},
                                                     {"COM4", 115200},
                                                     {"COM1", 230400},
                                                     {"COM2", 230400},
                                                     {"COM3", 230400}}));
  // No adapter log line may contain "AT$AODI", and a successful scan writes no hive.
  EXPECT_TRUE(env.LinesWith("AT$AODI").empty());
  EXPECT_FALSE(AnyHiveWritten(env.RegistryDir()));
}

// The adapter answers only at 57600, which the scan never tries. All eight probes fail and
// Tirnashport returns 0.
TEST(TirnashLibrary, SlowTirnashportNeverScans57600) {  // 8 x 1.5 s
  AdapterEnvironment env(AdapterOn("COM1", {57600}));
  ASSERT_TRUE(env.Started());

  const ProgramResult result = RunClient({"port"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Tirnashport=0\n");
  // Builds the expected order with speed as the outer loop and port as the inner one, matching the
  // scan order above.
  std::vector<PortAndSpeed> scan;
  for (std::uint32_t speed : {115200u, 230400u}) {
    for (const char* port : {"COM1", "COM2", "COM3", "COM4"}) scan.push_back({port, speed});
  }
  EXPECT_EQ(env.Probes(), scan);
  EXPECT_TRUE(env.LinesWith("AT$AODI").empty());
}

}  // namespace
