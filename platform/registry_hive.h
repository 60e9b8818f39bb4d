// SPDX-License-Identifier: MIT
// Registry hives: the text files that stand in for the system registry.
//
// A hive is a file in registry export format:
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\MARONIX]
//   "SOFTWARE\\MARONIX\\ComNum"=dword:00000002
//   "blob"=hex:0a,1b,ff
//   (a blank line after every key block, the last one included)
// Two hives: persistent and volatile (cleared by a restart). Every change is made under
// an exclusive flock on "<hive>.lock", written to a temporary file "<hive>.tmp-XXXXXX",
// fsync'ed and renamed, so concurrent processes lose nothing and a crash never leaves a
// torn file; temporary files that a killed writer left are removed by the next write.
// The lock is waited for at most kHiveLockWait; after that the change fails. The lock
// file is never opened through a link; a hive that is a link is written through to its
// target, in the target's folder. The shared folder /tmp/quorvel-<uid> is used only when
// it is the user's own (no link, owned by the user, mode 0700); else the volatile hive is
// neither read nor written, and that is told once.
//
// Lines we do not understand are kept byte for byte; a hive exported by Windows or Wine
// (UTF-16) is read and written back in UTF-16. Only a file that is not a hive at all is
// damaged: it is moved aside to "<hive>.corrupt" before the next write and read as
// empty. A hive that cannot be read (a folder in its place, an I/O error) makes the
// operations that need it fail; nothing is thrown. Both, and a lock held too long, are
// told to the HiveReporter, once per problem and process.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class HiveKind { Persistent, Volatile };

struct RegistryValue {
  enum class Type { Dword, Binary } type = Type::Dword;
  std::vector<std::uint8_t> data;  // a dword is its 4 bytes, little-endian
};

// Hive file paths: $QUORVEL_REGISTRY_DIR/{persistent,volatile}.reg when set, else
// $XDG_CONFIG_HOME/quorvel/persistent.reg (~/.config/...) and
// $XDG_RUNTIME_DIR/quorvel/volatile.reg (or /tmp/quorvel-<uid>/volatile.reg).
std::filesystem::path HivePath(HiveKind kind);

// How long a change waits for another process's lock before it fails.
inline constexpr std::chrono::milliseconds kHiveLockWait{3000};

// Where problems with the hive files are told. The default writes one line to stderr
// ("<program>: registry hive <path> ..."); a library installs one that says nothing.
class HiveReporter {
 public:
  virtual ~HiveReporter() = default;
  virtual void Report(const std::string& line) = 0;
};
// nullptr puts the default back.
void SetHiveReporter(HiveReporter* reporter);

// Full key names are "HKEY_LOCAL_MACHINE\SOFTWARE\MARONIX" (no trailing backslash).
class RegistryStore {
 public:
  // Which hive holds `key`, if any (hives that cannot be read are skipped).
  static std::optional<HiveKind> FindKey(const std::string& key);
  // Creates the key in the hive of `kindIfNew` unless it exists in either hive.
  // Returns the hive that holds it, or nothing when the store cannot be written, or when
  // a hive cannot be read, so that it is unknown whether the key is there already.
  static std::optional<HiveKind> CreateKey(const std::string& key, HiveKind kindIfNew);
  // Sets a value of an existing key (in whichever hive holds it). False on failure.
  static bool SetValue(const std::string& key, const std::string& name, const RegistryValue& value);
  static std::optional<RegistryValue> GetValue(const std::string& key, const std::string& name);
};

}  // namespace platform
