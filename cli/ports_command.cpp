// SPDX-License-Identifier: MIT
// quorvel-cli ports [set COMn|TELNET PATH | unset COMn|TELNET]: which device each port name
// leads to, whether this user can open it now (and why not), and the serial devices that
// no name leads to. `set` and `unset` make and remove the ports-directory entry; a target
// that is not a character device is refused (exit 2).
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/shown_text.h"
#include "link/detection.h"
#include "platform/serial_port.h"
#include "settings/port_settings.h"

namespace fs = std::filesystem;

namespace {

// The listing order. Set, Unset and CheckPortsArgs accept only these names, after upper-casing.
constexpr const char* kPortNames[] = {"COM1", "COM2", "COM3", "COM4", "TELNET"};

bool IsPortName(const std::string& name) {
  return std::find(std::begin(kPortNames), std::end(kPortNames), name) != std::end(kPortNames);
}

// stat follows symbolic links, so a link to a tty counts as a character device.
bool IsCharacterDevice(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// The device a path finally names (links followed), or the path when it leads nowhere.
fs::path FinalDevice(const fs::path& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  // A dangling link or a missing path comes back unchanged.
  return error ? path : canonical;
}

struct PortLine {
  std::string name;
  std::string resolvesTo;  // "" when the name leads to no device
  std::string source;      // "ports directory", "fallback" or "none"
  bool openable = false;
  std::string why;  // when not openable
};

PortLine Describe(const ProgramState& state, const std::string& name) {
  // The default covers names that resolve to nothing: no device, source "none".
  PortLine line{name, "", "none", false, "no device"};
  const auto path = platform::ResolvePortPath(name);
  if (!path) return line;
  line.resolvesTo = path->string();
  line.source = path->parent_path() == platform::PortsDirectory() ? "ports directory" : "fallback";
  std::error_code error;
  // A link's target is shown as written, next to the link's own path.
  if (fs::is_symlink(*path, error)) {
    const fs::path target = fs::read_symlink(*path, error);
    if (!error) line.resolvesTo += " -> " + target.string();
  }
  platform::SerialPort port;
  // The open uses the remembered speed, or 115200 when none is set; the port is closed right
  // after, since only openability is tested.
  const std::uint32_t speed =
      state.currentSpeed > 0 ? static_cast<std::uint32_t>(state.currentSpeed) : 115200;
  const bool opened = port.Open(*path, speed) == platform::OpenResult::Opened;
  // The result is built only so that ProblemText can phrase the open failure.
  CandidateResult result{0, static_cast<std::int32_t>(speed), path->string(),
                         port.LastOpenFailure(), false};
  port.Close();
  line.openable = opened;
  line.why = opened ? "" : ProblemText(result);
  return line;
}

// Serial devices on this machine: stable names first, then the plain USB ones.
std::vector<fs::path> SerialDevices() {
  std::vector<fs::path> found;
  std::error_code error;
  // A missing directory sets the error code and yields no entries; the error is not reported.
  for (const auto& entry : fs::directory_iterator("/dev/serial/by-id", error)) {
    found.push_back(entry.path());
  }
  std::vector<fs::path> plain;
  for (const auto& entry : fs::directory_iterator("/dev", error)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("ttyUSB") || file.starts_with("ttyACM")) plain.push_back(entry.path());
  }
  // Each group is sorted on its own, then the plain ttyUSB/ttyACM names follow all by-id names.
  std::sort(found.begin(), found.end());
  std::sort(plain.begin(), plain.end());
  found.insert(found.end(), plain.begin(), plain.end());
  return found;
}

int List(const ProgramState& state, const CliOptions& options) {
  if (const auto missing = platform::MissingPortsDirectory()) {
    return UsageError(MissingPortsDirectoryText(missing->string()));
  }
  std::vector<PortLine> lines;
  std::set<fs::path> mapped;
  for (const char* name : kPortNames) {
    lines.push_back(Describe(state, name));
    // Final devices are collected so that a by-id link to a tty that a port name already reaches
    // is not listed as unmapped.
    if (const auto path = platform::ResolvePortPath(name)) mapped.insert(FinalDevice(*path));
  }
  std::vector<std::pair<std::string, std::string>> unmapped;
  std::set<fs::path> seen;
  for (const fs::path& device : SerialDevices()) {
    const fs::path final = FinalDevice(device);
    // A by-id link and the ttyUSB0 it points to share one final device; the by-id entry comes
    // first and is the one listed.
    if (mapped.contains(final) || !seen.insert(final).second) continue;
    // The second field is empty when the device path is already final.
    unmapped.emplace_back(device.string(), final == device ? "" : final.string());
  }
  if (options.json) {
    nlohmann::ordered_json document;
    document["portsDirectory"] = platform::PortsDirectory().string();
    for (const PortLine& line : lines) {
      nlohmann::ordered_json port{
          {"device", line.resolvesTo}, {"source", line.source}, {"openable", line.openable}};
      // "why" is written only for ports that cannot be opened.
      if (!line.openable) port["why"] = line.why;
      document["ports"][line.name] = port;
    }
    // Set explicitly, so the key holds an empty array rather than being absent.
    document["unmapped"] = nlohmann::ordered_json::array();
    for (const auto& [device, final] : unmapped) {
      document["unmapped"].push_back({{"device", device}, {"resolvesTo", final}});
    }
    std::cout << JsonText(document) << '\n';
    return kExitOk;
  }
  // Paths and link targets are anybody's text: shown, never obeyed.
  std::cout << "ports directory: " << ShownText(platform::PortsDirectory().string()) << '\n';
  for (const PortLine& line : lines) {
    std::cout << line.name << ": ";
    // A name that leads nowhere gets "no device" and no source.
    if (line.resolvesTo.empty()) {
      std::cout << "no device\n";
      continue;
    }
    std::cout << ShownText(line.resolvesTo) << " (" << line.source << "); "
              << (line.openable ? "can be opened" : line.why) << '\n';
  }
  std::cout << "serial devices no port name leads to:";
  if (unmapped.empty()) std::cout << " none";
  std::cout << '\n';
  for (const auto& [device, final] : unmapped) {
    std::cout << "  " << ShownText(device + (final.empty() ? "" : " -> " + final)) << '\n';
  }
  return kExitOk;
}

// With --json each outcome is one object: {"name","device"}, {"name","removed"} or
// {"name","error"}; the text of a refusal goes to stderr as well.
int Refused(const std::string& name, int code, const std::string& why, const CliOptions& options) {
  if (options.json) std::cout << JsonText({{"name", name}, {"error", why}}) << '\n';
  // The JSON object goes to stdout, the message to stderr, and `code` chooses between the usage
  // and failure exit statuses.
  return code == kExitUsage ? UsageError(why) : Failure(why);
}

int Set(const std::string& name, const std::string& target, const CliOptions& options) {
  // Checked before anything is created, so a refused target leaves the directory untouched.
  if (!IsCharacterDevice(target)) {
    return Refused(name, kExitUsage, "'" + target + "' is not a character device", options);
  }
  if (platform::IsOwnTerminal(target)) {
    return Refused(name, kExitUsage, OwnTerminalText("'" + target + "'"), options);
  }
  const fs::path directory = platform::PortsDirectory();
  std::error_code error;
  fs::create_directories(directory, error);
  const fs::path entry = directory / name;
  // The link is made under NAME.new and renamed over the entry, replacing any existing entry in
  // one step. A stale .new from an earlier run is removed first.
  const fs::path temporary = directory / (name + ".new");
  fs::remove(temporary, error);
  // Made absolute against the current directory, so the link still leads to the device from
  // anywhere.
  fs::create_symlink(fs::absolute(target), temporary, error);
  // Rename only if the link was made; `error` then holds whichever step failed first.
  if (!error) fs::rename(temporary, entry, error);
  if (error) {
    return Refused(name, kExitFailed,
                   "cannot make " + entry.string() + " (" + error.message() + ")", options);
  }
  if (options.json) {
    std::cout << JsonText({{"name", name}, {"device", fs::absolute(target).string()}}) << '\n';
  } else {
    std::cout << name << " -> " << ShownText(fs::absolute(target).string()) << '\n';
  }
  return kExitOk;
}

int Unset(const std::string& name, const CliOptions& options) {
  const fs::path entry = platform::PortsDirectory() / name;
  std::error_code error;
  // A missing entry is not an error: remove returns false without setting `error`, and the command
  // succeeds with "removed": false.
  const bool removed = fs::remove(entry, error);
  if (!removed && error) {
    return Refused(name, kExitFailed,
                   "cannot remove " + entry.string() + " (" + error.message() + ")", options);
  }
  if (options.json) std::cout << JsonText({{"name", name}, {"removed", removed}}) << '\n';
  return kExitOk;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int CheckPortsArgs(const Args& args) {
  if (args.empty()) return kExitOk;
  // Names are case-insensitive, so "ports set com2 /dev/ttyUSB0" passes; set needs exactly a name
  // and a path.
  if (args[0] == "set" && args.size() == 3 && IsPortName(Upper(args[1]))) return kExitOk;
  if (args[0] == "unset" && args.size() == 2 && IsPortName(Upper(args[1]))) return kExitOk;
  return UsageError(
      "usage: ports | ports set COM1..COM4|TELNET PATH | ports unset COM1..COM4|TELNET");
}

int RunPorts(ProgramState& state, const Args& args, const CliOptions& options) {
  if (args.empty()) return List(state, options);
  // Indexing relies on CheckPortsArgs, which main runs before this, having checked the argument
  // count.
  if (args[0] == "set") return Set(Upper(args[1]), args[2], options);
  return Unset(Upper(args[1]), options);
}
