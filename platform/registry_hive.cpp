// SPDX-License-Identifier: MIT
// Registry hives as files: where they live, which hive holds a key, the lock around
// every change, and the reports of hives that cannot be used.
#include "platform/registry_hive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "platform/hive_file.h"
#include "platform/hive_text.h"
#include "platform/user_folders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using hivetext::Hive;
using hivetext::Key;

class StderrHiveReporter final : public HiveReporter {
 public:
  void Report(const std::string& line) override {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::fflush(stderr);
  }
};

// The library's C calls reach the hives with no handle to carry a reporter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<HiveReporter*> installedReporter{nullptr};

// Every operation reads the hives afresh; a problem is told once, not at every read.
void Report(const std::string& line) {
  static std::mutex mutex;
  static std::set<std::string> told;
  {
    std::lock_guard lock(mutex);
    if (!told.insert(line).second) return;
  }
  static StderrHiveReporter fallback;
  HiveReporter* reporter = installedReporter.load();
  (reporter != nullptr ? *reporter : fallback).Report(line);
}

std::string Named(const fs::path& hive) { return "registry hive " + hive.string(); }

std::string Reason(int error) { return std::strerror(error); }

fs::path SharedTmpFolder() { return fs::path("/tmp") / ("quorvel-" + std::to_string(getuid())); }

// The shared /tmp folder holds the volatile hive only when it is the user's own: anyone
// can make "/tmp/quorvel-<uid>" first and plant a hive in it. Says so once.
bool UntrustedFolder(const fs::path& hive) {
  const fs::path folder = hive.parent_path();
  if (folder != SharedTmpFolder()) return false;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;  // missing: made ours when written
  if (S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700) {
    return false;
  }
  Report("the folder " + folder.string() +
         " is not the user's own (a folder owned by the user, not a link, mode 0700); the "
         "volatile settings are neither read from nor kept in it");
  return true;
}

enum class HiveState { Usable, Unreadable, Damaged };

struct LoadedHive {
  HiveState state = HiveState::Usable;
  Hive hive;  // empty unless Usable
};

// A missing hive is an empty one; a damaged one reads as empty too, an unreadable one
// not at all.
LoadedHive Load(HiveKind kind) {
  const fs::path path = HivePath(kind);
  if (UntrustedFolder(path)) return {};
  std::string bytes;
  int error = 0;
  switch (hivefile::ReadFileBytes(path, bytes, error)) {
    case hivefile::ReadStatus::Missing: return {};
    case hivefile::ReadStatus::Failed:
      Report(Named(path) + " cannot be read: " + Reason(error));
      return {HiveState::Unreadable, {}};
    case hivefile::ReadStatus::Read: break;
  }
  if (auto hive = hivetext::ParseHive(bytes)) return {HiveState::Usable, std::move(*hive)};
  Report(
      Named(path) +
      " is not a registry file; its keys read as missing, and the next change sets it aside as " +
      path.filename().string() + ".corrupt");
  return {HiveState::Damaged, {}};
}

// Holds the exclusive lock on "<hive>.lock" for as long as it lives.
class HiveLock {
 public:
  // `target`: the hive about to be written, whose folder is made if missing.
  HiveLock(HiveKind kind, bool target) {
    const fs::path hive = HivePath(kind);
    int error = 0;
    if (target && UntrustedFolder(hive)) return;
    if (target && !hivefile::EnsurePrivateFolder(hive.parent_path(),
                                                 hive.parent_path() == SharedTmpFolder(), error)) {
      Report(Named(hive) + " cannot be written: its folder cannot be made: " + Reason(error));
      return;
    }
    fs::path lockPath = hive;
    lockPath += ".lock";
    lock_.emplace(lockPath, kHiveLockWait);
    if (lock_->GetState() == hivefile::HiveFileLock::State::TimedOut) {
      Report(Named(hive) + " stayed locked by another process (" + lockPath.string() + ") for " +
             std::to_string(kHiveLockWait.count() / 1000) + " s; nothing was changed");
    } else if (target && !lock_->Held()) {
      Report(Named(hive) + " cannot be locked: " + Reason(lock_->Error()));
    }
  }
  bool Held() const { return lock_ && lock_->Held(); }
  bool TimedOut() const {
    return lock_ && lock_->GetState() == hivefile::HiveFileLock::State::TimedOut;
  }

 private:
  std::optional<hivefile::HiveFileLock> lock_;
};

// Reads the hive for a change; the caller holds its lock. A damaged hive is moved aside
// and the change starts from an empty one; an unreadable one is never overwritten.
std::optional<Hive> LoadForWriting(HiveKind kind) {
  LoadedHive loaded = Load(kind);
  switch (loaded.state) {
    case HiveState::Usable: return std::move(loaded.hive);
    case HiveState::Unreadable: return std::nullopt;
    case HiveState::Damaged: break;
  }
  const fs::path path = HivePath(kind);
  int error = 0;
  const fs::path aside = hivefile::MoveAside(path, error);
  if (aside.empty()) {
    Report(Named(path) + " cannot be moved aside: " + Reason(error));
    return std::nullopt;
  }
  return Hive{};
}

bool Store(HiveKind kind, const Hive& hive) {
  const fs::path path = HivePath(kind);
  int error = 0;
  if (hivefile::ReplaceFile(path, hivetext::SerializeHive(hive), error)) return true;
  Report(Named(path) + " cannot be written: " + Reason(error));
  return false;
}

// A UTF-16 hive holds UTF-8 names only; a name in another encoding would come back
// changed, and so could not be found again.
bool CanHold(HiveKind kind, const Hive& hive, const std::string& name) {
  if (hivetext::CanStore(hive, name)) return true;
  Report(Named(HivePath(kind)) + " is in UTF-16 and cannot hold a name that is not UTF-8");
  return false;
}

constexpr std::array kSearchOrder{HiveKind::Persistent, HiveKind::Volatile};

bool ValidKeyName(const std::string& key) {
  return !key.empty() && key.front() != '\\' && key.back() != '\\' &&
         key.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos;
}

bool ValidValueName(const std::string& name) {
  return name.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos;
}

}  // namespace

fs::path HivePath(HiveKind kind) {
  const char* file = kind == HiveKind::Persistent ? "persistent.reg" : "volatile.reg";
  if (const char* dir = NonEmptyEnv("QUORVEL_REGISTRY_DIR")) return fs::path(dir) / file;
  if (kind == HiveKind::Persistent) return ConfigFolder() / "quorvel" / file;
  if (const char* runtime = NonEmptyEnv("XDG_RUNTIME_DIR"))
    return fs::path(runtime) / "quorvel" / file;
  return SharedTmpFolder() / file;
}

void SetHiveReporter(HiveReporter* reporter) { installedReporter.store(reporter); }

std::optional<HiveKind> RegistryStore::FindKey(const std::string& key) {
  for (HiveKind kind : kSearchOrder) {
    LoadedHive loaded = Load(kind);
    if (hivetext::FindKey(loaded.hive, key) != nullptr) return kind;
  }
  return std::nullopt;
}

std::optional<HiveKind> RegistryStore::CreateKey(const std::string& key, HiveKind kindIfNew) {
  if (!ValidKeyName(key)) return std::nullopt;
  // Most opens find their key: that needs no lock, so a lock held elsewhere delays only
  // the creation of a key.
  bool unsure = false;
  for (HiveKind kind : kSearchOrder) {
    LoadedHive loaded = Load(kind);
    if (loaded.state == HiveState::Unreadable) unsure = true;
    if (hivetext::FindKey(loaded.hive, key) != nullptr) return kind;
  }
  // The key may be in the hive that cannot be read: a copy in the other would split it.
  if (unsure) return std::nullopt;

  const HiveKind other =
      kindIfNew == HiveKind::Persistent ? HiveKind::Volatile : HiveKind::Persistent;
  // Both locks, always in the same order, so that two processes cannot create the same
  // key in different hives. The other hive's folder is not created just to lock it.
  HiveLock persistentLock(HiveKind::Persistent, kindIfNew == HiveKind::Persistent);
  if (persistentLock.TimedOut()) return std::nullopt;
  HiveLock volatileLock(HiveKind::Volatile, kindIfNew == HiveKind::Volatile);
  if (volatileLock.TimedOut()) return std::nullopt;
  const HiveLock& targetLock = kindIfNew == HiveKind::Persistent ? persistentLock : volatileLock;

  LoadedHive otherHive = Load(other);
  if (otherHive.state == HiveState::Unreadable) return std::nullopt;
  if (hivetext::FindKey(otherHive.hive, key) != nullptr) return other;
  if (!targetLock.Held()) return std::nullopt;
  auto hive = LoadForWriting(kindIfNew);
  if (!hive) return std::nullopt;
  if (hivetext::FindKey(*hive, key) != nullptr) return kindIfNew;
  if (!CanHold(kindIfNew, *hive, key)) return std::nullopt;
  hivetext::AddKey(*hive, key);
  if (!Store(kindIfNew, *hive)) return std::nullopt;
  return kindIfNew;
}

bool RegistryStore::SetValue(const std::string& key, const std::string& name,
                             const RegistryValue& value) {
  if (!ValidValueName(name)) return false;
  auto kind = FindKey(key);
  if (!kind) return false;
  HiveLock lock(*kind, true);
  if (!lock.Held()) return false;
  auto hive = LoadForWriting(*kind);
  if (!hive) return false;
  Key* target = hivetext::FindKey(*hive, key);
  if (target == nullptr || !CanHold(*kind, *hive, name)) return false;
  // The value it already has: nothing to write, and no fsync for every start-up to wait on.
  if (const hivetext::Entry* same = hivetext::FindValue(*target, name);
      same != nullptr && same->value && same->value->type == value.type &&
      same->value->data == value.data) {
    return true;
  }
  hivetext::SetValue(*hive, *target, name, value);
  return Store(*kind, *hive);
}

std::optional<RegistryValue> RegistryStore::GetValue(const std::string& key,
                                                     const std::string& name) {
  for (HiveKind kind : kSearchOrder) {
    LoadedHive loaded = Load(kind);
    if (Key* found = hivetext::FindKey(loaded.hive, key)) {
      const hivetext::Entry* entry = hivetext::FindValue(*found, name);
      return entry != nullptr ? entry->value : std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace platform
