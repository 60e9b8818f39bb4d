// SPDX-License-Identifier: MIT
// The settings history's store in a folder of its own: entries come back newest first as
// they were kept, the folder and files are the user's alone, a killed keeping leaves
// nothing that is read, the bound drops the oldest, and files planted in the folder or
// damaged are skipped with a note.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "platform/state_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A fixed entry; the action and callBump tell entries apart, and the parts mark datacomm and port
// 2 as held.
HistoryEntry SomeEntry(const std::string& action, std::int32_t callBump = 0) {
  HistoryEntry entry;
  entry.time = "2026-12-14T11:38:49+09:00";
  entry.action = action;
  entry.origin = "command line";
  entry.port = "COM1";
  entry.speed = 115200;
  entry.parts = {true, false, true};
  entry.document.dataComm.callBump = callBump;
  entry.document.ports[1].forwardNumber = "0512345678";
  return entry;
}

// A file as the program leaves it: the user's alone.
void Plant(const fs::path& path, const std::string& text) {
  testsupport::WriteText(path, text);
  // Mode 0600, so that ListEntries does not skip the file as writable by others.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  // Every file in the folder, leftover temporaries included; directory_iterator gives them in no
  // set order.
  for (const auto& file : fs::directory_iterator(folder)) files.push_back(file.path());
  return files;
}

class HistoryStoreTest : public ::testing::Test {
 protected:
  testsupport::TempDir temp;
  // The fixture does not create this folder; KeepEntry makes it, and the bound tests make it with
  // MakePrivateFolder.
  fs::path folder = temp.Path() / "state" / "quorvel" / "history";
  // ListEntries appends one note for each skipped file; the vector is shared by every call in a
  // test.
  std::vector<std::string> notes;
};

TEST_F(HistoryStoreTest, EntriesComeBackNewestFirstInPrivateFiles) {
  ASSERT_EQ(KeepEntry(folder, SomeEntry("datacomm set", 0)), "");
  ASSERT_EQ(KeepEntry(folder, SomeEntry("reset", 1)), "");

  const std::vector<StoredEntry> entries = ListEntries(folder, notes);
  EXPECT_TRUE(notes.empty());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].entry.action, "reset");
  EXPECT_EQ(entries[0].entry.document.dataComm.callBump, 1);
  EXPECT_EQ(entries[1].entry.action, "datacomm set");
  EXPECT_EQ(entries[1].entry.port, "COM1");
  EXPECT_EQ(entries[1].entry.speed, 115200);
  EXPECT_EQ(entries[1].entry.parts, (PartChoice{true, false, true}));
  EXPECT_EQ(entries[1].entry.document.ports[1].forwardNumber, "0512345678");
  // The listed entry writes out to the same text as the one that was kept.
  EXPECT_EQ(EntryText(entries[1].entry), EntryText(SomeEntry("datacomm set", 0)));

  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The folder is 0700 and each file in it is 0600.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  for (const fs::path& file : FilesIn(folder)) {
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }
}

TEST_F(HistoryStoreTest, TheFolderFollowsXdgStateHome) {
  testsupport::ScopedEnv state("XDG_STATE_HOME", (temp.Path() / "elsewhere").string());
  // XDG_STATE_HOME wins when it is set; without it, the folder goes under HOME/.local/state.
  EXPECT_EQ(HistoryFolder(), temp.Path() / "elsewhere" / "quorvel" / "history");
  testsupport::ScopedEnv unset("XDG_STATE_HOME", std::nullopt);
  testsupport::ScopedEnv home("HOME", temp.Path().string());
  EXPECT_EQ(HistoryFolder(), temp.Path() / ".local" / "state" / "quorvel" / "history");
}

// A keeping killed between its write and its rename leaves only the temporary file: the
// list never reads it, and the next keeping removes it.
TEST_F(HistoryStoreTest, AKilledKeepingLeavesNothingThatIsRead) {
  ASSERT_EQ(KeepEntry(folder, SomeEntry("datacomm set")), "");
  // A temporary file named after an entry with a .json.tmp- suffix, holding half an entry and
  // dated an hour back.
  const fs::path leftover = folder / "20261214T000000.000000000Z.json.tmp-Ab12Cd";
  const std::string whole = EntryText(SomeEntry("phone OK"));
  testsupport::WriteText(leftover, whole.substr(0, whole.size() / 2));
  fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));

  const std::vector<StoredEntry> entries = ListEntries(folder, notes);
  // The temporary is passed over silently: no note and no entry.
  EXPECT_TRUE(notes.empty());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].entry.action, "datacomm set");

  ASSERT_EQ(KeepEntry(folder, SomeEntry("reset")), "");
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(ListEntries(folder, notes).size(), 2u);
}

TEST_F(HistoryStoreTest, TheBoundDropsTheOldestEntries) {
  ASSERT_EQ(platform::MakePrivateFolder(folder), "");
  const std::string text = EntryText(SomeEntry("old"));
  for (std::size_t i = 0; i < kHistoryEntryLimit; ++i) {
    char name[64];
    // %09zu pads the index to nine digits, so i = 1 gives 000000001, and the names sort oldest
    // first.
    std::snprintf(name, sizeof name, "20200101T000000.%09zuZ.json", i);
    Plant(folder / name, text);
  }
  // One more than the limit, so the oldest file, index 0, is dropped and index 1 stays.
  ASSERT_EQ(KeepEntry(folder, SomeEntry("new")), "");

  const std::vector<StoredEntry> entries = ListEntries(folder, notes);
  ASSERT_EQ(entries.size(), kHistoryEntryLimit);
  EXPECT_EQ(entries.front().entry.action, "new");
  EXPECT_FALSE(fs::exists(folder / "20200101T000000.000000000Z.json"));
  EXPECT_TRUE(fs::exists(folder / "20200101T000000.000000001Z.json"));
}

TEST_F(HistoryStoreTest, TheBoundOfBytesDropsTheOldestToo) {
  ASSERT_EQ(platform::MakePrivateFolder(folder), "");
  const std::string big(900 * 1024, ' ');
  // Files of more than 900 KiB each, three more than the byte bound can hold.
  const std::size_t count = kHistoryByteLimit / big.size() + 3;
  for (std::size_t i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "20200101T000000.%09zuZ.json", i);
    Plant(folder / name, EntryText(SomeEntry("old")) + big);
  }
  ASSERT_EQ(KeepEntry(folder, SomeEntry("new")), "");

  std::uintmax_t bytes = 0;
  for (const fs::path& file : FilesIn(folder)) bytes += fs::file_size(file);
  EXPECT_LE(bytes, kHistoryByteLimit);
  EXPECT_FALSE(fs::exists(folder / "20200101T000000.000000000Z.json"));
  // Builds the newest planted name with its index padded to nine digits, so count - 1 = 12 gives
  // 000000012; dropping starts at the oldest, so this file stays.
  EXPECT_TRUE(fs::exists(folder / ("20200101T000000." +
                                   std::string(9 - std::to_string(count - 1).size(), '0') +
                                   std::to_string(count - 1) + "Z.json")));
  EXPECT_EQ(ListEntries(folder, notes).front().entry.action, "new");
}

struct PlantedCase {
  const char* name;
  // Makes the file at `path`, given a good entry's text.
  void (*plant)(const fs::path& path, const std::string& good);
  // Only a part of the expected note, matched with find.
  const char* note;  // part of the note
};

const PlantedCase kPlanted[] = {
    {"Damaged",
     [](const fs::path& path, const std::string& good) {
       // Cuts 20 characters from the end, leaving JSON that does not parse.
       testsupport::WriteText(path, good.substr(0, good.size() - 20));
     },
     "not a JSON document"},
    {"Foreign",
     [](const fs::path& path, const std::string&) {
       testsupport::WriteText(path, "{\"format\":\"something else\"}");
     },
     "missing field"},
    {"ValueRestoreRefuses",
     [](const fs::path& path, const std::string& good) {
       std::string text = good;
       // Turns a good entry into a valid JSON one whose callBump value restore refuses. It needs
       // EntryText to write `"callBump": 0` (13 characters) exactly; without that, find gives npos
       // and replace throws.
       text.replace(text.find("\"callBump\": 0"), 13, "\"callBump\": 7");
       testsupport::WriteText(path, text);
     },
     "settings: datacomm: bad value 7 for callBump"},
    {"Link",
     [](const fs::path& path, const std::string& good) {
       // The link's target lies in the quorvel folder, outside the history folder, and holds a
       // good entry.
       testsupport::WriteText(path.parent_path().parent_path() / "elsewhere.json", good);
       fs::create_symlink(path.parent_path().parent_path() / "elsewhere.json", path);
     },
     "is a symbolic link"},
    {"WritableByOthers",
     [](const fs::path& path, const std::string& good) {
       Plant(path, good);
       fs::permissions(path, fs::perms::others_write, fs::perm_options::add);
     },
     "may be changed by other users"},
    {"NotAnEntrysName",
     [](const fs::path& path, const std::string& good) {
       // Ignores `path` and writes notes.json, a name that no entry has.
       testsupport::WriteText(path.parent_path() / "notes.json", good);
     },
     "not a history entry's name"},
};

class PlantedFileTest : public HistoryStoreTest,
                        public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedFileTest, IsSkippedWithANote) {
  ASSERT_EQ(KeepEntry(folder, SomeEntry("kept")), "");
  // Dated 2999, so the planted file would list first if it were read.
  GetParam().plant(folder / "29991231T235959.000000000Z.json", EntryText(SomeEntry("planted")));

  const std::vector<StoredEntry> entries = ListEntries(folder, notes);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].entry.action, "kept");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find(GetParam().note), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find("skipped"), std::string::npos) << notes[0];
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedFileTest, ::testing::ValuesIn(kPlanted),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
