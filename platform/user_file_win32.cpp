// SPDX-License-Identifier: MIT
// Windows: no FIFOs or device names to fear in a file box; a plain stream read and a
// write beside the target renamed over it.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/user_file.h"

namespace platform {

namespace fs = std::filesystem;

std::string SizeText(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

std::string ReadUserFile(const std::string& path, std::uint64_t limit, std::string& bytes) {
  bytes.clear();
  std::error_code error;
  // fs::status follows links, so a link to a regular file is read like the file itself.
  const fs::file_status status = fs::status(path, error);
  if (error) return error.message();
  if (fs::is_directory(status)) return "is a folder";
  if (!fs::is_regular_file(status)) return "is not a regular file";
  // The size is checked once, before opening; the read that follows takes the whole stream.
  if (fs::file_size(path, error) > limit) return "is larger than " + SizeText(limit);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::strerror(errno);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return {};
}

std::string WriteTargetProblem(const std::string& path, std::string* resolved) {
  std::error_code error;
  // When status fails, for example because the path does not exist, the status it leaves does not
  // count as existing, so the path is treated as a new file.
  const fs::file_status status = fs::status(path, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return fs::is_directory(status) ? "is a folder" : "is not a regular file";
  }
  if (resolved != nullptr) *resolved = path;
  return {};
}

std::string WriteUserFile(const std::string& path, const std::string& bytes) {
  if (std::string problem = WriteTargetProblem(path); !problem.empty()) return problem;
  std::error_code error;
  // A fixed name beside the target. trunc empties any file left there from an earlier write.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    // If writing or flushing fails, the partial temporary file is removed and the target is left
    // untouched.
    if (!out) {
      const std::string reason = std::strerror(errno);
      fs::remove(temporary, error);
      return reason;
    }
  }
  // fs::rename replaces an existing target. If it fails, the temporary file is removed and the
  // target keeps its old content.
  fs::rename(temporary, path, error);
  if (error) {
    const std::string reason = error.message();
    fs::remove(temporary, error);
    return reason;
  }
  return {};
}

}  // namespace platform
