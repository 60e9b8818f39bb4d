// SPDX-License-Identifier: MIT
// backup, restore and flash against files that are not what their name says: devices,
// FIFOs, folders, symbolic links, empty and oversized files. Each is refused with exit 2
// and its reason before a byte reaches the adapter, and nothing at the path is replaced;
// a link to a regular file is written through to its target.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using quorvel_test::AdapterEnvironment;
using quorvel_test::ProgramResult;

ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_CLI);
  return quorvel_test::RunProgram(args);
}

// The kind of file at a path, without following a link: what "nothing replaced" compares.
std::string KindAt(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  if (S_ISLNK(info.st_mode)) return "link";
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISCHR(info.st_mode)) return "device";
  if (S_ISDIR(info.st_mode)) return "folder";
  return "file of " + std::to_string(info.st_size) + " bytes";
}

void SparseFile(const fs::path& path, std::uintmax_t size) {
  { std::ofstream out(path); }
  fs::resize_file(path, size);
}

struct SpecialCase {
  const char* name;
  const char* command;  // backup, restore or flash
  // Makes the file in the folder and returns the path to name on the command line.
  std::function<fs::path(const fs::path& folder)> make;
  const char* said;
};

class SpecialFileTest : public ::testing::TestWithParam<SpecialCase> {
 protected:
  testsupport::TempDir files;
};

TEST_P(SpecialFileTest, RefusedWithExitTwoNothingSentNothingReplaced) {
  AdapterEnvironment env{sim::Options{}};
  ASSERT_TRUE(env.Started());
  const SpecialCase& c = GetParam();
  const fs::path path = c.make(files.Path());
  const std::string before = KindAt(path);
  env.Adapter().ClearLog();

  std::vector<std::string> args{c.command, path.string()};
  if (std::string(c.command) == "flash") args.insert(args.end(), {"--wait", "1"});
  const ProgramResult result = RunCli(args);
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Success"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(env.Adapter().Log().empty());
  EXPECT_EQ(KindAt(path), before);
}

fs::path Fifo(const fs::path& folder) {
  const fs::path path = folder / "fifo";
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  return path;
}

fs::path Empty(const fs::path& folder) {
  testsupport::WriteText(folder / "empty", "");
  return folder / "empty";
}

fs::path Dangling(const fs::path& folder) {
  fs::create_symlink(folder / "nowhere" / "file.json", folder / "dangling");
  return folder / "dangling";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpecialFileTest,
    ::testing::Values(
        SpecialCase{"BackupDevice", "backup", [](const fs::path&) { return fs::path("/dev/null"); },
                    "cannot write /dev/null: is a device, not a regular file"},
        SpecialCase{"BackupFifo", "backup", Fifo, "fifo: is a FIFO, not a regular file"},
        SpecialCase{"BackupFolder", "backup", [](const fs::path& f) { return f; }, ": is a folder"},
        SpecialCase{"BackupDanglingLink", "backup", Dangling, "dangling: is a symbolic link to "},
        SpecialCase{"RestoreDevZero", "restore",
                    [](const fs::path&) { return fs::path("/dev/zero"); },
                    "cannot read /dev/zero: is a device, not a regular file"},
        SpecialCase{"RestoreFifo", "restore", Fifo, "fifo: is a FIFO, not a regular file"},
        SpecialCase{"RestoreFolder", "restore", [](const fs::path& f) { return f; },
                    ": is a folder"},
        SpecialCase{"RestoreEmpty", "restore", Empty, "empty: not a JSON document"},
        SpecialCase{"RestoreOversize", "restore",
                    [](const fs::path& f) {
                      SparseFile(f / "big.json", 1024 * 1024 + 1);
                      return f / "big.json";
                    },
                    "big.json: is larger than 1 MB"},
        // Exactly the limit is read, and refused only for what it holds.
        SpecialCase{"RestoreExactlyTheLimit", "restore",
                    [](const fs::path& f) {
                      SparseFile(f / "limit.json", 1024 * 1024);
                      return f / "limit.json";
                    },
                    "limit.json: not a JSON document"},
        SpecialCase{"FlashDevZero", "flash", [](const fs::path&) { return fs::path("/dev/zero"); },
                    "the image '/dev/zero' is not a regular file; nothing was sent"},
        SpecialCase{"FlashFifo", "flash", Fifo, "fifo' is not a regular file; nothing was sent"},
        SpecialCase{"FlashFolder", "flash", [](const fs::path& f) { return f; },
                    "is not a regular file; nothing was sent"},
        SpecialCase{"FlashEmpty", "flash", Empty, "empty' is empty; nothing was sent"},
        SpecialCase{"FlashOversize", "flash",
                    [](const fs::path& f) {
                      SparseFile(f / "big.bin", 16 * 1024 * 1024 + 1);
                      return f / "big.bin";
                    },
                    "big.bin' is larger than 16 MB; nothing was sent"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A link to a regular file in another folder: the link stays, its target gets the new
// document, written beside the target (no temporary file is left in either folder).
TEST(BackupThroughLink, WritesTheTargetAndKeepsTheLink) {
  AdapterEnvironment env{sim::Options{}};
  ASSERT_TRUE(env.Started());
  testsupport::TempDir linkFolder;
  testsupport::TempDir targetFolder;
  const fs::path target = targetFolder / "adapter.json";
  testsupport::WriteText(target, "old");
  const fs::path link = linkFolder / "latest.json";
  fs::create_symlink(target, link);

  const ProgramResult result = RunCli({"backup", link.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), target);
  EXPECT_EQ(testsupport::ReadText(target).rfind("{\n  \"format\": \"quorvel-backup\",", 0), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(linkFolder.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(targetFolder.Path()), fs::directory_iterator()),
            1);
}

// A relative link target is taken from the link's own folder, not from the working one.
TEST(BackupThroughLink, RelativeTargetIsFoundFromTheLinksFolder) {
  AdapterEnvironment env{sim::Options{}};
  ASSERT_TRUE(env.Started());
  testsupport::TempDir folder;
  fs::create_directory(folder / "sub");
  testsupport::WriteText(folder / "sub" / "b.json", "old");
  fs::create_symlink("sub/b.json", folder / "a.json");

  const ProgramResult result = RunCli({"backup", (folder / "a.json").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(folder / "a.json"));
  EXPECT_EQ(testsupport::ReadText(folder / "sub" / "b.json")
                .rfind("{\n  \"format\": \"quorvel-backup\",", 0),
            0u);
}

// A backup holds the user's telephone numbers: a new one is theirs alone, and one that
// replaces a file keeps that file's mode (0644 made a private backup readable to all).
struct ModeCase {
  const char* name;
  int existing;  // -1: no file there yet
  mode_t expected;
};

class BackupModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BackupModeTest, KeepsTheTargetsModeOrIsPrivate) {
  AdapterEnvironment env{sim::Options{}};
  ASSERT_TRUE(env.Started());
  testsupport::TempDir folder;
  const fs::path file = folder / "adapter.json";
  if (GetParam().existing >= 0) {
    testsupport::WriteText(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(GetParam().existing)), 0);
  }
  const mode_t mask = ::umask(022);
  const ProgramResult result = RunCli({"backup", file.string()});
  ::umask(mask);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Backup, BackupModeTest,
                         ::testing::Values(ModeCase{"New", -1, 0600},
                                           ModeCase{"Private", 0600, 0600},
                                           ModeCase{"GroupReadable", 0640, 0640},
                                           ModeCase{"Public", 0644, 0644}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
