// SPDX-License-Identifier: MIT
#include "monitor/core/session_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/eintr.h"
#include "platform/user_file.h"

namespace {

// The reason is the platform's wording of what is wrong with the target, passed on as it came.
LogRefusal NotUsable(std::string reason) {
  return {LogRefusal::Kind::NotUsable, std::move(reason)};
}
// The reason is the system's text for the errno left by the failed open or access.
LogRefusal CannotOpen(int error) { return {LogRefusal::Kind::CannotOpen, std::strerror(error)}; }

// A sent byte as it reads in the log: the code page's bytes as they are, the rest that
// would not read as text escaped.
void AppendSentByte(std::string& out, unsigned char byte) {
  // Line breaks, tabs and the backslash get two-character escapes, so a sent carriage return and
  // line feed stay inside the mark instead of breaking the log's lines.
  switch (byte) {
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  // Other control bytes, DEL and '}' become \xHH; '}' is escaped because it closes the {TX: mark,
  // so it is written as \x7D. Bytes from 0x80 up pass unchanged.
  if (byte < 0x20 || byte == 0x7F || byte == '}') {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
    return;
  }
  out += static_cast<char>(byte);
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n =
        platform::RetryOnEintr([&] { return ::write(fd, bytes.data(), bytes.size()); });
    // A write that takes zero bytes counts as a failure, with errno set to EIO so the caller still
    // has a reason to keep.
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    // After a partial write, only the rest is offered again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

LogRefusal CheckLogTarget(const std::string& path) {
  if (std::string problem = platform::WriteTargetProblem(path); !problem.empty())
    return NotUsable(std::move(problem));
  // Filesystem errors are ignored: a failed exists() counts as absent, so the folder is checked
  // instead.
  std::error_code error;
  const bool exists = std::filesystem::exists(path, error);
  const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
  // An existing file must itself be writable, and a new one needs a writable folder: for an absent
  // logs/a.log, the absolute path's logs folder is checked. Nothing is created.
  if (::access(exists ? path.c_str() : folder.c_str(), W_OK) != 0) return CannotOpen(errno);
  return {};
}

LogRefusal SessionLog::Open(const std::string& target, Style wanted) {
  Close();
  if (std::string problem = platform::WriteTargetProblem(target); !problem.empty())
    return NotUsable(std::move(problem));
  // Non-blocking: a FIFO put in the file's place since it was looked at cannot hold the open.
  const int opened = platform::RetryOnEintr([&] {
    return ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                  0644);
  });
  if (opened < 0) return CannotOpen(errno);
  struct stat info {};
  // fstat looks at the descriptor actually opened, so a target swapped after the name was checked
  // is still caught. The descriptor is closed before refusing.
  if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {  // changed since it was looked at
    ::close(opened);
    return NotUsable("is not a regular file");
  }
  // Only the member updates run under the lock; the open and the checks above run without it,
  // after Close has released it.
  std::lock_guard lock(mutex);
  fd = opened;
  error = 0;
  path = target;
  style = wanted;
  // A fresh log starts at a line boundary with no mark open, so its first byte may be stamped.
  lineStart = true;
  inSent = false;
  return {};
}

void SessionLog::Close() {
  std::lock_guard lock(mutex);
  CloseLocked();
}

void SessionLog::CloseLocked() {
  if (fd < 0) return;
  // An open {TX: mark is closed so the file ends balanced. Put may fail here and close the
  // descriptor itself, so fd is checked again before closing.
  if (inSent) Put("}");
  inSent = false;
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool SessionLog::IsOpen() const {
  std::lock_guard lock(mutex);
  return fd >= 0;
}

std::string SessionLog::Path() const {
  std::lock_guard lock(mutex);
  return path;
}

void SessionLog::SetTimestamps(bool on) {
  std::lock_guard lock(mutex);
  style.timestamps = on;
}

int SessionLog::Error() const {
  std::lock_guard lock(mutex);
  return error;
}

void SessionLog::Put(std::string_view bytes) {
  // The errno is kept for Error and the descriptor closed. With fd at -1, every later Put,
  // Received and Sent does nothing until Open.
  if (fd >= 0 && !WriteAll(fd, bytes)) {
    error = errno;
    ::close(fd);
    fd = -1;  // said once by whoever shows the console; the session goes on without it
  }
}

// The date and time of day are formatted once a second; the milliseconds each line.
void SessionLog::Stamp(std::string& out) {
  // Only the first piece of a line is stamped. Clearing lineStart stops a second stamp until the
  // caller sees a newline written.
  if (!style.timestamps || !lineStart) return;
  lineStart = false;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The formatted date and second are reused while the second is unchanged. stampText is empty
  // before the first stamp, which forces formatting.
  if (seconds != stampSecond || stampText.empty()) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    // strftime returns the length it wrote, so only the formatted characters are kept.
    stampText.assign(text, std::strftime(text, sizeof text, "[%Y-%m-%d %H:%M:%S", &local));
    stampSecond = seconds;
  }
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d] ", static_cast<int>(millis));
  out += stampText;
  out += fraction;
}

void SessionLog::Received(std::string_view bytes) {
  std::lock_guard lock(mutex);
  if (fd < 0 || bytes.empty()) return;
  // Written straight from the caller's bytes. lineStart still follows the last byte, so timestamps
  // turned on later start at the right place.
  if (!inSent && !style.timestamps) {  // the plain log: the bytes as they came, no copy
    Put(bytes);
    lineStart = bytes.back() == '\n';
    return;
  }
  buffer.clear();
  // Received bytes end any open sent mark first.
  if (inSent) buffer += '}';
  inSent = false;
  for (std::size_t start = 0; start < bytes.size();) {
    // With timestamps, each line is cut after its newline so every line gets its own stamp:
    // "ab\ncd" becomes "ab\n" and "cd", both stamped, leaving lineStart false. Without timestamps
    // the whole input is one piece.
    std::size_t end = style.timestamps ? bytes.find('\n', start) : std::string_view::npos;
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    Stamp(buffer);
    buffer.append(bytes.substr(start, end - start));
    lineStart = buffer.back() == '\n';
    start = end;
  }
  Put(buffer);
}

void SessionLog::Sent(std::string_view bytes) {
  std::lock_guard lock(mutex);
  // Sent bytes are logged only when the style marks them; the dialog opens its log with markSent
  // set.
  if (fd < 0 || !style.markSent || bytes.empty()) return;
  buffer.clear();
  // Consecutive Sent calls share one mark, which stays open until the next Received or Close
  // writes the closing '}'. A stamp put before the mark clears lineStart.
  if (!inSent) {
    Stamp(buffer);
    buffer += "{TX:";
    inSent = true;
  }
  for (const char byte : bytes) AppendSentByte(buffer, static_cast<unsigned char>(byte));
  Put(buffer);
}
