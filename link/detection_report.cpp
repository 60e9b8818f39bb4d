// SPDX-License-Identifier: MIT
// Why the detection found nothing, port by port, in words a user can act on.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "link/comm_link.h"
#include "link/detection.h"
#include "link/exchange.h"
#include "link/exchange_messages.h"
#include "platform/serial_port.h"

namespace {

using platform::OpenProblem;

}  // namespace

// Problem None means the port opened and was probed but gave no answer, so that case reads "no
// answer".
std::string ProblemText(const CandidateResult& result) {
  switch (result.failure.problem) {
    case OpenProblem::None: return "no answer";
    case OpenProblem::NoSuchDevice: return "no such device";
    case OpenProblem::NotASerialDevice: return "not a serial device";
    case OpenProblem::PermissionDenied:
      return "permission denied (add yourself to the dialout group: "
             "sudo usermod -aG dialout $USER, then log in again)";
    case OpenProblem::InUse:
      // The holder's process id is added only when the open found one.
      return result.failure.holderPid ? "in use by another program (process " +
                                            std::to_string(*result.failure.holderPid) + ")"
                                      : "in use by another program";
    case OpenProblem::SettingsRefused:
      // The speed is the candidate's own, so each refused speed gets its own text.
      return "refused the line settings at " + std::to_string(result.speed) + " bit/s";
    case OpenProblem::OwnTerminal: return "is this program's own terminal, not a port";
    case OpenProblem::Other:
      // The errno stored with the failure is turned into the system's message for it.
      return std::string("cannot be opened: ") + std::strerror(result.failure.error);
  }
  // Reached only for a problem value that none of the cases above lists.
  return "cannot be opened";
}

namespace {

// "COM2 (/x/ports/COM2 -> /dev/null)": where the name led, link target included.
std::string PortText(const CandidateResult& result) {
  std::string text = platform::PortName(static_cast<unsigned>(result.port));
  if (result.path.empty()) return text;
  text += " (" + result.path;
  // The error_code overloads keep a missing path or an unreadable link from throwing; on any error
  // the arrow part is left out.
  std::error_code error;
  if (std::filesystem::is_symlink(result.path, error)) {
    const auto target = std::filesystem::read_symlink(result.path, error);
    if (!error) text += " -> " + target.string();
  }
  return text + ")";
}

// "115200 and 230400", "57600, 115200 and 230400".
std::string SpeedList(const std::vector<std::int32_t>& speeds) {
  std::string text;
  for (std::size_t i = 0; i < speeds.size(); ++i) {
    // For {57600, 115200, 230400}, i=1 adds ", " and i=2 adds " and "; one speed gets no
    // separator, and an empty list gives "".
    if (i > 0) text += i + 1 == speeds.size() ? " and " : ", ";
    text += std::to_string(speeds[i]);
  }
  return text;
}

}  // namespace

std::string MissingPortsDirectoryText(const std::string& directory) {
  return "the ports directory " + directory +
         " (QUORVEL_PORTS_DIR) does not exist; no port was tried";
}

std::vector<std::string> DescribeDetection(const DetectionReport& report) {
  std::vector<std::string> lines;
  // A missing ports directory replaces every per-port line, because no port could have been tried.
  if (const auto missing = platform::MissingPortsDirectory()) {
    lines.push_back(MissingPortsDirectoryText(missing->string()));
    return lines;
  }
  // Ports in the order first tried; the same outcome at several speeds is said once.
  std::vector<std::int32_t> ports;
  // Each port appears once, in the order its first candidate was tried.
  for (const CandidateResult& result : report) {
    if (std::find(ports.begin(), ports.end(), result.port) == ports.end()) {
      ports.push_back(result.port);
    }
  }
  for (std::int32_t port : ports) {
    std::vector<std::int32_t> silentSpeeds;
    std::vector<std::string> problems;
    const CandidateResult* last = nullptr;
    for (const CandidateResult& result : report) {
      // Answered candidates are skipped, so a port whose every entry answered leaves last null and
      // gets no line.
      if (result.port != port || result.answered) continue;
      // The last unanswered entry supplies the path shown in the heading.
      last = &result;
      // An opened but silent candidate adds only its speed, once per speed.
      if (result.failure.problem == OpenProblem::None) {
        if (std::find(silentSpeeds.begin(), silentSpeeds.end(), result.speed) ==
            silentSpeeds.end()) {
          silentSpeeds.push_back(result.speed);
        }
        continue;
      }
      // Problems are deduplicated by their text: the same permission denial at two speeds is said
      // once, but two different holder pids stay separate.
      const std::string text = ProblemText(result);
      if (std::find(problems.begin(), problems.end(), text) == problems.end()) {
        problems.push_back(text);
      }
    }
    if (last == nullptr) continue;
    // For example, port 2 silent at both speeds gives "COM2 (/dev/ttyS1): no answer at 115200 and
    // 230400 bit/s".
    std::string line = PortText(*last) + ": ";
    std::string separator;
    // The silent speeds come first, then each problem, all joined by "; ".
    if (!silentSpeeds.empty()) {
      line += "no answer at " + SpeedList(silentSpeeds) + " bit/s";
      separator = "; ";
    }
    for (const std::string& problem : problems) {
      line += separator + problem;
      separator = "; ";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// The second line of a message about the link's port: "COM3 (/dev/ttyS2): <reason>".
std::string PortLine(const CCommLink& link, const std::string& reason) {
  // The device path is omitted when the port name led to no device.
  std::string line = platform::PortName(link.PortNumber());
  if (!link.DevicePath().empty()) line += " (" + link.DevicePath() + ")";
  return line + ": " + reason;
}

}  // namespace

std::string ReadErrorText(const CCommLink& link, bool everOpened) {
  std::string text(kReadError);
  // Once the port had opened, the read error needs no port line.
  if (everOpened) return text;
  // The link's last open is rebuilt as an unanswered candidate so that ProblemText can word its
  // failure.
  const CandidateResult tried{link.PortNumber(), static_cast<std::int32_t>(link.Speed()),
                              link.DevicePath(), link.LastOpenFailure(), false};
  return text + "\n" + PortLine(link, ProblemText(tried));
}

std::string WriteErrorText(std::string_view message, const CCommLink& link, int error) {
  // The message is followed by the port line with the errno of the failed write.
  return std::string(message) + "\n" + PortLine(link, WriteFailedText(error));
}
