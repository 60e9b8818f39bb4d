// SPDX-License-Identifier: MIT
// quorvel-cli flash FILE [--send TEXT] [--wait SECONDS]: the firmware download without
// the window. FILE is checked before anything is sent; the console opens, TEXT and CR
// are typed when given, and the first line beginning "Download" or "C_Download" within
// SECONDS (default 60) starts the transfer in that variant, the same transfer the window
// runs. Exit 0 when the last block was acknowledged (and the end marker written for
// "Download"), 1 when no announcement or an acknowledgement did not come, 2 bad usage.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_console.h"
#include "monitor/core/firmware_image.h"
#include "monitor/core/firmware_transfer.h"
#include "monitor/core/monitor_messages.h"

namespace {

constexpr int kDefaultWaitSeconds = 60;
constexpr int kMaxWaitSeconds = 24 * 3600;

struct FlashArgs {
  std::string file;
  std::optional<std::string> send;
  int waitSeconds = kDefaultWaitSeconds;
};

// The arguments, or the usage error already reported (its exit code in `failure`).
std::optional<FlashArgs> ParseFlashArgs(const Args& args, int& failure) {
  FlashArgs parsed;
  failure = kExitUsage;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--send" || arg == "--wait") {
      if (i + 1 >= args.size()) {
        UsageError(arg + " needs a value");
        return std::nullopt;
      }
      const std::string& value = args[++i];
      if (arg == "--send") {
        parsed.send = value;
        continue;
      }
      const auto seconds = ParseWholeNumber(value);
      if (!seconds || *seconds < 1 || *seconds > kMaxWaitSeconds) {
        UsageError("bad --wait '" + value + "' (whole seconds, 1.." +
                   std::to_string(kMaxWaitSeconds) + ")");
        return std::nullopt;
      }
      parsed.waitSeconds = *seconds;
    } else if (arg.starts_with("--")) {
      UsageError("unknown option '" + arg + "' for flash");
      return std::nullopt;
    } else if (parsed.file.empty()) {
      parsed.file = arg;
    } else {
      UsageError("flash takes one FILE");
      return std::nullopt;
    }
  }
  if (parsed.file.empty()) {
    UsageError("flash needs the image FILE");
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

int ImageRefusal(const std::string& file) {
  ImageProblem problem = ImageProblem::None;
  std::string why;
  if (FirmwareImage::Open(file, &problem, &why)) return kExitOk;
  if (problem == ImageProblem::Missing || problem == ImageProblem::CannotOpen) {
    return UsageError("cannot read the image '" + file + "' (" + kImageNotFound.text + ": " + why +
                      ")");
  }
  return UsageError("the image '" + file + "' " + why + "; nothing was sent");
}

int CheckFlashArgs(const Args& args) {
  int failure = kExitOk;
  const std::optional<FlashArgs> parsed = ParseFlashArgs(args, failure);
  if (!parsed) return failure;
  return ImageRefusal(parsed->file);
}

int RunFlash(ProgramState& state, const Args& args, const CliOptions& options) {
  int failure = kExitOk;
  const std::optional<FlashArgs> parsed = ParseFlashArgs(args, failure);
  if (!parsed) return failure;
  // Opened before the console, so the image cannot be missing once the adapter waits.
  std::optional<FirmwareImage> image = FirmwareImage::Open(parsed->file);
  if (!image) return ImageRefusal(parsed->file);

  // The adapter's echo never mixes with what scripts read from stdout.
  CliConsole console(state, STDERR_FILENO);
  if (!console.Open()) return kExitFailed;
  if (parsed->send) console.Monitor().WriteTyped(*parsed->send + "\r");
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(parsed->waitSeconds);
  const std::optional<FirmwareVariant> variant = console.WaitForAnnouncement(deadline);
  if (!variant) {
    std::cerr << "quorvel-cli: no line beginning \"Download\" or \"C_Download\" came within "
              << parsed->waitSeconds << " s\n";
    return kExitFailed;
  }

  const bool bar = ::isatty(STDERR_FILENO) != 0;
  const auto start = std::chrono::steady_clock::now();
  const TransferReport report =
      RunFirmwareTransfer(console.Monitor().Link(), console.Monitor().AckEvent(), *variant, *image,
                          [bar](std::uint64_t remaining, std::uint64_t total) {
                            if (bar) DrawProgressBar(remaining, total);
                          });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool hungUp = console.Monitor().Link().HungUp();
  console.Monitor().Close();
  const std::string variantName(RulesOf(*variant).announcement);
  nlohmann::ordered_json document{{"variant", variantName},
                                  {"bytes", report.bytesAcknowledged},
                                  {"blocks", report.blocksAcknowledged}};
  if (report.outcome != TransferOutcome::Done) {
    if (bar) WriteAll(STDERR_FILENO, "\n");
    platform::CurrentNotifier().Show(kDownloadingError);
    const TransferFailure stopped = DescribeFailure(report, hungUp);
    if (options.json) {
      document["failedBlock"] = stopped.failedBlock;
      document["error"] = stopped.reason;
      std::cout << JsonText(document) << '\n';
    } else {
      std::cerr << "quorvel-cli: " << FailureText(report, stopped) << '\n';
    }
    return kExitFailed;
  }
  document["seconds"] = std::round(seconds * 1000) / 1000;
  char secondsText[32];
  std::snprintf(secondsText, sizeof secondsText, "%.3f", seconds);
  if (options.json) {
    std::cout << JsonText(document) << '\n';
  } else {
    std::cout << "flashed " << report.bytesAcknowledged << " bytes in " << report.blocksAcknowledged
              << " blocks (" << variantName << ") in " << secondsText << " s\n";
  }
  return kExitOk;
}
