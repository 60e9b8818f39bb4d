// SPDX-License-Identifier: MIT
// quorvel-cli [--json] [--port P] [--speed S] [--help] [--version] <command> [arguments]
#include <csignal>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "platform/serial_port.h"

namespace {

using Runner = int (*)(ProgramState&, const Args&, const CliOptions&);
using ArgsCheck = int (*)(const Args&);  // kExitOk, or a usage error already reported

struct Command {
  std::string_view name;
  std::string_view synopsis;
  bool talksToAdapter;  // starts as the program does: detection first
  bool asksAdapter;     // with --port: the probe still comes first (a loader may ignore it)
  ArgsCheck checkArgs;  // run before the adapter is touched; null when the command checks itself
  Runner run;
};

int NoArguments(const Args& args) {
  return args.empty() ? kExitOk : UsageError("this command takes no arguments");
}

constexpr Command kCommands[] = {
    {"detect", "detect                     port, speed and AODI capability found", true, true,
     NoArguments, RunDetect},
    {"port", "port N                     remember COM port N (1..4)", false, false, CheckPortArgs,
     RunPort},
    {"speed", "speed S                    remember line speed S (57600, 115200, 230400)", false,
     false, CheckSpeedArgs, RunSpeed},
    {"ports", "ports [set NAME PATH | unset NAME]  which device each port name leads to", false,
     false, CheckPortsArgs, RunPorts},
    {"datacomm", "datacomm show | set field=value...", true, true, CheckDatacommArgs, RunDatacomm},
    {"phone", "phone show 1|2 | set 1|2 field=value...", true, true, CheckPhoneArgs, RunPhone},
    {"clock", "clock                      set the adapter's clock from this computer's", true, true,
     NoArguments, RunClock},
    {"reset", "reset --yes                erase every setting of the adapter", true, true,
     CheckResetArgs, RunReset},
    {"backup", "backup FILE                all settings to one JSON document", true, true,
     CheckBackupArgs, RunBackup},
    // Looks for the adapter itself (--diff too): a dry run never does.
    {"restore", "restore FILE [--dry-run|--diff]  all settings back from a backup", false, true,
     CheckRestoreArgs, RunRestore},
    // Each looks for the adapter itself when it needs it: a list or a show never does.
    {"history", "history [show N|diff N|restore N]  the settings kept before each write", false,
     true, CheckHistoryArgs, RunHistory},
    {"undo", "undo                       put back what the last write to this adapter changed",
     false, true, NoArguments, RunUndo},
    {"console",
     "console                    the adapter's console in this terminal (Ctrl+] ends it)", true,
     false, CheckConsoleArgs, RunConsole},
    {"flash", "flash FILE [--send TEXT] [--wait S]  load a firmware image when the adapter asks",
     true, false, CheckFlashArgs, RunFlash},
};

void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: quorvel-cli [--json] [--port P] [--speed S] [--help] [--version]\n"
      "                   <command> [arguments]\n\ncommands:\n",
      out);
  for (const Command& command : kCommands) {
    std::fprintf(out, "  %.*s\n", static_cast<int>(command.synopsis.size()),
                 command.synopsis.data());
  }
  std::fputs(
      "\nexit status: 0 done, 1 the adapter or the port failed, 2 bad usage or value\n"
      "(quorvel-cli --help says more)\n",
      out);
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// A reader that goes away (`| head`) ends our output, not the run: a transfer under way
// finishes and the port is put back. The exit status still tells that output was lost.
int WithOutputChecked(int code) {
  std::cout.flush();
  const bool lost = std::cout.fail() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!lost || code != kExitOk) return code;
  return Failure("the output could not be written in full");
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit fails the write (EFBIG), said as such
#endif
  platform::ReleasePortsOnFatalSignals();
  // Only the character set: numbers keep their C form in every locale.
  std::setlocale(LC_CTYPE, "");
  // The values every command shares; the windows' program holds the same in its shell.
  ProgramState state;
  CliOptions options;
  bool help = false;
  bool version = false;
  std::optional<std::string> port;
  std::optional<std::string> speed;
  std::string commandName;
  Args args;
  // Global options may stand anywhere; everything else belongs to the command.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--port" || arg == "--speed" || arg.starts_with("--port=") ||
               arg.starts_with("--speed=")) {
      const std::size_t equals = arg.find('=');
      const std::string_view option = arg.substr(0, equals);
      std::string value;
      if (equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return UsageError(std::string(option) + " needs a value");
      }
      (option == "--port" ? port : speed) = value;
    } else if (commandName.empty()) {
      if (arg.starts_with("-")) return UsageError("unknown option '" + std::string(arg) + "'");
      commandName = arg;
    } else {
      args.emplace_back(arg);
    }
  }

  if (help) {
    PrintHelp(std::cout);
    return kExitOk;
  }
  if (version) {
    std::cout << "quorvel-cli " QUORVEL_VERSION "\n";
    return kExitOk;
  }
  if (const int checked = ParseNamedPort(port, speed, options.named); checked != kExitOk)
    return checked;
  if (commandName.empty()) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  const Command* command = FindCommand(commandName);
  if (command == nullptr) return UsageError("unknown command '" + commandName + "' (see --help)");

  InstallStderrNotifier();
  if (command->checkArgs != nullptr) {
    if (const int check = command->checkArgs(args); check != kExitOk) return check;
  }
  if (command->talksToAdapter) {
    const int started = options.named.Given()
                            ? StartOnNamedPort(state, options.named, command->asksAdapter)
                            : StartAsProgram(state, options.named);
    if (started != kExitOk) return started;
  }
  return WithOutputChecked(command->run(state, args, options));
}
