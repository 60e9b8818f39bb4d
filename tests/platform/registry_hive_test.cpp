// SPDX-License-Identifier: MIT
// Registry hive files: format, kinds, concurrent writers and damaged files.
#include "platform/registry_hive.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using testsupport::ReadText;
using testsupport::RecordingReporter;
using testsupport::WriteText;

namespace fs = std::filesystem;
using platform::HiveKind;
using platform::RegistryStore;
using platform::RegistryValue;

// Every test that needs one key uses this one. Its header text is matched literally in several
// expected files.
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX";

// The value is split into little-endian bytes. 230400 is 0x00038400, which gives 00 84 03 00, and
// the file shows it as dword:00038400.
RegistryValue Dword(std::uint32_t n) {
  return {RegistryValue::Type::Dword,
          {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
           static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)}};
}

RegistryValue Binary(std::vector<std::uint8_t> bytes) {
  return {RegistryValue::Type::Binary, std::move(bytes)};
}

// This is the header line plus the blank line that the writer puts before the first key.
constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n\n";

// The fixture comes from IsolatedTest, whose `folders` gives each test its own registry folder.
// The two hive file names sit in that folder.
class RegistryHiveTest : public testsupport::IsolatedTest {
 protected:
  fs::path Persistent() const { return folders.RegistryDir() / "persistent.reg"; }
  fs::path Volatile() const { return folders.RegistryDir() / "volatile.reg"; }
  fs::path Hive(HiveKind kind) const {
    return kind == HiveKind::Persistent ? Persistent() : Volatile();
  }
  // This lists only the direct children of the registry folder, without recursing into subfolders.
  std::set<std::string> FilesInRegistryDir() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folders.RegistryDir())) {
      names.insert(entry.path().filename());
    }
    return names;
  }
};

std::string KindName(HiveKind kind) {
  return kind == HiveKind::Persistent ? "persistent" : "volatile";
}

// QUORVEL_REGISTRY_DIR wins over every other setting. Without it, the persistent hive goes under
// XDG_CONFIG_HOME/quorvel and the volatile one under XDG_RUNTIME_DIR/quorvel. Without those, the
// fallbacks are HOME/.config/quorvel and /tmp/quorvel-<uid>.
TEST(HivePathTest, EnvironmentDecidesTheFiles) {
  testsupport::ScopedEnv home("HOME", "/home/someone");
  {
    testsupport::ScopedEnv dir("QUORVEL_REGISTRY_DIR", "/srv/reg");
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(platform::HivePath(HiveKind::Persistent), "/srv/reg/persistent.reg");
    EXPECT_EQ(platform::HivePath(HiveKind::Volatile), "/srv/reg/volatile.reg");
  }
  // Passing nullopt unsets the variable. Each ScopedEnv restores the variable's old state when its
  // scope ends, which is why the inner blocks can be stacked.
  testsupport::ScopedEnv dir("QUORVEL_REGISTRY_DIR", std::nullopt);
  {
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(platform::HivePath(HiveKind::Persistent), "/cfg/quorvel/persistent.reg");
    EXPECT_EQ(platform::HivePath(HiveKind::Volatile), "/run/user/7/quorvel/volatile.reg");
  }
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(platform::HivePath(HiveKind::Persistent),
            "/home/someone/.config/quorvel/persistent.reg");
  EXPECT_EQ(platform::HivePath(HiveKind::Volatile),
            fs::path("/tmp/quorvel-" + std::to_string(getuid())) / "volatile.reg");
}

TEST_F(RegistryHiveTest, WritesRegistryExportFormat) {
  // CreateKey returns the hive the key ends up in. A failure gives nullopt, as later tests show.
  ASSERT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Volatile), HiveKind::Volatile);
  // Value names are plain strings and not paths. Their backslashes are doubled in the file, and
  // quotes become \".
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "SOFTWARE\\MARONIX\\ComNum", Dword(2)));
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "SOFTWARE\\MARONIX\\PortSpeed", Dword(230400)));
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "say \"hi\"", Binary({0x0a, 0x1b, 0xff})));
  // A binary value with no bytes is written as "hex:" with nothing after the colon.
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "empty", Binary({})));
  EXPECT_EQ(ReadText(Volatile()),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n"
            "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000002\n"
            "\"SOFTWARE\\\\MARONIX\\\\PortSpeed\"=dword:00038400\n"
            "\"say \\\"hi\\\"\"=hex:0a,1b,ff\n"
            "\"empty\"=hex:\n"
            "\n");
  // Only the hive that holds the changed key is written. The persistent file never comes into
  // being.
  EXPECT_FALSE(fs::exists(Persistent()));
  // The folder is private, and no temporary file is left behind.
  struct stat info {};
  ASSERT_EQ(stat(folders.RegistryDir().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folders.RegistryDir())) {
    names.insert(entry.path().filename());
  }
  // The lock file stays beside the hive after the write. The temporary file used for the write
  // does not stay.
  EXPECT_EQ(names, (std::set<std::string>{"volatile.reg", "volatile.reg.lock"}));
}

// The value "c", added to FIRST after SECOND exists, lands inside FIRST's block, before the blank
// line that separates the two keys.
TEST_F(RegistryHiveTest, EveryKeyBlockEndsWithABlankLine) {
  ASSERT_TRUE(RegistryStore::CreateKey("HKEY_LOCAL_MACHINE\\FIRST", HiveKind::Persistent));
  ASSERT_TRUE(RegistryStore::SetValue("HKEY_LOCAL_MACHINE\\FIRST", "a", Dword(1)));
  ASSERT_TRUE(RegistryStore::CreateKey("HKEY_LOCAL_MACHINE\\SECOND", HiveKind::Persistent));
  ASSERT_TRUE(RegistryStore::SetValue("HKEY_LOCAL_MACHINE\\SECOND", "b", Dword(2)));
  ASSERT_TRUE(RegistryStore::SetValue("HKEY_LOCAL_MACHINE\\FIRST", "c", Dword(3)));
  const std::string expected =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\FIRST]\n"
      "\"a\"=dword:00000001\n"
      "\"c\"=dword:00000003\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\SECOND]\n"
      "\"b\"=dword:00000002\n"
      "\n";
  EXPECT_EQ(ReadText(Persistent()), expected);
  // Setting the same value again rewrites the file. The expected text is unchanged, so each
  // rewrite keeps one blank line per block and does not add another.
  ASSERT_TRUE(RegistryStore::SetValue("HKEY_LOCAL_MACHINE\\SECOND", "b", Dword(2)));
  EXPECT_EQ(ReadText(Persistent()), expected) << "a rewrite adds no blank lines";
}

// Files written by hand may end after the last value, with or without its line end; the
// lines already there keep their own line ends.
TEST_F(RegistryHiveTest, ReadsFilesWithOrWithoutTheFinalLineEnd) {
  // The body deliberately stops right after the last value's digits, with no line end.
  const std::string body =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n"
      "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000002";
  // Each pair is the ending added to the body and the text expected after the body once "n" is
  // set. With no ending, a "\n" is supplied. In the CR LF case, the existing CR LF lines keep
  // their line ends around the new "\n" line.
  const std::pair<const char*, const char*> endings[] = {
      {"", "\n\"n\"=dword:00000005\n\n"},
      {"\n", "\n\"n\"=dword:00000005\n\n"},
      {"\n\n", "\n\"n\"=dword:00000005\n\n"},
      {"\r\n\r\n", "\r\n\"n\"=dword:00000005\n\r\n"},
  };
  for (const auto& [ending, after] : endings) {
    SCOPED_TRACE(testing::PrintToString(ending));
    // Removing the folder gives each ending a fresh hive. Otherwise the previous round's "n" would
    // already be there.
    fs::remove_all(folders.RegistryDir());
    WriteText(Persistent(), body + ending);
    auto value = RegistryStore::GetValue(kKey, "SOFTWARE\\MARONIX\\ComNum");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data, Dword(2).data);

    ASSERT_TRUE(RegistryStore::SetValue(kKey, "n", Dword(5)));
    EXPECT_EQ(ReadText(Persistent()), body + after);
    // None of these endings counts as damage, so nothing is set aside as .corrupt.
    EXPECT_FALSE(fs::exists(fs::path(Persistent()) += ".corrupt"));
  }
}

TEST_F(RegistryHiveTest, ValuesRoundTrip) {
  ASSERT_TRUE(RegistryStore::CreateKey(kKey, HiveKind::Persistent));
  // The cases cover both ends of the dword range, backslashes and quotes in names, an empty
  // binary, the empty name and a 600-byte value.
  const std::pair<std::string, RegistryValue> cases[] = {
      {"zero", Dword(0)},
      {"all ones", Dword(0xFFFFFFFF)},
      {"back\\slash\\", Dword(0x12345678)},
      {"\"quoted\"", Binary({0, 1, 2, 0xfe})},
      {"empty", Binary({})},
      {"", Dword(7)},
      {"long", Binary(std::vector<std::uint8_t>(600, 0xab))},
  };
  for (const auto& [name, value] : cases)
    ASSERT_TRUE(RegistryStore::SetValue(kKey, name, value)) << name;
  for (const auto& [name, value] : cases) {
    auto read = RegistryStore::GetValue(kKey, name);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(read->type, value.type) << name;
    EXPECT_EQ(read->data, value.data) << name;
  }
  // A later write replaces the value instead of adding a second one.
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "zero", Dword(9)));
  EXPECT_EQ(RegistryStore::GetValue(kKey, "zero")->data, Dword(9).data);
  EXPECT_EQ(RegistryStore::GetValue(kKey, "missing"), std::nullopt);
  // An unknown key reads as nullopt, the same as an unknown name in a known key.
  EXPECT_EQ(RegistryStore::GetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\OTHER", "zero"), std::nullopt);
}

TEST_F(RegistryHiveTest, NamesCompareWithoutCase) {
  ASSERT_TRUE(RegistryStore::CreateKey(kKey, HiveKind::Volatile));
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "ComNum", Dword(3)));
  // The key is matched without regard to case. The existing key is reported as volatile, and the
  // file keeps the first spelling of its header.
  EXPECT_EQ(RegistryStore::CreateKey("hkey_local_machine\\software\\maronix", HiveKind::Volatile),
            HiveKind::Volatile);
  ASSERT_TRUE(RegistryStore::GetValue("HKEY_LOCAL_MACHINE\\software\\Maronix", "COMNUM"));
  EXPECT_NE(ReadText(Volatile()).find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]"),
            std::string::npos);
}

TEST_F(RegistryHiveTest, SetValueNeedsAnExistingKeyAndASaneName) {
  // SetValue does not create a key, so writing into a missing key fails.
  EXPECT_FALSE(RegistryStore::SetValue(kKey, "x", Dword(1)));
  EXPECT_EQ(RegistryStore::CreateKey("", HiveKind::Volatile), std::nullopt);
  // Names with a line break are rejected. In this line-based format a break would split one entry
  // into two lines.
  EXPECT_EQ(RegistryStore::CreateKey("a\nb", HiveKind::Volatile), std::nullopt);
  ASSERT_TRUE(RegistryStore::CreateKey(kKey, HiveKind::Volatile));
  EXPECT_FALSE(RegistryStore::SetValue(kKey, "line\nbreak", Dword(1)));
}

TEST_F(RegistryHiveTest, VolatileKeysLandInTheVolatileHive) {
  EXPECT_EQ(RegistryStore::FindKey(kKey), std::nullopt);
  ASSERT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Volatile), HiveKind::Volatile);
  EXPECT_EQ(RegistryStore::FindKey(kKey), HiveKind::Volatile);
  // Asking for an existing key in the other hive returns the hive it already lives in. No copy is
  // made, and the persistent file is not created.
  EXPECT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Persistent), HiveKind::Volatile);
  EXPECT_FALSE(fs::exists(Persistent()));

  ASSERT_EQ(RegistryStore::CreateKey("HKEY_LOCAL_MACHINE\\KEPT", HiveKind::Persistent),
            HiveKind::Persistent);
  EXPECT_EQ(RegistryStore::CreateKey("HKEY_LOCAL_MACHINE\\KEPT", HiveKind::Volatile),
            HiveKind::Persistent);
  ASSERT_TRUE(RegistryStore::SetValue("HKEY_LOCAL_MACHINE\\KEPT", "n", Dword(5)));
  EXPECT_NE(ReadText(Persistent()).find("\"n\"=dword:00000005"), std::string::npos);
  // The write to KEPT touches only the persistent file. The volatile file never mentions KEPT.
  EXPECT_EQ(ReadText(Volatile()).find("KEPT"), std::string::npos);
}

// The default value, the string, hex(7) and the "-" line all come back unchanged. "ComNum" and
// "SOFTWARE\\MARONIX\\ComNum" are different names, so the new value is appended below the old one
// instead of replacing it.
TEST_F(RegistryHiveTest, LinesNotUnderstoodAreKept) {
  const std::string original =
      "Windows Registry Editor Version 5.00\n"
      "; written by hand\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\OTHER]\n"
      "@=\"default\"\n"
      "\"text\"=\"C:\\\\path\"\n"
      "\"multi\"=hex(7):41,00,00,00\n"
      "\"gone\"=-\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n"
      "\"ComNum\"=dword:00000003\n"
      "\n";
  WriteText(Persistent(), original);
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "SOFTWARE\\MARONIX\\ComNum", Dword(1)));
  ASSERT_TRUE(RegistryStore::CreateKey("HKEY_LOCAL_MACHINE\\NEW", HiveKind::Persistent));
  EXPECT_EQ(ReadText(Persistent()),
            "Windows Registry Editor Version 5.00\n"
            "; written by hand\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\OTHER]\n"
            "@=\"default\"\n"
            "\"text\"=\"C:\\\\path\"\n"
            "\"multi\"=hex(7):41,00,00,00\n"
            "\"gone\"=-\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n"
            "\"ComNum\"=dword:00000003\n"
            "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000001\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\NEW]\n"
            "\n");
}

TEST_F(RegistryHiveTest, ReadsWhatOtherEditorsWrite) {
  // The file has a UTF-8 byte-order mark and CR LF line ends, and it stops without a closing blank
  // line.
  WriteText(Persistent(),
            "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\r\n"
            "\"upper\"=dword:0000ABCD\r\n"
            "\"wrapped\"=hex:01,02,\\\r\n"
            "  03,04\r\n"
            "\"text\"=\"abc\"\r\n"
            "\"typed\"=hex(4):05,00,00,00\r\n");
  // Upper-case hex digits are read as well: 0000ABCD gives cd ab 00 00.
  EXPECT_EQ(RegistryStore::GetValue(kKey, "upper")->data, Dword(0xABCD).data);
  EXPECT_EQ(RegistryStore::GetValue(kKey, "wrapped")->data,
            (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(RegistryStore::GetValue(kKey, "text")->data,
            (std::vector<std::uint8_t>{'a', 'b', 'c', 0}));
  // hex(4) is read as the raw bytes 05 00 00 00. Only the data is compared with Dword(5), not the
  // type.
  EXPECT_EQ(RegistryStore::GetValue(kKey, "typed")->data, Dword(5).data);
}

// As Windows and Wine export a hive: UTF-16LE with its byte-order mark, CR LF, long
// values wrapped. Read at once, and written back in the same form.
TEST_F(RegistryHiveTest, UsesUtf16HivesInTheirOwnForm) {
  // Unlike Utf16 in the other file, this helper puts the byte-order mark in front of every string
  // it builds.
  const auto utf16 = [](std::string_view ascii) {
    std::string out("\xFF\xFE", 2);
    for (char c : ascii) out += {c, '\0'};
    return out;
  };
  const std::string head =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\r\n"
      "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000003\r\n"
      "\"Long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
      "  17,18\r\n";
  WriteText(Persistent(), utf16(head + "\r\n"));
  EXPECT_EQ(RegistryStore::GetValue(kKey, "SOFTWARE\\MARONIX\\ComNum")->data, Dword(3).data);
  // 25 bytes come from 23 on the first line (00 through 16) plus 17 and 18 after the wrap.
  EXPECT_EQ(RegistryStore::GetValue(kKey, "Long")->data.size(), 25u);

  // The key already exists in the persistent hive, so asking for volatile returns persistent.
  ASSERT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Volatile), HiveKind::Persistent);
  ASSERT_TRUE(RegistryStore::SetValue(kKey, "n", Dword(5)));
  // The hive is rewritten as UTF-16 with CR LF. The new value goes before the closing blank line,
  // and the wrapped "Long" line keeps its wrap.
  EXPECT_EQ(ReadText(Persistent()), utf16(head + "\"n\"=dword:00000005\r\n\r\n"));
  EXPECT_FALSE(fs::exists(Volatile()));

  // A name that is not UTF-8 could not be found again after a trip through UTF-16.
  RecordingReporter reports;
  // The name is refused with one report, and the hive file stays exactly as it was.
  EXPECT_FALSE(RegistryStore::SetValue(kKey, "\xB0\xA1", Dword(1)));
  EXPECT_EQ(reports.Lines().size(), 1u);
  EXPECT_EQ(ReadText(Persistent()), utf16(head + "\"n\"=dword:00000005\r\n\r\n"));
}

TEST_F(RegistryHiveTest, EmptyFileIsAnEmptyHive) {
  // An empty file is a hive with no keys. It is not damaged, so the first change writes into it
  // directly.
  WriteText(Volatile(), "");
  EXPECT_EQ(RegistryStore::FindKey(kKey), std::nullopt);
  ASSERT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Volatile), HiveKind::Volatile);
  EXPECT_FALSE(fs::exists(fs::path(Volatile()) += ".corrupt"));
}

// Only a file that is not a hive at all is damaged.
TEST_F(RegistryHiveTest, DamagedHiveReadsEmptyIsKeptAsideAndReported) {
  RecordingReporter reports;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"garbage", std::string("\x7f"
                              "ELF\x02\x01\x01\0\0\0 binary junk \xff\xfe",
                              26)},
      {"truncated header", "Windows Registry Ed"},
      {"no header line", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n\"n\"=dword:00000001\n"},
      {"NUL bytes after the header",
       std::string("Windows Registry Editor Version "
                   "5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n\0\0\0",
                   77)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so the .corrupt copy from the last case cannot
    // collide with this one.
    fs::remove_all(folders.RegistryDir());
    WriteText(Persistent(), c.text);

    // A damaged hive reads as empty. Reading neither moves the file aside nor rewrites it.
    EXPECT_EQ(RegistryStore::FindKey(kKey), std::nullopt);
    EXPECT_EQ(RegistryStore::GetValue(kKey, "SOFTWARE\\MARONIX\\ComNum"), std::nullopt);
    EXPECT_EQ(ReadText(Persistent()), c.text) << "reading must not touch the file";

    // The first change sets the damaged file aside as .corrupt and starts a new hive in its place.
    // The new hive is then written to normally.
    ASSERT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Persistent), HiveKind::Persistent);
    EXPECT_EQ(ReadText(fs::path(Persistent()) += ".corrupt"), c.text);
    ASSERT_TRUE(RegistryStore::SetValue(kKey, "n", Dword(1)));
    EXPECT_EQ(RegistryStore::GetValue(kKey, "n")->data, Dword(1).data);
  }
  // Told once per file and problem, however often it was read.
  const std::string hive = Persistent().string();
  // All four cases use the same path and the same problem. So the reporter, which lives across the
  // loop, holds a single line.
  EXPECT_EQ(reports.Lines(),
            (std::vector<std::string>{
                "registry hive " + hive +
                    " is not a registry file; its keys read as missing, and the next change "
                    "sets it aside as persistent.reg.corrupt",
            }));
}

// A file cut off in the middle of a line is still a hive: its lines are kept and the
// key goes on being written.
TEST_F(RegistryHiveTest, CutOffHiveKeepsItsLines) {
  // This is a well-formed hive that ends after one dword line. The cases below cut it at different
  // places.
  const std::string good =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]\n"
      "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000002\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"truncated key", good.substr(0, 50)},
      {"truncated name", good.substr(0, good.find("ComNum"))},
      {"truncated dword", good.substr(0, good.size() - 4)},
      {"bad hex", "Windows Registry Editor Version 5.00\n[K]\n\"b\"=hex:0g,11\n"},
      {"value outside a key", "Windows Registry Editor Version 5.00\n\"a\"=dword:00000001\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folders.RegistryDir());
    WriteText(Persistent(), c.text);
    ASSERT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Persistent), HiveKind::Persistent);
    ASSERT_TRUE(RegistryStore::SetValue(kKey, "n", Dword(1)));
    EXPECT_EQ(RegistryStore::GetValue(kKey, "n")->data, Dword(1).data);
    // The cut-off text is kept as the start of the new file, with the new key and value appended
    // after it.
    EXPECT_TRUE(ReadText(Persistent()).starts_with(c.text)) << ReadText(Persistent());
    // Unlike a file that is not a hive at all, a cut-off hive is never set aside.
    EXPECT_FALSE(fs::exists(fs::path(Persistent()) += ".corrupt"));
  }
}

TEST_F(RegistryHiveTest, EarlierDamagedCopyIsNotOverwritten) {
  WriteText(Volatile(), "first damage");
  ASSERT_TRUE(RegistryStore::CreateKey(kKey, HiveKind::Volatile));
  WriteText(Volatile(), "second damage");
  ASSERT_TRUE(RegistryStore::CreateKey(kKey, HiveKind::Volatile));
  // The first copy already holds the name .corrupt, so the second goes to .corrupt.1 and the first
  // is left as it was.
  EXPECT_EQ(ReadText(fs::path(Volatile()) += ".corrupt"), "first damage");
  EXPECT_EQ(ReadText(fs::path(Volatile()) += ".corrupt.1"), "second damage");
}

TEST_F(RegistryHiveTest, UnwritableStoreFailsQuietly) {
  // A regular file named "file" sits where the registry folder would need a parent folder. The
  // folder can therefore never be created.
  WriteText(folders.Root() / "file", "x");
  testsupport::ScopedEnv dir("QUORVEL_REGISTRY_DIR",
                             (folders.Root() / "file" / "registry").string());
  // Every operation reports failure through its return value, without throwing.
  EXPECT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Volatile), std::nullopt);
  EXPECT_FALSE(RegistryStore::SetValue(kKey, "n", Dword(1)));
  EXPECT_EQ(RegistryStore::GetValue(kKey, "n"), std::nullopt);
}

// A folder in a hive's place (any read error): no exception, no crash. Keys of the hive
// that can be read stay usable; a key that may be in the unreadable hive is neither
// created in the other one nor written.
TEST_F(RegistryHiveTest, FolderInPlaceOfAHiveFailsCleanly) {
  RecordingReporter reports;
  constexpr const char* kKept = "HKEY_LOCAL_MACHINE\\KEPT";
  // Each hive takes a turn as the unreadable one, with the other holding KEPT.
  for (HiveKind broken : {HiveKind::Persistent, HiveKind::Volatile}) {
    SCOPED_TRACE(KindName(broken));
    const HiveKind good =
        broken == HiveKind::Persistent ? HiveKind::Volatile : HiveKind::Persistent;
    fs::remove_all(folders.RegistryDir());
    WriteText(Hive(good),
              std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\KEPT]\n\"n\"=dword:00000001\n\n");
    // A folder at the hive path makes reading it fail with "Is a directory".
    fs::create_directories(Hive(broken));

    EXPECT_EQ(RegistryStore::FindKey(kKept), good);
    // KEPT already lives in the good hive, so asking for the broken one returns the good one.
    EXPECT_EQ(RegistryStore::CreateKey(kKept, broken), good);
    EXPECT_EQ(RegistryStore::GetValue(kKept, "n")->data, Dword(1).data);
    EXPECT_TRUE(RegistryStore::SetValue(kKept, "m", Dword(2)));
    EXPECT_EQ(RegistryStore::GetValue(kKept, "m")->data, Dword(2).data);

    // kKey might live in the unreadable hive. So it is neither found nor created in either hive,
    // and nothing is written for it.
    EXPECT_EQ(RegistryStore::FindKey(kKey), std::nullopt);
    EXPECT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Volatile), std::nullopt);
    EXPECT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Persistent), std::nullopt);
    EXPECT_FALSE(RegistryStore::SetValue(kKey, "n", Dword(1)));
    EXPECT_EQ(RegistryStore::GetValue(kKey, "n"), std::nullopt);
    EXPECT_TRUE(fs::is_directory(Hive(broken)));
    // The good hive gains no MARONIX key.
    EXPECT_EQ(ReadText(Hive(good)).find("MARONIX"), std::string::npos);

    // The reporter collects lines from both rounds. The count is taken for this round's path only,
    // and must be exactly one.
    const auto lines = reports.Lines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(),
                   "registry hive " + Hive(broken).string() + " cannot be read: Is a directory"),
        1);
  }
}

// A process that holds the lock and never lets go (stuck, stopped in a debugger) must
// not hold up anybody for longer than the bound: reads need no lock, opening an
// existing key needs none, and a change gives up after the bound.
TEST_F(RegistryHiveTest, LockHeldElsewhereGivesUpWithinTheBoundSlow) {
  using Clock = std::chrono::steady_clock;
  RecordingReporter reports;
  const std::string original = std::string(kHeader) +
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]"
                               "\n\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000003\n\n";
  WriteText(Volatile(), original);
  // Another holder keeps the volatile hive's lock file locked for the whole test.
  testsupport::LockHolder holder(fs::path(Volatile()) += ".lock");
  ASSERT_TRUE(holder.Holding());

  // Reading a value and opening an existing key both take no lock, so together they stay well
  // under half a second.
  auto start = Clock::now();
  EXPECT_EQ(RegistryStore::GetValue(kKey, "SOFTWARE\\MARONIX\\ComNum")->data, Dword(3).data);
  EXPECT_EQ(RegistryStore::CreateKey(kKey, HiveKind::Volatile), HiveKind::Volatile);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));

  start = Clock::now();
  // A change waits for the lock, gives up and returns false.
  EXPECT_FALSE(RegistryStore::SetValue(kKey, "n", Dword(1)));
  auto waited = Clock::now() - start;
  // The wait lasts at least kHiveLockWait and less than one second beyond it.
  EXPECT_GE(waited, platform::kHiveLockWait);
  EXPECT_LT(waited, platform::kHiveLockWait + std::chrono::milliseconds(1000));
  EXPECT_EQ(ReadText(Volatile()), original);
  // The report names the hive and its lock file and says nothing was changed.
  EXPECT_EQ(reports.Lines(),
            (std::vector<std::string>{"registry hive " + Volatile().string() +
                                      " stayed locked by another process (" + Volatile().string() +
                                      ".lock) for 3 s; nothing was changed"}));
}

// Writers killed at random moments, some between their temporary file and its rename;
// then one more write. Only our own temporary files are removed, and only the hive's
// that is written.
TEST_F(RegistryHiveTest, LeftoversOfKilledWritesGoWithTheNextWrite) {
  // The key is created first, so each child only calls SetValue.
  ASSERT_TRUE(RegistryStore::CreateKey(kKey, HiveKind::Persistent));
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child loops until it is killed. Each round's 4000-byte value has a different fill
      // byte, so every call rewrites the file.
      for (std::uint32_t i = 0;; ++i)
        RegistryStore::SetValue(kKey, "n", Binary(std::vector<std::uint8_t>(4000, i & 0xFF)));
    }
    // The delay grows by 250 µs a round, from 2 ms in round 0 to 11.75 ms in round 39. This
    // spreads the kill over different points of a write.
    usleep(static_cast<useconds_t>(2000 + round * 250));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  // These names look like temporary files but are not the writer's own. They have the wrong suffix
  // length, a dot, another hive name, or belong to the volatile hive, which this write does not
  // touch. All of them must survive.
  const std::set<std::string> notOurs = {"persistent.reg.backup",      "persistent.reg.tmp-abc",
                                         "persistent.reg.tmp-abcdefg", "persistent.reg.tmp-ab.def",
                                         "other.reg.tmp-abcdef",       "volatile.reg.tmp-Q1w2E3"};
  for (const auto& name : notOurs) WriteText(folders.RegistryDir() / name, "keep me");
  // The suffix is six letters or digits for the persistent hive, so this file counts as a leftover
  // of its own and must be removed.
  WriteText(folders.RegistryDir() / "persistent.reg.tmp-Zz09aB", "a leftover");

  ASSERT_TRUE(RegistryStore::SetValue(kKey, "n", Dword(7)));
  std::set<std::string> expected = notOurs;
  expected.insert({"persistent.reg", "persistent.reg.lock", "volatile.reg.lock"});
  // Only the hive, the two lock files and the files that are not its own remain. Anything the
  // killed children left behind is gone.
  EXPECT_EQ(FilesInRegistryDir(), expected);
  EXPECT_EQ(RegistryStore::GetValue(kKey, "n")->data, Dword(7).data);
}

// Processes that share the store each read, change and write the whole file; without the
// lock one would overwrite what another just added.
TEST_F(RegistryHiveTest, ConcurrentProcessesLoseNothing) {
  // Four processes each add 25 values, 100 in all. Each value holds a distinct p * 1000 + i.
  constexpr int kProcesses = 4;
  constexpr int kValuesEach = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Every child asks for the key. Whichever comes first creates it, and the others find it.
      bool ok = RegistryStore::CreateKey(kKey, HiveKind::Volatile).has_value();
      for (int i = 0; i < kValuesEach && ok; ++i) {
        ok = RegistryStore::SetValue(kKey, "p" + std::to_string(p) + "v" + std::to_string(i),
                                     Dword(static_cast<std::uint32_t>(p * 1000 + i)));
      }
      // _exit leaves the child without running the test framework's exit handlers.
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Every value from every process must be there. A lost update would show as a missing name.
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kValuesEach; ++i) {
      auto value = RegistryStore::GetValue(kKey, "p" + std::to_string(p) + "v" + std::to_string(i));
      ASSERT_TRUE(value) << p << "/" << i;
      EXPECT_EQ(value->data, Dword(static_cast<std::uint32_t>(p * 1000 + i)).data);
    }
  }
  const std::string text = ReadText(Volatile());
  // find and rfind agree only when the key's header appears once. Concurrent creation must not
  // have made two blocks.
  EXPECT_EQ(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]"),
            text.rfind("[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]"));
}

}  // namespace

namespace {

// The shared /tmp folder of the volatile hive, in a private mount namespace with a /tmp
// of its own, so the machine's /tmp is never touched. Needs root (as in CI): the folder
// is made by "another user" with chown.
struct PlantedFolderCase {
  // The name also becomes the test's name.
  const char* name;
  // Prepares /tmp/quorvel-<uid> (and what it may link to); the hive in it holds "planted".
  void (*prepare)(const fs::path& folder);
  bool read;  // the planted value is trusted
};

// The planted hive holds kKey with "planted" set to 3. Reading it back shows whether the folder
// was used.
void Plant(const fs::path& folder) {
  WriteText(folder / "volatile.reg",
            std::string(kHeader) + "[" + kKey + "]\n\"planted\"=dword:00000003\n\n");
}

// Runs in the child: 0 when the store did what the row says, else a code naming the check.
int PlantedFolderChild(const PlantedFolderCase& c) {
  // A private mount namespace gets a fresh tmpfs on /tmp. The private remount keeps that mount
  // from reaching the machine's own /tmp.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) {
    // 77 tells the parent that the namespace could not be made, and the parent skips the test.
    return 77;
  }
  ::unsetenv("QUORVEL_REGISTRY_DIR");
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
  // With the variables set above, the volatile hive falls back to this path and the persistent one
  // goes under /tmp/config.
  const fs::path folder = fs::path("/tmp") / ("quorvel-" + std::to_string(::getuid()));
  c.prepare(folder);
  // The planted text is kept so a later change to it can be noticed.
  const std::string planted = ReadText(folder / "volatile.reg");
  RecordingReporter reporter;
  const bool found = RegistryStore::GetValue(kKey, "planted").has_value();
  if (found != c.read) return 1;
  if (c.read) return 0;
  // Nothing is written there either, and the reason is told once.
  if (RegistryStore::CreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\OTHER", HiveKind::Volatile)) return 2;
  // The second read lets the check below prove that repeated reads still report only once.
  RegistryStore::GetValue(kKey, "planted");
  if (ReadText(folder / "volatile.reg") != planted) return 3;
  int told = 0;
  for (const std::string& line : reporter.Lines()) {
    if (line == "the folder " + folder.string() +
                    " is not the user's own (a folder owned by the user, not a link, mode 0700); "
                    "the volatile settings are neither read from nor kept in it") {
      ++told;
    }
  }
  // The expected line names the folder and what it must be: owned by the user, not a link, mode
  // 0700.
  return told == 1 ? 0 : 4;
}

class PlantedFolderTest : public ::testing::TestWithParam<PlantedFolderCase> {};

TEST_P(PlantedFolderTest, OnlyTheUsersOwnPrivateFolderIsRead) {
  // Only root can hand the folder to another user with chown.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to make a folder owned by another user";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child runs the row in its own process and namespace, and its exit code carries the result.
  if (child == 0) ::_exit(PlantedFolderChild(GetParam()));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 77 from the child means no namespace could be made here, so the test is skipped.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 read as it should not be, 2 created a key, "
                                       "3 changed the planted hive, 4 not told once";
}

// Of the four rows, only the last is read: a real folder owned by the user with mode 0700. A
// folder owned by another user, one open to others, and a link to a private folder are all
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PlantedFolderTest,
    ::testing::Values(PlantedFolderCase{"OwnedByAnotherUser",
                                        [](const fs::path& folder) {
                                          fs::create_directory(folder);
                                          ::chmod(folder.c_str(), 0700);
                                          Plant(folder);
                                          ::chown((folder / "volatile.reg").c_str(), 65534, 65534);
                                          ::chown(folder.c_str(), 65534, 65534);
                                        },
                                        false},
                      PlantedFolderCase{"OpenToOthers",
                                        [](const fs::path& folder) {
                                          fs::create_directory(folder);
                                          ::chmod(folder.c_str(), 0777);
                                          Plant(folder);
                                        },
                                        false},
                      PlantedFolderCase{"LinkToAPrivateFolder",
                                        [](const fs::path& folder) {
                                          fs::create_directory("/tmp/elsewhere");
                                          ::chmod("/tmp/elsewhere", 0700);
                                          Plant("/tmp/elsewhere");
                                          fs::create_directory_symlink("/tmp/elsewhere", folder);
                                        },
                                        false},
                      PlantedFolderCase{"UsersOwnPrivateFolder",
                                        [](const fs::path& folder) {
                                          fs::create_directory(folder);
                                          ::chmod(folder.c_str(), 0700);
                                          Plant(folder);
                                        },
                                        true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A hive that is a link to a hive elsewhere: a change is written to the link's target,
// in the target's folder, and the link stays a link.
TEST_F(RegistryHiveTest, LinkedHiveIsWrittenThroughToItsTarget) {
  testsupport::TempDir elsewhere;
  const fs::path target = elsewhere / "shared.reg";
  WriteText(target, std::string(kHeader) + "[" + kKey + "]\n\"old\"=dword:00000001\n\n");
  fs::create_directories(folders.RegistryDir());
  // The persistent hive path is a symbolic link to a file in another folder.
  fs::create_symlink(target, Persistent());

  ASSERT_TRUE(RegistryStore::SetValue(kKey, "new", Dword(2)));

  // The write replaces the target file, not the link.
  EXPECT_TRUE(fs::is_symlink(Persistent()));
  EXPECT_EQ(ReadText(target), std::string(kHeader) + "[" + kKey +
                                  "]\n\"old\"=dword:00000001\n\"new\"=dword:00000002\n\n");
  // The target's folder holds only shared.reg afterwards, so no temporary file is left there.
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()), 1);
}

// A link planted in the lock file's place is not followed: the change fails and the
// file the link names is neither made nor touched.
TEST_F(RegistryHiveTest, LockFileLinkIsNotFollowed) {
  testsupport::TempDir elsewhere;
  fs::create_directories(folders.RegistryDir());
  WriteText(Persistent(), std::string(kHeader) + "[" + kKey + "]\n\n");
  // The lock path is a link to a file that does not exist.
  fs::create_symlink(elsewhere / "victim", fs::path(Persistent().string() + ".lock"));
  RecordingReporter reporter;

  // Taking the lock does not follow the link, so the change fails.
  EXPECT_FALSE(RegistryStore::SetValue(kKey, "new", Dword(2)));

  // The file the link names is never created.
  EXPECT_FALSE(fs::exists(elsewhere / "victim"));
  EXPECT_EQ(ReadText(Persistent()), std::string(kHeader) + "[" + kKey + "]\n\n");
}

}  // namespace
