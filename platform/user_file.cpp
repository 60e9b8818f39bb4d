// SPDX-License-Identifier: MIT
#include "platform/user_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/eintr.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Turns a mode that is not a regular file into a refusal text. Both ReadUserFile and
// WriteTargetProblem use it.
std::string KindText(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// Loops because write may take only part of the bytes. A write of zero bytes is reported as EIO,
// so the caller's strerror(errno) names a real error.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        RetryOnEintr([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// After this many hops, WriteTargetProblem gives up with ELOOP's text.
constexpr int kLinkHops = 40;  // as the kernel's own limit (ELOOP)

}  // namespace

// Counts whole mebibytes, rounded down: 16777216 gives "16 MB", and any limit under 1048576 shows
// as "0 MB".
std::string SizeText(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

std::string ReadUserFile(const std::string& path, std::uint64_t limit, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK: a FIFO without a writer must not hang the open.
  const int fd = RetryOnEintr(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string problem;
  // Kind and size are judged on the open descriptor, so the file that is checked is the one that
  // is read, even if its name is replaced in between.
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = KindText(info.st_mode);
  } else if (static_cast<std::uint64_t>(info.st_size) > limit) {
    problem = "is larger than " + SizeText(limit);
  } else {
    // st_size only gates the start: reading goes on to end of file in chunks of up to 64 KiB, and
    // the limit is checked again after each chunk.
    char buffer[65536];
    for (;;) {
      const ssize_t n = RetryOnEintr([&] { return ::read(fd, buffer, sizeof buffer); });
      if (n < 0) {
        problem = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      if (bytes.size() > limit) {  // grew while being read
        problem = "is larger than " + SizeText(limit);
        break;
      }
    }
  }
  ::close(fd);
  // After any failure the caller gets no partial content.
  if (!problem.empty()) bytes.clear();
  return problem;
}

std::string WriteTargetProblem(const std::string& path, std::string* resolved) {
  fs::path target = path;
  struct stat info {};
  // Follows the link chain by hand with lstat so that every hop is judged. A relative link is
  // resolved against the folder of the link that holds it: a/link pointing to b.txt gives a/b.txt.
  for (int hop = 0;; ++hop) {
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno != ENOENT) return std::strerror(errno);
      // A missing path on the first hop is a new file and is allowed, but a link whose target is
      // missing is refused.
      if (hop > 0) return "is a symbolic link to " + target.string() + ", which does not exist";
      break;  // a new file
    }
    if (!S_ISLNK(info.st_mode)) {
      if (!S_ISREG(info.st_mode)) return KindText(info.st_mode);
      break;
    }
    if (hop == kLinkHops) return std::strerror(ELOOP);
    std::error_code error;
    const fs::path next = fs::read_symlink(target, error);
    if (error) return error.message();
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  if (resolved != nullptr) *resolved = target.string();
  return {};
}

std::string WriteUserFile(const std::string& path, const std::string& bytes) {
  std::string target;
  if (std::string problem = WriteTargetProblem(path, &target); !problem.empty()) return problem;
  // A replaced file keeps who may read it; a new one is the user's alone (a backup holds
  // their telephone numbers).
  mode_t mode = 0600;
  // The target is now either a regular file or not there at all. A missing file keeps 0600; an
  // existing one keeps all 07777 bits, including setuid.
  if (struct stat info{}; ::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  // A signal that would end us waits until the temporary file is renamed or removed:
  // none is ever left beside the target.
  sigset_t fatal;
  sigset_t previous;
  sigemptyset(&fatal);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&fatal, signal);
  ::pthread_sigmask(SIG_BLOCK, &fatal, &previous);
  // The temporary file sits in the target's own folder, so the rename stays within one file
  // system. mkostemp fills in the XXXXXX.
  std::string temporary = target + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return std::strerror(error);
  }
  // Runs in order: set the mode, write every byte, then fsync. errno is saved at once, because
  // close below may overwrite it.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) &&
            RetryOnEintr([&] { return ::fsync(fd); }) == 0;
  int error = ok ? 0 : errno;
  // A close error counts only when every step before it succeeded; otherwise the earlier error is
  // kept.
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  // The temporary file is removed before the old mask is restored, so a held signal arrives only
  // after it is gone.
  if (!ok) ::unlink(temporary.c_str());
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok ? std::string() : std::strerror(error);
}

}  // namespace platform
