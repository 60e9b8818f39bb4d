// SPDX-License-Identifier: MIT
// SessionLog: a console session kept in a file as it happens, for the command line's
// `console --log` and the console window's log alike.
//
// Only a regular file, or a new one, is used: a FIFO would block the open (and a one-shot
// reader would see a first open's end of file), and a device, the port's own above all,
// would take every received byte back. The log is appended to, never cut. The first write
// that fails closes it and keeps its errno, so the failure is said once and the console
// goes on without it.
//
// Plainly, every received byte goes in as it came. The window's log may also mark what
// was sent, as {TX:...} (bytes below 0x20, 0x7F, '\' and '}' escaped, the code page's
// pairs as they are), and may begin each line with the local time,
// "[2026-12-14 02:50:01.123] ". Both sides may write from their own threads.
#pragma once

#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

struct LogRefusal {
  enum class Kind {
    None,
    NotUsable,   // not a regular file (a folder, a FIFO, a device), or a dangling link
    CannotOpen,  // the system would not let it be opened
  };
  Kind kind = Kind::None;
  std::string reason;  // "is a FIFO, not a regular file", or the errno's own text
  explicit operator bool() const { return kind != Kind::None; }
};

// Writes all of `bytes` to `fd` (EINTR and partial writes handled); false (errno set)
// when the descriptor would not take them all. The log's writer, and the command line's.
bool WriteAll(int fd, std::string_view bytes);

// What SessionLog::Open would refuse, found without making anything.
LogRefusal CheckLogTarget(const std::string& path);

struct SessionLogStyle {
  bool markSent = false;
  bool timestamps = false;
};

class SessionLog {
 public:
  using Style = SessionLogStyle;

  SessionLog() = default;
  ~SessionLog() { Close(); }
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // Starts a log at `path` (appended to); a running one is closed first.
  LogRefusal Open(const std::string& path, Style style = {});
  void Close();
  bool IsOpen() const;
  // The file, as it was named to Open ("" before any).
  std::string Path() const;
  void SetTimestamps(bool on);

  // Bytes from the adapter, in order.
  void Received(std::string_view bytes);
  // Bytes sent to the adapter; nothing unless the style marks them.
  void Sent(std::string_view bytes);
  // The errno of the first failed write, 0 while the log is whole (reset by Open).
  int Error() const;

 private:
  void Put(std::string_view bytes);  // mutex held
  void Stamp(std::string& out);      // mutex held
  void CloseLocked();

  mutable std::mutex mutex;
  int fd = -1;
  int error = 0;
  std::string path;
  Style style;
  bool lineStart = true;  // the next byte begins a line (a time stamp goes first)
  bool inSent = false;    // a {TX: mark is open
  std::string buffer;     // reused for what one call writes
  std::time_t stampSecond = 0;
  std::string stampText;  // "[2026-12-14 02:50:01" of stampSecond
};
