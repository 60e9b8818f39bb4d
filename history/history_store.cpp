// SPDX-License-Identifier: MIT
#include "history/history_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include <nlohmann/json.hpp>

#include "backup/adapter_settings.h"
#include "platform/state_files.h"
#include "settings/program_state.h"
#include "platform/user_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The format and version are written into every entry and ParseEntry refuses any file whose values
// differ, so entries from another program or layout are skipped rather than read as settings.
constexpr const char* kFormat = "quorvel-history";
constexpr int kVersion = 1;
// An entry is a settings document and a few lines more.
constexpr std::uint64_t kEntryFileLimit = kBackupFileLimit;
// A temporary file older than this belongs to no keeping under way: a killed one.
constexpr auto kStaleTemporary = std::chrono::minutes(1);
// Entry names end with this suffix and temporary files hold the mark below, so the two kinds never
// match each other's tests.
constexpr std::string_view kSuffix = "Z.json";
constexpr std::string_view kTemporaryMark = ".json.tmp-";

// "20261214T023849.123456789Z.json": the name sorts as the time does.
std::string EntryName(std::chrono::system_clock::time_point when) {
  const auto since = when.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  // The fraction is the nanoseconds left over after whole seconds, printed below as nine
  // zero-padded digits.
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &whole);
#else
  gmtime_r(&whole, &utc);
#endif
  char stamp[32] = {};
  // The stamp is 15 characters and the fraction 10, so both fit their buffers with room for the
  // NUL.
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  char fraction[16] = {};
  std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos.count()));
  return std::string(stamp) + fraction + std::string(kSuffix);
}

bool IsEntryName(const std::string& name) {
  // The stem is compared with the shape from its second character on: 8 digits, 'T', 6 digits,
  // '.', 9 digits, 25 characters in all; a name of any other length or without the suffix is
  // refused before the loop.
  constexpr std::string_view kShape = "dddddddddTdddddd.ddddddddd";  // before the suffix
  if (name.size() != kShape.size() - 1 + kSuffix.size() || !name.ends_with(kSuffix)) return false;
  const std::string_view stem(name.data(), name.size() - kSuffix.size());
  for (std::size_t i = 0; i < stem.size(); ++i) {
    const char want = kShape[i + 1];
    const char c = stem[i];
    if (want == 'd' ? (c < '0' || c > '9') : c != want) return false;
  }
  return true;
}

// The next name in order: the time's last digit up by one, carried.
std::string NameAfter(std::string name) {
  // Walks back from the last character before the suffix, skipping 'T' and '.', so a carry crosses
  // them: ".000000009" becomes ".000000010", and ".999999999" becomes ".000000000" with the
  // seconds raised. The result need not be a real clock time; it only has to sort after its input.
  for (std::size_t i = name.size() - kSuffix.size(); i-- > 0;) {
    if (name[i] < '0' || name[i] > '9') continue;
    if (name[i] != '9') {
      ++name[i];
      return name;
    }
    name[i] = '0';
  }
  return name;
}

bool IsTemporaryName(const std::string& name) {
  return name.find(kTemporaryMark) != std::string::npos;
}

// Our files in the folder, oldest first (names sort as times).
std::vector<fs::directory_entry> EntryFiles(const fs::path& folder) {
  std::vector<fs::directory_entry> files;
  std::error_code error;
  // A folder that cannot be listed leaves the error set and the loop empty, so callers get no
  // files rather than an exception.
  for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
    if (IsEntryName(file.path().filename().string())) files.push_back(file);
  }
  // The digits have a fixed width, so comparing names as text orders them by time.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return files;
}

void RemoveStaleTemporaries(const fs::path& folder) {
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
    if (!IsTemporaryName(file.path().filename().string())) continue;
    std::error_code timeError;
    const auto written = fs::last_write_time(file.path(), timeError);
    // Only files whose last write is over a minute old are removed; a file whose time cannot be
    // read is left alone.
    if (!timeError && now - written > kStaleTemporary) fs::remove(file.path(), timeError);
  }
}

void DropBeyondBound(const fs::path& folder) {
  std::vector<fs::directory_entry> files = EntryFiles(folder);
  std::uint64_t bytes = 0;
  std::vector<std::uint64_t> sizes;
  for (const fs::directory_entry& file : files) {
    std::error_code error;
    // symlink_status does not follow links, so a link or any other non-regular file counts as zero
    // bytes, as does a file whose size cannot be read.
    const std::uint64_t size =
        fs::symlink_status(file.path(), error).type() == fs::file_type::regular
            ? fs::file_size(file.path(), error)
            : 0;
    sizes.push_back(error ? 0 : size);
    bytes += sizes.back();
  }
  std::size_t count = files.size();
  // Drops oldest first until both bounds hold: with 501 entries under the byte limit, only the
  // oldest goes.
  for (std::size_t i = 0;
       i < files.size() && (count > kHistoryEntryLimit || bytes > kHistoryByteLimit); ++i) {
    std::error_code error;
    fs::remove(files[i].path(), error);  // a link goes, never what it points to
    --count;
    bytes -= sizes[i];
  }
}

std::vector<std::string> PartList(const PartChoice& parts) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Names come out in kRestoreParts order, whatever order the flags were set in.
    if (parts[i]) names.emplace_back(kRestoreParts[i]);
  }
  return names;
}

std::string Shown(const Json& value) {
  // Invalid UTF-8 is replaced rather than thrown on, and the text is cut to 40 bytes so that a
  // hostile field cannot flood a message.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

}  // namespace

fs::path HistoryFolder() { return platform::StateFolder() / "quorvel" / "history"; }

std::string HistoryPortName(std::int32_t port, const std::string& device) {
  // An empty device gives the port number form: port 3 gives "COM3".
  return device.empty() ? "COM" + std::to_string(port) : device;
}

std::string PartNames(const PartChoice& parts) {
  std::string text;
  for (const std::string& name : PartList(parts)) text += (text.empty() ? "" : " ") + name;
  return text;
}

std::string EntryText(const HistoryEntry& entry) {
  Json document = Json::object();
  document["format"] = kFormat;
  document["version"] = kVersion;
  document["time"] = entry.time;
  document["action"] = entry.action;
  document["origin"] = entry.origin;
  document["port"] = entry.port;
  document["speed"] = entry.speed;
  document["parts"] = PartList(entry.parts);
  // The settings text is parsed back so that it nests in the entry as an object rather than as one
  // quoted string; ordered_json keeps the fields in the order set here.
  document["settings"] = Json::parse(BackupText(entry.document, entry.time));
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<std::string> ParseEntry(std::string_view text, HistoryEntry& entry) {
  // Text refused by JsonTooDeep is never handed to the parser.
  if (JsonTooDeep(text)) return {"not a history entry (nested too deep)"};
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception&) {
    return {"not a JSON document"};
  }
  if (!document.is_object()) return {"not a history entry (not a JSON object)"};
  std::vector<std::string> problems;
  const std::set<std::string> keys{"format", "version", "time",  "action",  "origin",
                                   "port",   "speed",   "parts", "settings"};
  for (const std::string& key : keys) {
    if (!document.contains(key)) problems.push_back("missing field '" + key + "'");
  }
  for (const auto& [key, value] : document.items()) {
    if (!keys.contains(key)) problems.push_back("unknown field '" + key.substr(0, 40) + "'");
  }
  // Returning here means every known field exists below; indexing a missing key on this non-const
  // document would otherwise insert a null.
  if (!problems.empty()) return problems;
  if (document["format"] != kFormat) {
    return {"not a history entry of this program (format " + Shown(document["format"]) + ")"};
  }
  if (document["version"] != kVersion) {
    return {"history entry version " + Shown(document["version"]) + " is not known"};
  }
  for (const char* key : {"time", "action", "origin", "port"}) {
    if (!document[key].is_string()) {
      problems.push_back("bad value " + Shown(document[key]) + " for " + key + " (a text)");
    }
  }
  // The bound keeps the value inside std::int32_t, so the get<std::int32_t> further down cannot
  // overflow.
  if (!document["speed"].is_number_integer() || document["speed"].get<std::int64_t>() < 0 ||
      document["speed"].get<std::int64_t>() > 10'000'000) {
    problems.push_back("bad value " + Shown(document["speed"]) + " for speed");
  }
  entry.parts = {};
  const Json& parts = document["parts"];
  // The array must be non-empty and no longer than PartChoice. A repeated known name sets the same
  // flag again and is accepted; any unknown name fails the whole list.
  bool partsGood = parts.is_array() && !parts.empty() && parts.size() <= entry.parts.size();
  for (std::size_t i = 0; partsGood && i < parts.size(); ++i) {
    const auto known = std::find_if(std::begin(kRestoreParts), std::end(kRestoreParts),
                                    [&](const char* part) { return parts[i] == part; });
    partsGood = known != std::end(kRestoreParts);
    if (partsGood) entry.parts[static_cast<std::size_t>(known - std::begin(kRestoreParts))] = true;
  }
  if (!partsGood) problems.push_back("bad value " + Shown(parts) + " for parts");
  // The document inside gets every check a settings file gets from `restore`.
  for (const std::string& problem :
       ParseBackup(document["settings"].dump(-1, ' ', false, Json::error_handler_t::replace),
                   entry.document)) {
    problems.push_back("settings: " + problem);
  }
  // entry.parts and entry.document may already be filled when problems are returned; the text
  // fields are set only once every check has passed.
  if (!problems.empty()) return problems;
  entry.time = document["time"].get<std::string>();
  entry.action = document["action"].get<std::string>();
  entry.origin = document["origin"].get<std::string>();
  entry.port = document["port"].get<std::string>();
  entry.speed = document["speed"].get<std::int32_t>();
  return {};
}

std::string KeepEntry(const fs::path& folder, const HistoryEntry& entry) {
  if (std::string problem = platform::MakePrivateFolder(folder); !problem.empty()) return problem;
  RemoveStaleTemporaries(folder);
  // Two keepings in one nanosecond, or a clock set back: the name after the newest, so
  // that the order of the names stays the order of the keepings.
  std::string name = EntryName(std::chrono::system_clock::now());
  const std::vector<fs::directory_entry> existing = EntryFiles(folder);
  // The newest existing name wins over the clock whenever the clock's name does not sort after it.
  if (!existing.empty() && name <= existing.back().path().filename().string()) {
    name = NameAfter(existing.back().path().filename().string());
  }
  std::error_code error;
  while (fs::exists(fs::symlink_status(folder / name, error))) name = NameAfter(name);
  const fs::path file = folder / name;
  // A failed write returns before DropBeyondBound, so no old entry is dropped for a keeping that
  // did not happen.
  if (std::string problem = platform::WriteUserFile(file.string(), EntryText(entry));
      !problem.empty()) {
    return problem;
  }
  platform::SyncFolder(folder);
  DropBeyondBound(folder);
  return {};
}

std::vector<StoredEntry> ListEntries(const fs::path& folder, std::vector<std::string>& notes) {
  std::vector<StoredEntry> entries;
  std::error_code error;
  // A folder that does not exist yields no entries and no notes.
  if (!fs::exists(folder, error)) return entries;
  for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
    const std::string name = file.path().filename().string();
    // Temporary files are passed over without a note; any other name that is not an entry's gets
    // one.
    if (!IsEntryName(name) && !IsTemporaryName(name)) {
      notes.push_back(file.path().string() + ": skipped (not a history entry's name)");
    }
  }
  std::vector<fs::directory_entry> files = EntryFiles(folder);
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    const fs::path& path = it->path();
    // The file's ownership and permissions are checked before anything is read, and reading is
    // capped at kEntryFileLimit bytes.
    std::string problem = platform::PrivateFileProblem(path);
    std::string text;
    if (problem.empty()) problem = platform::ReadUserFile(path.string(), kEntryFileLimit, text);
    StoredEntry stored{path, {}};
    if (problem.empty()) {
      const std::vector<std::string> problems = ParseEntry(text, stored.entry);
      // Only the first problem goes into the note, keeping each skipped file to one line.
      if (!problems.empty()) problem = problems.front();
    }
    if (!problem.empty()) {
      notes.push_back(path.string() + ": skipped (" + problem + ")");
      continue;
    }
    entries.push_back(std::move(stored));
  }
  return entries;
}

bool HistoryWanted() {
  const char* setting = std::getenv("QUORVEL_HISTORY");
  // Only the exact value "off" turns history off; unset, "OFF" or "0" all keep it on.
  return setting == nullptr || std::string_view(setting) != "off";
}

std::string KeepBeforeWrite(const ProgramState& state, const std::string& action,
                            const std::string& origin, const PartChoice& parts,
                            const BackupDocument& held) {
  if (!HistoryWanted()) return {};
  HistoryEntry entry;
  entry.time = platform::LocalIsoTimeNow();
  entry.action = action;
  entry.origin = origin;
  entry.port = HistoryPortName(state.currentPort, state.portDevice);
  entry.speed = state.currentSpeed;
  entry.parts = parts;
  entry.document = held;
  // A value no document may hold would make an entry that nothing could put back.
  entry.document.missing.clear();
  for (const InvalidSetting& bad : SettleInvalidSettings(entry.document)) {
    entry.document.missing.push_back(bad.name);
  }
  return KeepEntry(HistoryFolder(), entry);
}

bool ReadAndKeep(const ProgramState& state, const std::string& action, const std::string& origin,
                 const PartChoice& parts, DataCommVariant variant, BackupDocument& held,
                 std::string& problem) {
  // `held` is emptied and given the variant before anything else, so even with history off the
  // caller gets a document of the right variant.
  held = {};
  held.variant = variant;
  problem.clear();
  if (!HistoryWanted()) return true;
  if (!ReadAdapterOnce(state, held)) {
    problem = "the adapter's settings could not be read";
    return false;
  }
  // Once the read succeeds the result is true even when keeping fails; `problem` then says why no
  // entry was kept.
  problem = KeepBeforeWrite(state, action, origin, parts, held);
  return true;
}
