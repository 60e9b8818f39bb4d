// SPDX-License-Identifier: MIT
#include "platform/hive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/auto_reset_event.h"
#include "platform/eintr.h"

namespace platform::hivefile {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempInfix = ".tmp-";

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = RetryOnEintr([&] { return ::write(fd, data.data(), data.size()); });
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Removes what writers killed between their temporary file and its rename left behind.
// Only under the lock: no live writer has a temporary file then.
void RemoveLeftovers(const fs::path& path) {
  std::error_code error;
  for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    if (IsLeftoverOf(path, it->path().filename().native())) {
      ::unlink(it->path().c_str());
    }
  }
}

}  // namespace

ReadStatus ReadFileBytes(const fs::path& path, std::string& bytes, int& error) {
  bytes.clear();
  // O_NONBLOCK: a FIFO in the hive's place must not hang the open.
  int fd = RetryOnEintr(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (fd < 0) {
    error = errno;
    // A folder of the path that is a file: the hive cannot exist there either.
    return (error == ENOENT || error == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
  }
  struct stat info {};
  ReadStatus status = ReadStatus::Read;
  if (::fstat(fd, &info) != 0) {
    error = errno;
    status = ReadStatus::Failed;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    status = ReadStatus::Failed;
  } else {
    char buffer[65536];
    for (;;) {
      ssize_t n = RetryOnEintr([&] { return ::read(fd, buffer, sizeof buffer); });
      if (n < 0) {
        error = errno;
        status = ReadStatus::Failed;
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return status;
}

bool EnsurePrivateFolder(const fs::path& folder, bool sharedTmp, int& error) {
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      error = errno;
      return false;
    }
  }
  struct stat info {};
  if (sharedTmp) {
    // Anyone can create this name in /tmp first; use it only if it is really ours.
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
        (info.st_mode & 0777) == 0700) {
      return true;
    }
    error = EPERM;
    return false;
  }
  if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  error = ENOTDIR;
  return false;
}

namespace {

// Changes with every completed write of the hive (each one renames a new file into place).
std::tuple<ino_t, std::int64_t, off_t> HiveStamp(const fs::path& hive) {
  struct stat info {};
  if (::stat(hive.c_str(), &info) != 0) return {0, 0, 0};
  return {info.st_ino,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          info.st_size};
}

constexpr int kBusyHolderLimit = 10;

}  // namespace

HiveFileLock::HiveFileLock(const fs::path& lockPath, std::chrono::milliseconds bound) {
  // O_NOFOLLOW: a link planted in the lock file's place must not make us create or lock
  // a file elsewhere.
  fd_ = RetryOnEintr(
      [&] { return ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); });
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  // flock cannot time out by itself: try without blocking, and sleep between tries,
  // briefly at first (the usual holder is done within milliseconds), then less often.
  // The bound is for a holder that is stuck: while the hive keeps changing, its holder is
  // working through writes of its own, so the wait goes on (up to kBusyHolderLimit times
  // the bound) rather than give up a change that would then be lost.
  fs::path hive = lockPath;
  hive.replace_extension();
  const auto start = std::chrono::steady_clock::now();
  auto deadline = start + bound;
  const auto limit = start + bound * kBusyHolderLimit;
  auto lastSeen = HiveStamp(hive);
  auto pause = std::chrono::milliseconds(1);
  AutoResetEvent neverSet;  // its Wait() is a sleep that keeps the window painting
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      state_ = State::Held;
      return;
    }
    if (errno != EINTR && errno != EWOULDBLOCK) {
      error_ = errno;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (const auto stamp = HiveStamp(hive); stamp != lastSeen) {
      lastSeen = stamp;
      deadline = std::min(now + bound, limit);
    }
    if (now >= deadline) {
      error_ = EWOULDBLOCK;
      state_ = State::TimedOut;
      break;
    }
    neverSet.Wait(std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
    pause = std::min(pause * 2, std::chrono::milliseconds(10));
  }
  ::close(std::exchange(fd_, -1));
}

HiveFileLock::~HiveFileLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool IsLeftoverOf(const fs::path& path, std::string_view fileName) {
  const std::string prefix = path.filename().native() + std::string(kTempInfix);
  if (!fileName.starts_with(prefix) || fileName.size() != prefix.size() + 6) return false;
  return std::ranges::all_of(fileName.substr(prefix.size()), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool ReplaceFile(const fs::path& hive, std::string_view bytes, int& error) {
  // A hive that is a link to another is written through to its target, in the target's
  // own folder, so the link stays.
  fs::path path = hive;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::error_code linkError;
    const fs::path next = fs::read_symlink(path, linkError);
    if (linkError) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  RemoveLeftovers(path);
  std::string temp = path.string() + std::string(kTempInfix) + "XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) &&
            RetryOnEintr([&] { return ::fsync(fd); }) == 0;
  if (!ok) error = errno;
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    RetryOnEintr([&] { return ::fsync(folder); });
    ::close(folder);
  }
  return true;
}

fs::path MoveAside(const fs::path& path, int& error) {
  for (int n = 0; n < 1000; ++n) {
    fs::path target = path;
    target += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    error = errno;
    return {};
  }
  error = EEXIST;
  return {};
}

}  // namespace platform::hivefile
