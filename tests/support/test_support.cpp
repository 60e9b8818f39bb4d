// SPDX-License-Identifier: MIT
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>  // mkdtemp, setenv, unsetenv
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

namespace testsupport {

// An unset or empty TMPDIR falls back to /tmp. mkdtemp fills in the XXXXXX in place inside
// pattern's buffer and creates the folder; on failure errno is thrown as a system_error.
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      (base != nullptr && *base != '\0' ? std::string(base) : std::string("/tmp")) +
      "/quorvel-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Errors are ignored so the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // The old value is copied into a std::string before setenv, because the pointer getenv returned
  // may not stay valid once the environment changes.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

// Members initialise in declaration order, so temp_ exists before the three ScopedEnv members use
// its path. Only the ports folder is created here.
IsolatedFolders::IsolatedFolders()
    : ports_("QUORVEL_PORTS_DIR", (temp_ / "ports").string()),
      registry_("QUORVEL_REGISTRY_DIR", (temp_ / "registry").string()),
      state_("XDG_STATE_HOME", (temp_ / "state").string()) {
  std::filesystem::create_directory(PortsDir());
}

void IsolatedFolders::LinkPort(const std::string& portName,
                               const std::filesystem::path& device) const {
  std::filesystem::path entry = PortsDir() / portName;
  std::error_code ignored;
  // Any existing entry is removed first, so linking the same port name again replaces the link;
  // create_symlink still throws if it fails.
  std::filesystem::remove(entry, ignored);
  std::filesystem::create_symlink(device, entry);
}

LockHolder::LockHolder(const std::filesystem::path& lockFile) {
  int ready[2];
  // If the pipe cannot be made, nothing is forked: child_ stays -1 and holding_ stays false.
  if (pipe(ready) != 0) return;
  std::filesystem::create_directories(lockFile.parent_path());
  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here: the parent may have threads.
    close(ready[0]);
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock blocks until the lock is free, then the child reports '1' on success or '0' if open or
    // flock failed.
    char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? '1' : '0';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    // Sleeping keeps the descriptor open, and with it the lock, until the destructor kills the
    // child or 60 s pass.
    sleep(60);
    _exit(0);
  }
  close(ready[1]);
  if (child > 0) {
    child_ = child;
    char ok = '0';
    // The parent closed its write end above, so a child that dies before writing gives end of file
    // (read returns 0), and holding_ stays false. If fork failed, the read is skipped.
    holding_ = read(ready[0], &ok, 1) == 1 && ok == '1';
  }
  close(ready[0]);
}

LockHolder::~LockHolder() {
  if (child_ <= 0) return;
  // SIGKILL ends the child, and the kernel drops its flock with the process. waitpid reaps it so
  // no zombie is left.
  kill(child_, SIGKILL);
  int status = 0;
  waitpid(child_, &status, 0);
}

RecordingReporter::RecordingReporter() { platform::SetHiveReporter(this); }

RecordingReporter::~RecordingReporter() { platform::SetHiveReporter(nullptr); }

void RecordingReporter::Report(const std::string& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

std::vector<std::string> RecordingReporter::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

RecordingNotifier::RecordingNotifier(std::chrono::milliseconds autoDismiss)
    : autoDismiss_(autoDismiss) {
  platform::SetNotifier(this);
}

RecordingNotifier::~RecordingNotifier() { platform::SetNotifier(nullptr); }

// The mutex is released before notify_all, so threads waiting in WaitForCount can take the lock at
// once.
void RecordingNotifier::Record(const platform::Message& message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  changed_.notify_all();
}

void RecordingNotifier::Show(const platform::Message& message) {
  Record(message);
  if (autoDismiss_.count() > 0) std::this_thread::sleep_for(autoDismiss_);
}

void RecordingNotifier::ShowFromReader(const platform::Message& message, std::stop_token stop) {
  Record(message);
  if (autoDismiss_.count() <= 0) return;
  std::unique_lock lock(mutex_);
  // The predicate is always false, so this wait ends only when autoDismiss_ passes or the stop
  // token is requested. That makes it an interruptible sleep rather than a wait for a condition.
  changed_.wait_for(lock, stop, autoDismiss_, [] { return false; });
}

std::vector<platform::Message> RecordingNotifier::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::size_t RecordingNotifier::Count() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

bool RecordingNotifier::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The call returns the predicate's value at wake-up, so a count reached just as the time-out
  // ends still gives true. A count of 0 returns true at once.
  return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
}

void RecordingNotifier::Clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened gives an empty string rather than an error.
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream writes and closes at the end of this statement.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testsupport
