// SPDX-License-Identifier: MIT
// HiveFile: the file operations under the registry store, each a failure value with
// its errno, never an exception.
//
//   ReadFileBytes()     a whole regular file (a folder or device in its place fails)
//   HiveFileLock        the exclusive flock on "<hive>.lock", waited for a bounded time
//   ReplaceFile()       temporary file "<path>.tmp-XXXXXX", fsync, rename; removes the
//                       temporary files that killed writers left behind
//   MoveAside()         a damaged file to "<path>.corrupt" (".corrupt.1", ... if taken)
//   EnsurePrivateFolder()
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::hivefile {

enum class ReadStatus { Read, Missing, Failed };
// `error` is set on Failed.
ReadStatus ReadFileBytes(const std::filesystem::path& path, std::string& bytes, int& error);

// Creates the missing folders of `folder`, private to the user. A folder under /tmp
// named after the user is used only when it is really the user's own.
bool EnsurePrivateFolder(const std::filesystem::path& folder, bool sharedTmp, int& error);

class HiveFileLock {
 public:
  // Unavailable: the lock file cannot be opened (or locked at all).
  enum class State { Held, Unavailable, TimedOut };
  // Waits at most `bound`; the window keeps painting meanwhile where a wait hook is set.
  HiveFileLock(const std::filesystem::path& lockPath, std::chrono::milliseconds bound);
  ~HiveFileLock();
  HiveFileLock(const HiveFileLock&) = delete;
  HiveFileLock& operator=(const HiveFileLock&) = delete;

  State GetState() const { return state_; }
  bool Held() const { return state_ == State::Held; }
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  int error_ = 0;
};

// The caller holds the lock that guards `path`.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, int& error);
// Names of our own temporary files for `path` ("<name>.tmp-" and six letters or digits).
bool IsLeftoverOf(const std::filesystem::path& path, std::string_view fileName);

// Returns the name it was moved to, or an empty path when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path, int& error);

}  // namespace platform::hivefile
