// SPDX-License-Identifier: MIT
// The registry store under load and under crashes: the program's key wrapper and a
// process that loaded the library writing at once, and a writer killed at random moments.
// Both pay thousands of fsync'ed renames, so they carry the slow label.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/registry_key.h"
#include "platform/registry_hive.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryStore;

constexpr const char* kSubKey = "SOFTWARE\\MARONIX";
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX";

std::int32_t StoredDword(const std::string& name) {
  CRegistryKey key;
  key.OpenKey(RegistryRoot::LocalMachine, kSubKey);
  std::int32_t value = -1;
  key.ReadDword(name, value);
  return value;
}

// Files in the registry folder other than the two hives and their lock files: what a
// write killed before its rename would leave behind.
std::vector<std::string> Leftovers(const fs::path& dir) {
  const std::set<std::string> expected = {"persistent.reg", "volatile.reg", "persistent.reg.lock",
                                          "volatile.reg.lock"};
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!expected.count(name)) found.push_back(name);
  }
  return found;
}

int Wait(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class StoreStressTest : public testsupport::IsolatedTest {};

// The program's store and an installer's library share the hive files: each rewrites the
// whole file under the lock, so without it one would erase what the other just added.
TEST_F(StoreStressTest, ProgramAndLibraryWritingAtOnceLoseNothingSlow) {
  constexpr int kWrites = 1000;
  std::vector<std::string> script = {TIRNASH_CLIENT, TIRNASH_LIBRARY, "open", kSubKey};
  for (int i = 0; i < kWrites; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X %02X", i & 0xff, (i >> 8) & 0xff);
    script.insert(script.end(), {"write", "lib" + std::to_string(i), text, "2"});
  }
  script.push_back("close");

  const pid_t library = fork();
  ASSERT_GE(library, 0);
  if (library == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(5);
    std::vector<char*> argv;
    for (std::string& arg : script) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(6);
  }
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    CRegistryKey key;
    key.OpenKey(RegistryRoot::LocalMachine, kSubKey);
    bool ok = true;
    for (int i = 0; i < kWrites; ++i)
      ok = key.WriteDword("app" + std::to_string(i), i) == kRegistryOk && ok;
    _exit(ok ? 0 : 1);
  }
  EXPECT_EQ(Wait(library), 0);
  EXPECT_EQ(Wait(program), 0);

  int lost = 0;
  for (int i = 0; i < kWrites; ++i) {
    if (StoredDword("app" + std::to_string(i)) != i) ++lost;
    const auto bytes = RegistryStore::GetValue(kKey, "lib" + std::to_string(i));
    const std::vector<std::uint8_t> expected = {static_cast<std::uint8_t>(i & 0xff),
                                                static_cast<std::uint8_t>(i >> 8)};
    if (!bytes || bytes->data != expected) ++lost;
  }
  EXPECT_EQ(lost, 0) << "values lost out of " << 2 * kWrites;
}

// A writer killed at any moment (between its temporary file and the rename, say) must
// leave a hive that parses and holds every value whose write had returned; the next write
// clears whatever the killed one left behind.
TEST_F(StoreStressTest, WriterKilledAtRandomMomentsLosesNothingSlow) {
  constexpr int kKills = 200;
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  std::vector<int> acknowledged;
  int next = 0;
  for (int round = 0; round < kKills; ++round) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      close(report[0]);
      CRegistryKey key;
      key.OpenKey(RegistryRoot::LocalMachine, kSubKey);
      for (int n = next;; ++n) {
        if (key.WriteDword("v" + std::to_string(n), n) != kRegistryOk) _exit(1);
        if (write(report[1], &n, sizeof n) != sizeof n) _exit(2);
      }
    }
    close(report[1]);
    usleep(static_cast<useconds_t>(delayUs(random)));
    kill(writer, SIGKILL);
    int n = 0;
    while (read(report[0], &n, sizeof n) == sizeof n) acknowledged.push_back(n);
    close(report[0]);
    EXPECT_EQ(Wait(writer), 128 + SIGKILL);
    if (!acknowledged.empty()) next = acknowledged.back() + 1;
    // The hive parses after every kill: a damaged one would read as empty.
    if (!acknowledged.empty()) {
      ASSERT_EQ(StoredDword("v" + std::to_string(acknowledged.back())), acknowledged.back())
          << "after kill " << round;
    }
  }
  int lost = 0;
  for (int n : acknowledged) lost += StoredDword("v" + std::to_string(n)) != n;
  EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged writes";
  EXPECT_GT(acknowledged.size(), 0u);

  CRegistryKey key;
  key.OpenKey(RegistryRoot::LocalMachine, kSubKey);
  ASSERT_EQ(key.WriteDword("after", 1), kRegistryOk);
  EXPECT_TRUE(Leftovers(folders.RegistryDir()).empty())
      << "left behind: " << testing::PrintToString(Leftovers(folders.RegistryDir()));
  std::printf("[ figures  ] %d kills, %zu acknowledged writes, %d lost\n", kKills,
              acknowledged.size(), lost);
}

}  // namespace
