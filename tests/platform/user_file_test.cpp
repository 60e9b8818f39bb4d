// SPDX-License-Identifier: MIT
// Writing a file the user named, killed half way: nothing but the finished file is left.
#include "platform/user_file.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool HoldsATemporaryFile(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  }
  return false;
}

// SIGTERM while the temporary file is being written: the write ends (renamed) before the
// signal takes the process, so the folder holds the whole new file and nothing else.
TEST(UserFileTest, SignalDuringTheWriteLeavesNoTemporaryFile) {
  testsupport::TempDir folder;
  const fs::path target = folder / "adapter.json";
  testsupport::WriteText(target, "old");
  const std::string bytes(128 * 1024 * 1024, 'x');  // long enough to be caught in the act
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::WriteUserFile(target.string(), bytes);
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!HoldsATemporaryFile(folder.Path()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(HoldsATemporaryFile(folder.Path())) << "the write was not caught";
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(HoldsATemporaryFile(folder.Path()));
  EXPECT_EQ(fs::file_size(target), bytes.size());
}

}  // namespace
