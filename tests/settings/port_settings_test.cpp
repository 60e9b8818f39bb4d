// SPDX-License-Identifier: MIT
// CRegistryKey and the port settings, on hive files in a temporary folder.
#include "settings/port_settings.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "settings/registry_key.h"
#include "platform/registry_hive.h"
#include "tests/support/foreign_hives.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::ReadText;
using testsupport::WriteText;

namespace fs = std::filesystem;

// Opening lines of the hive file the store writes for the program's key; tests append value lines
// after it.
constexpr const char* kHiveHeader =
    "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n";

// IsolatedTest supplies the folders member. Both hives live under its RegistryDir() at fixed
// names.
class PortSettingsTest : public testsupport::IsolatedTest {
 protected:
  fs::path Persistent() const { return folders.RegistryDir() / "persistent.reg"; }
  fs::path Volatile() const { return folders.RegistryDir() / "volatile.reg"; }

  // A default ProgramState holds port 0 and speed 115200, the values NoKeyLeavesProgramStartValues
  // checks.
  ProgramState state;  // as at program start
  CRegistryKey key;
};

// LoadPortSettings leaves the key closed afterwards, but it still remembers its path.
TEST_F(PortSettingsTest, NoKeyLeavesProgramStartValues) {
  LoadPortSettings(key, state);
  EXPECT_EQ(state.currentPort, 0);
  EXPECT_EQ(state.currentSpeed, 115200);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.KeyPath(), "SOFTWARE\\MARONIX");
  // Opening created the key, as a volatile one.
  EXPECT_EQ(platform::RegistryStore::FindKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX"),
            platform::HiveKind::Volatile);
}

TEST_F(PortSettingsTest, SavedValuesLoadAgain) {
  // The extremes of int32 must round-trip too. -2147483647 - 1 spells INT32_MIN because 2147483648
  // alone does not fit in an int.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {2, 230400}, {0, 115200}, {4, 57600}, {7, 12345}, {-1, 2147483647}, {255, -2147483647 - 1},
  };
  for (const auto& [port, speed] : cases) {
    state.currentPort = port;
    state.currentSpeed = speed;
    SavePortSettings(key, state);
    // The value 99 acts as a sentinel, so a load that reads nothing would show up as a failure.
    state.currentPort = 99;
    state.currentSpeed = 99;
    LoadPortSettings(key, state);
    EXPECT_EQ(state.currentPort, port);
    EXPECT_EQ(state.currentSpeed, speed);
  }
}

TEST_F(PortSettingsTest, StoresTheFullPathValueNames) {
  state.currentPort = 2;
  state.currentSpeed = 230400;
  SavePortSettings(key, state);
  // Value names carry the full key path, with each backslash doubled in the file. Dwords are eight
  // hex digits: 230400 becomes 00038400. A blank line closes the key's section.
  EXPECT_EQ(ReadText(Volatile()), std::string(kHiveHeader) +
                                      "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000002\n"
                                      "\"SOFTWARE\\\\MARONIX\\\\PortSpeed\"=dword:00038400\n"
                                      "\n");
  EXPECT_FALSE(fs::exists(Persistent()));
}

// Values named plainly "ComNum" are ignored, so the state keeps its start values.
TEST_F(PortSettingsTest, PlainValueNamesAreNotRead) {
  WriteText(Volatile(), std::string(kHiveHeader) +
                            "\"ComNum\"=dword:00000003\n"
                            "\"PortSpeed\"=dword:0000e100\n");
  LoadPortSettings(key, state);
  EXPECT_EQ(state.currentPort, 0);
  EXPECT_EQ(state.currentSpeed, 115200);
}

// Any value of exactly four bytes is read as little-endian. hex(4):01,01,00,00 gives 0x101, which
// is 257, and "abc" with its NUL gives 61 62 63 00, which is 0x00636261. Any other length leaves
// the port at 3.
TEST_F(PortSettingsTest, OnlyFourByteValuesAreTaken) {
  const struct {
    const char* data;
    std::int32_t expected;  // the global starts at 3
  } cases[] = {
      {"dword:00000002", 2},
      {"hex:04,00,00,00", 4},  // another type, 4 bytes: taken as the number
      {"hex(4):01,01,00,00", 257},
      {"\"abc\"", 0x00636261},    // "abc" and its NUL are 4 bytes too
      {"hex:01,02", 3},           // too short
      {"hex:01,02,03,04,05", 3},  // too long
      {"hex:", 3},
      {"\"a longer text\"", 3},
      {"-", 3},
  };
  for (const auto& c : cases) {
    WriteText(Volatile(),
              std::string(kHiveHeader) + "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=" + c.data + "\n");
    state.currentPort = 3;
    LoadPortSettings(key, state);
    EXPECT_EQ(state.currentPort, c.expected) << c.data;
    EXPECT_EQ(state.currentSpeed, 115200) << c.data;
  }
}

// The persistent hive holds only the key's header. The save goes into that hive, and the volatile
// hive gets no copy.
TEST_F(PortSettingsTest, ExistingPersistentKeyKeepsItsKind) {
  WriteText(Persistent(), kHiveHeader);
  state.currentPort = 1;
  state.currentSpeed = 57600;
  SavePortSettings(key, state);
  EXPECT_NE(ReadText(Persistent()).find("\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000001"),
            std::string::npos);
  EXPECT_EQ(ReadText(Volatile()).find("MARONIX"), std::string::npos);
}

// The registry folder would lie under a regular file, so every store call fails. The save changes
// nothing, the load keeps 4 and 57600, and OpenKey leaves the key closed.
TEST_F(PortSettingsTest, UnusableStoreIsSilent) {
  WriteText(folders.Root() / "file", "x");
  testsupport::ScopedEnv dir("QUORVEL_REGISTRY_DIR", (folders.Root() / "file" / "sub").string());
  state.currentPort = 3;
  SavePortSettings(key, state);
  state.currentPort = 4;
  state.currentSpeed = 57600;
  LoadPortSettings(key, state);
  EXPECT_EQ(state.currentPort, 4);
  EXPECT_EQ(state.currentSpeed, 57600);

  key.OpenKey(RegistryRoot::LocalMachine, "SOFTWARE\\MARONIX");
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.WriteDword("n", 1), kRegistryFailed);
}

// On a key that was never opened, reads leave the variable untouched and writes fail. Closing
// twice creates no hive file.
TEST_F(PortSettingsTest, ClosedKeyReadsAndWritesNothing) {
  std::int32_t variable = 42;
  EXPECT_EQ(key.ReadDword(kComNumValue, variable), kRegistryFailed);
  EXPECT_EQ(variable, 42);
  EXPECT_EQ(key.WriteDword(kComNumValue, 1), kRegistryFailed);
  EXPECT_EQ(key.WriteBinary("b", {1}), kRegistryFailed);
  key.CloseKey();
  key.CloseKey();
  EXPECT_FALSE(fs::exists(Volatile()));
}

// Binary values work in keys other than the program's. "Empty" is stored as "hex:" with no bytes.
TEST_F(PortSettingsTest, BinaryValuesAndOtherKeys) {
  key.OpenKey(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor\\Setup");
  ASSERT_TRUE(key.IsOpen());
  EXPECT_EQ(key.WriteBinary("Id", {0x0a, 0x1b, 0xff}), kRegistryOk);
  EXPECT_EQ(key.WriteBinary("Empty", {}), kRegistryOk);
  std::int32_t variable = 5;
  // A three-byte binary value fails a dword read, unlike the four-byte values accepted above.
  EXPECT_EQ(key.ReadDword("Id", variable), kRegistryFailed);  // 3 bytes
  EXPECT_EQ(variable, 5);
  key.CloseKey();
  const std::string text = ReadText(Volatile());
  EXPECT_NE(
      text.find(
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Setup]\n\"Id\"=hex:0a,1b,ff\n\"Empty\"=hex:\n"),
      std::string::npos);
}

// Hives with lines the store does not read, in either hive file: the program finds its
// port and speed, writes them back into the hive that holds its key (never a second copy
// in the other), and the file is otherwise unchanged, byte for byte.
struct ForeignCase {
  testsupport::ForeignHive hive;
  platform::HiveKind kind;
};

std::vector<ForeignCase> ForeignCases() {
  std::vector<ForeignCase> cases;
  for (auto kind : {platform::HiveKind::Persistent, platform::HiveKind::Volatile}) {
    for (const auto& hive : testsupport::ForeignHives()) cases.push_back({hive, kind});
  }
  return cases;
}

// Combines the fixture with the parameter row; Own and Other pick a hive file by the row's kind.
class PortSettingsForeignHiveTest : public PortSettingsTest,
                                    public ::testing::WithParamInterface<ForeignCase> {
 protected:
  fs::path Own() const {
    return GetParam().kind == platform::HiveKind::Persistent ? Persistent() : Volatile();
  }
  fs::path Other() const {
    return GetParam().kind == platform::HiveKind::Persistent ? Volatile() : Persistent();
  }
};

// Each foreign hive holds port 3 and speed 230400 (0x38400). Saving port 2 and speed 115200
// (0x1c200) must change only those digit strings.
TEST_P(PortSettingsForeignHiveTest, ReadsAndWritesItsValuesAndKeepsEveryOtherByte) {
  const testsupport::ForeignHive& hive = GetParam().hive;
  // Collects whatever the store reports during the test; the test expects no lines at all.
  testsupport::RecordingReporter reports;
  WriteText(Own(), FileBytes(hive, hive.text));

  LoadPortSettings(key, state);
  EXPECT_EQ(state.currentPort, 3);
  EXPECT_EQ(state.currentSpeed, 230400);

  state.currentPort = 2;
  state.currentSpeed = 115200;
  SavePortSettings(key, state);
  const std::string saved = testsupport::Replaced(
      testsupport::Replaced(hive.text, "ComNum\"=dword:00000003", "ComNum\"=dword:00000002"),
      "PortSpeed\"=dword:00038400", "PortSpeed\"=dword:0001c200");
  EXPECT_EQ(ReadText(Own()), FileBytes(hive, saved));
  // Other may exist, but it must not contain the program's key.
  EXPECT_FALSE(fs::exists(Other()) && ReadText(Other()).find("MARONIX") != std::string::npos);
  // No file named like own plus ".corrupt" may appear beside it.
  EXPECT_FALSE(fs::exists(fs::path(Own()) += ".corrupt"));
  EXPECT_EQ(reports.Lines(), std::vector<std::string>{});

  state.currentPort = 0;
  state.currentSpeed = 0;
  LoadPortSettings(key, state);
  EXPECT_EQ(state.currentPort, 2);
  EXPECT_EQ(state.currentSpeed, 115200);
}

std::string ForeignCaseName(const ::testing::TestParamInfo<ForeignCase>& row) {
  return row.param.hive.name +
         (row.param.kind == platform::HiveKind::Persistent ? "Persistent" : "Volatile");
}

INSTANTIATE_TEST_SUITE_P(Hives, PortSettingsForeignHiveTest, ::testing::ValuesIn(ForeignCases()),
                         ForeignCaseName);

// A folder in place of either hive: start-up goes on with what it has and says so once;
// nothing is thrown, nothing aborts.
TEST_F(PortSettingsTest, FolderInPlaceOfAHive) {
  // The reporter spans both rounds. Afterwards each hive path must have produced its own "Is a
  // directory" line.
  testsupport::RecordingReporter reports;
  for (const bool persistentBroken : {true, false}) {
    SCOPED_TRACE(persistentBroken ? "persistent" : "volatile");
    // Clears the registry folder between rounds, so the directory made in round one is absent in
    // round two.
    fs::remove_all(folders.RegistryDir());
    const fs::path broken = persistentBroken ? Persistent() : Volatile();
    fs::create_directories(broken);
    state.currentPort = 0;
    state.currentSpeed = kDefaultSpeed;
    LoadPortSettings(key, state);
    EXPECT_EQ(state.currentPort, 0);
    EXPECT_EQ(state.currentSpeed, 115200);
    state.currentPort = 4;
    SavePortSettings(key, state);
    EXPECT_TRUE(fs::is_directory(broken));
    // No copy of the key appears in the other hive.
    EXPECT_FALSE(fs::exists(persistentBroken ? Volatile() : Persistent()) &&
                 ReadText(persistentBroken ? Volatile() : Persistent()).find("MARONIX") !=
                     std::string::npos);
  }
  const auto lines = reports.Lines();
  for (const fs::path& broken : {Persistent(), Volatile()}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "registry hive " + broken.string() + " cannot be read: Is a directory"),
              lines.end());
  }
}

// Another process holds the lock for 60 s: start-up neither hangs nor gets stuck; it
// goes on as without stored values once the bound has passed.
TEST_F(PortSettingsTest, LockHeldElsewhereForAMinuteSlow) {
  using Clock = std::chrono::steady_clock;
  testsupport::RecordingReporter reports;
  // Holds the volatile hive's lock file, its path plus ".lock", from here to the end of the test.
  testsupport::LockHolder holder(fs::path(Volatile()) += ".lock");
  ASSERT_TRUE(holder.Holding());

  const auto start = Clock::now();
  LoadPortSettings(key, state);
  SavePortSettings(key, state);
  const auto took = Clock::now() - start;
  EXPECT_EQ(state.currentPort, 0);
  EXPECT_EQ(state.currentSpeed, 115200);
  EXPECT_FALSE(fs::exists(Volatile()));
  // Once for the load and once for the save, each within the bound.
  EXPECT_GE(took, 2 * platform::kHiveLockWait);
  // Load and save each wait out kHiveLockWait and then give up, so the total must be at least
  // twice that wait and at most 1.5 s more.
  EXPECT_LT(took, 2 * platform::kHiveLockWait + std::chrono::milliseconds(1500));
  // Only one line is reported across both the load and the save.
  EXPECT_EQ(reports.Lines().size(), 1u);
}

}  // namespace
