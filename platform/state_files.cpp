// SPDX-License-Identifier: MIT
#include "platform/state_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/eintr.h"
#include "platform/user_folders.h"

namespace platform {

namespace fs = std::filesystem;

// An empty XDG_STATE_HOME counts as unset through NonEmptyEnv, so the folder under HomeFolder is
// used; a value that is set is taken as it stands, relative or not.
fs::path StateFolder() {
  if (const char* state = NonEmptyEnv("XDG_STATE_HOME")) return state;
  return HomeFolder() / ".local" / "state";
}

std::string MakePrivateFolder(const fs::path& folder) {
  std::error_code error;
  // Parents get the default mode and their errors are ignored: any failure shows up in the mkdir
  // below, and only the last folder is made 0700.
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
  // EEXIST is accepted so that an existing entry goes on to the checks below, which decide whether
  // it may be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  struct stat info {};
  // lstat, not stat, so a symbolic link at the folder's name is seen as a link and refused, not
  // followed.
  if (::lstat(folder.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return folder.string() + " is a symbolic link, not a folder";
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
  if (info.st_uid != ::geteuid()) return folder.string() + " belongs to another user";
  // Only the permission bits are compared: an existing 0755 folder of this user is tightened to
  // 0700, and a 0700 one is left as it is.
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
    return std::strerror(errno);
  }
  return {};
}

std::string PrivateFileProblem(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return "is a symbolic link";
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  if (info.st_uid != ::geteuid()) return "belongs to another user";
  // Only write bits for group or others refuse the file: 0644 passes, 0664 fails.
  if ((info.st_mode & 0022) != 0) return "may be changed by other users";
  return {};
}

void SyncFolder(const fs::path& folder) {
  const int fd =
      RetryOnEintr([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  // A folder that cannot be opened is skipped, and the fsync result is not checked.
  if (fd < 0) return;
  RetryOnEintr([&] { return ::fsync(fd); });
  ::close(fd);
}

std::string LocalIsoTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  const std::string iso = text;  // "+0900" -> "+09:00"
  // %z gives +hhmm, so the last two characters are split off and a colon is put before them: +0900
  // becomes +09:00. A text shorter than 5 characters, such as an empty one when strftime wrote
  // nothing, is returned unchanged.
  return iso.size() < 5 ? iso : iso.substr(0, iso.size() - 2) + ":" + iso.substr(iso.size() - 2);
}

}  // namespace platform
