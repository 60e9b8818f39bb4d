// SPDX-License-Identifier: MIT
// Windows: the per-user local application data folder, whose access the system already
// limits to its user.
#include <cstdlib>
#include <ctime>

#include "platform/state_files.h"

namespace platform {

namespace fs = std::filesystem;

fs::path StateFolder() {
  // LOCALAPPDATA first, then USERPROFILE\AppData\Local; when neither is set and non-empty, the
  // current folder "." is used.
  if (const char* local = std::getenv("LOCALAPPDATA"); local != nullptr && *local != '\0') {
    return local;
  }
  if (const char* profile = std::getenv("USERPROFILE"); profile != nullptr && *profile != '\0') {
    return fs::path(profile) / "AppData" / "Local";
  }
  return ".";
}

std::string MakePrivateFolder(const fs::path& folder) {
  std::error_code error;
  // No mode is set here; create_directories also succeeds, without an error, when the folder
  // already exists.
  fs::create_directories(folder, error);
  if (error) return error.message();
  // symlink_status keeps a link from passing as a folder; an error from this call also ends in "is
  // not a folder".
  if (!fs::is_directory(fs::symlink_status(folder, error)))
    return folder.string() + " is not a folder";
  return {};
}

std::string PrivateFileProblem(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  if (error) return error.message();
  if (fs::is_symlink(status)) return "is a symbolic link";
  // Only the kind of entry is judged; owner and permissions are not checked.
  if (!fs::is_regular_file(status)) return "is not a regular file";
  return {};
}

// Does nothing: no folder is opened or flushed here.
void SyncFolder(const fs::path&) {}

std::string LocalIsoTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_s takes the destination first, the reverse of localtime_r's argument order.
  localtime_s(&local, &now);
  char text[40] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  const std::string iso = text;
  return iso.size() < 5 ? iso : iso.substr(0, iso.size() - 2) + ":" + iso.substr(iso.size() - 2);
}

}  // namespace platform
