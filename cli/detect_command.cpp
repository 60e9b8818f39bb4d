// SPDX-License-Identifier: MIT
// detect, port, speed, reset: the main window's own commands.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "settings/port_settings.h"
#include "settings/registry_key.h"
#include "cli/cli.h"
#include "link/comm_link.h"
#include "link/exchange.h"
#include "link/exchange_messages.h"
#include "link/link_owner.h"
#include "platform/auto_reset_event.h"
#include "platform/notifier.h"

namespace {

// How long `reset --yes` listens for the adapter's "OK" after the erase command.
constexpr auto kResetAnswerWait = std::chrono::milliseconds(1500);

struct Choice {
  std::string_view name;  // as typed; the menu's label for a speed too
  std::int32_t value;
};

// The values the menu offers.
constexpr std::array<Choice, 4> kMenuPorts{{{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}}};
constexpr std::array<Choice, 6> kMenuSpeeds{{{"57600", 57600},
                                             {"115200", 115200},
                                             {"230400", 230400},
                                             {"56K", 57600},
                                             {"112K", 115200},
                                             {"230K", 230400}}};

template <std::size_t N>
std::optional<std::int32_t> Lookup(const std::array<Choice, N>& choices, std::string_view text) {
  for (const Choice& choice : choices) {
    if (choice.name == text) return choice.value;
  }
  return std::nullopt;
}

template <std::size_t N>
int CheckChoice(const Args& args, const char* what, const std::array<Choice, N>& choices) {
  if (args.size() != 1) return UsageError(std::string(what) + " takes one value");
  if (Lookup(choices, args[0])) return kExitOk;
  std::string names;
  for (const Choice& choice : choices) names += " " + std::string(choice.name);
  return UsageError("bad " + std::string(what) + " '" + args[0] + "' (one of" + names + ")");
}

void PrintPortSettings(const ProgramState& state, const CliOptions& options, bool withAodi) {
  Fields fields{{"port", std::to_string(state.currentPort)},
                {"speed", std::to_string(state.currentSpeed)}};
  if (withAodi) fields.emplace_back("aodi", std::to_string(state.aodiCapable));
  PrintFields(std::cout, fields, options);
}

// Sets one remembered value as the menu does (nothing probed) and stores only that value,
// so a `speed` run at the same time keeps its change.
template <std::size_t N>
int SetRemembered(ProgramState& state, const Args& args, const CliOptions& options,
                  const char* what, const std::array<Choice, N>& choices, std::int32_t& target,
                  bool (*store)(CRegistryKey&, const ProgramState&)) {
  if (const int check = CheckChoice(args, what, choices); check != kExitOk) return check;
  CRegistryKey key;
  LoadPortSettings(key, state);
  target = *Lookup(choices, args[0]);
  if (!store(key, state)) {
    return Failure(std::string("the ") + what + " could not be stored in the registry");
  }
  PrintPortSettings(state, options, false);
  return kExitOk;
}

// Receives the answer to the erase command in the owner-reply mode of the phone page.
class ResetAnswer final : public CLinkOwner {
 public:
  ReplySlot Slot(OwnerKind kind) override {
    if (kind != OwnerKind::PhonePage) return {};
    return {nullptr, &reply, &done};
  }
  std::string reply;
  platform::AutoResetEvent done;
};

}  // namespace

int RunDetect(ProgramState& state, const Args& args, const CliOptions& options) {
  if (!args.empty()) return UsageError("detect takes no arguments");
  PrintPortSettings(state, options, true);
  return kExitOk;
}

int CheckPortArgs(const Args& args) { return CheckChoice(args, "port", kMenuPorts); }
int CheckSpeedArgs(const Args& args) { return CheckChoice(args, "speed", kMenuSpeeds); }

int RunPort(ProgramState& state, const Args& args, const CliOptions& options) {
  return SetRemembered(state, args, options, "port", kMenuPorts, state.currentPort,
                       SaveRememberedPort);
}

int RunSpeed(ProgramState& state, const Args& args, const CliOptions& options) {
  return SetRemembered(state, args, options, "speed", kMenuSpeeds, state.currentSpeed,
                       SaveRememberedSpeed);
}

int CheckResetArgs(const Args& args) {
  if (args.size() == 1 && args[0] == "--yes") return kExitOk;
  return UsageError(
      "reset erases every setting of the adapter "
      "(ISDN MODEM의 모든 설정 내용을 지우겠습니까?); run \"reset --yes\" to do it");
}

int RunReset(ProgramState& state, const Args& args, const CliOptions& options) {
  if (const int check = CheckResetArgs(args); check != kExitOk) return check;
  // With --json the outcome is one object as well: {"reset":true} or {"reset":false,"error":...}.
  const auto outcome = [&](int code, const std::string& error) {
    if (options.json) {
      nlohmann::ordered_json document{{"reset", code == kExitOk}};
      if (!error.empty()) document["error"] = error;
      std::cout << JsonText(document) << '\n';
    }
    return code;
  };
  // The same bytes as the menu's reset; only here the adapter's "OK" is awaited, so that
  // a script learns whether the erase was taken.
  KeepHistoryFirst(state, "reset", kAllParts);
  ResetAnswer answer;
  CCommLink link;
  const ExchangeResult result =
      Exchange(link, state, &answer, kModePhoneWrite, kResetCommand, kResetAnswerWait);
  if (result.status == ExchangeStatus::OpenFailed || result.status == ExchangeStatus::LineRefused) {
    platform::Warn(std::string(kPortUnusable));
    return outcome(kExitFailed, "the port could not be opened");
  }
  if (result.status == ExchangeStatus::WriteFailed) {
    const std::string why = WriteFailedText(result.writeError);
    return outcome(Failure(why), why);
  }
  if (!result.Replied()) {
    const std::string why = "the adapter did not answer the erase command within 1500 ms";
    return outcome(Failure(why), why);
  }
  if (result.status == ExchangeStatus::ErrorReply) {
    const std::string why = "the adapter answered ERROR to AT$RESET";
    return outcome(Failure(why), why);
  }
  return outcome(kExitOk, "");
}
