// SPDX-License-Identifier: MIT
// quorvel-cli: one command per run on the same core the windows use.
//
// main.cpp owns the program's state (port, speed, AODI answer), starts as the program does
// (LoadPortSettings, DetectAdapter, SavePortSettings) for the commands that talk to the
// adapter, then runs the command from its table, handing it the state.
// Exit status: 0 done, 1 the adapter or the port failed (an ERROR answer, no answer, a
// value that could not be stored), 2 bad usage or a bad value (refused before anything
// is sent). Boxes the windows would show go to stderr.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backup/backup_document.h"
#include "phone/core/phone_fields.h"
#include "settings/program_state.h"

class CDataCommSession;
class CPhonePageLink;
struct DataCommSettings;
struct PhonePortSettings;
enum class DataCommVariant;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The port and speed of --port and --speed; all empty when neither was given.
struct NamedPort {
  std::optional<std::int32_t> port;   // the state's currentPort to use
  std::optional<std::int32_t> speed;  // the state's currentSpeed to use
  std::optional<std::string> device;  // --port /dev/PATH
  std::string label;                  // as the user named it ("COM2", "/dev/ttyUSB0")
  bool Given() const { return port || speed; }
};

// This run's options, read once by main and handed to every command.
struct CliOptions {
  bool json = false;
  NamedPort named;
};

// Checks --port and --speed into `named`; kExitUsage (reported) for a bad value.
int ParseNamedPort(const std::optional<std::string>& port, const std::optional<std::string>& speed,
                   NamedPort& named);
// "9600".."230400" or "56K", "112K", "230K"; nothing otherwise.
std::optional<std::int32_t> ParseLineSpeed(std::string_view text);
// "WHAT is this program's own terminal, not a port; ...": the refusal of a port that
// leads to the user's terminal or a standard stream.
std::string OwnTerminalText(const std::string& what);
// kExitOk, or kExitUsage (said) when the port name's device is this program's own terminal.
int RefuseOwnTerminalEntry(const std::string& portName);
// Uses the named port and speed, no search, nothing remembered. With `askAdapter`, the
// probe and the AODI question on that port alone: kExitFailed (why said) without answer.
int StartOnNamedPort(ProgramState& state, const NamedPort& named, bool askAdapter);

using Args = std::vector<std::string>;  // the command's own arguments, after its name
using Fields = std::vector<std::pair<std::string, std::string>>;  // field name -> value

// Field names without the shell's glob characters: "openThreshold[0]" <-> "openThreshold.0"
// ("speedDial[0..9]" -> "speedDial.0..9"). Names without an index pass unchanged. The
// bracket form stays the tables' own, the backup document's and the JSON output's.
std::string DottedFieldName(std::string_view name);
std::string BracketFieldName(std::string_view name);

// "name=value" lines (names in the dotted form), or one JSON object with --json (numbers
// unquoted, names as the tables hold them).
void PrintFields(std::ostream& out, const Fields& fields, const CliOptions& options);
// The fields as one JSON object; a value that reads back as the same integer is a number.
nlohmann::ordered_json FieldsToJson(const Fields& fields);
// A document as text (compact for indent -1); bytes that are not UTF-8 are replaced.
std::string JsonText(const nlohmann::ordered_json& document, int indent = -1);
// "2026-12-12T14:35:20+09:00".
std::string IsoTime(const std::tm& localTime);
// Splits "field=value" at the first '='; false when there is no '=' or no field name.
// A dotted field name comes back in the bracket form.
bool SplitAssignment(const std::string& text, std::string& field, std::string& value);
// A whole decimal 32-bit number, nothing before or after it; nothing otherwise.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);
// "a, b, c", field names in the dotted form.
std::string NameList(const std::vector<std::string>& names);

// Starts as the program does: loads the remembered port and speed, runs the detection,
// stores its result. kExitOk when the adapter answered; kExitFailed after the "not found"
// warning and one line per port on why; kExitUsage when a named ports directory is missing.
// With --port or --speed in `named`, StartOnNamedPort(true) instead.
int StartAsProgram(ProgramState& state, const NamedPort& named);
// Makes the boxes the windows would show go to stderr, their text word for word.
void InstallStderrNotifier();
// Prints "quorvel-cli: <text>" to stderr and returns kExitUsage ...
int UsageError(const std::string& text);
// ... or kExitFailed.
int Failure(const std::string& text);
// The failure of a write sequence after its message: "write failed: <reason>" when a
// command could not be written (`writeError` its errno), else just the failure code.
int WriteStopped(int writeError);
// The full --help text.
void PrintHelp(std::ostream& out);
// True when --help gives every field of both tables a meaning.
bool EveryFieldHasAMeaning();

// Checked before the adapter is touched: "reset" needs "--yes".
int CheckResetArgs(const Args& args);
// "datacomm": field names, numbers and ranges, so a bad value is refused before detection.
int CheckDatacommArgs(const Args& args);
// "phone": subcommand, port, field names and values, checked before detection.
int CheckPhoneArgs(const Args& args);
// "port", "speed": the value, before the registry is touched.
int CheckPortArgs(const Args& args);
int CheckSpeedArgs(const Args& args);
// "backup FILE", "restore FILE [--dry-run | --diff]".
int CheckBackupArgs(const Args& args);
int CheckRestoreArgs(const Args& args);

// Commands living in their own files.
int RunDetect(ProgramState& state, const Args& args, const CliOptions& options);
int RunPort(ProgramState& state, const Args& args, const CliOptions& options);
int RunSpeed(ProgramState& state, const Args& args, const CliOptions& options);
int RunReset(ProgramState& state, const Args& args, const CliOptions& options);
int RunDatacomm(ProgramState& state, const Args& args,
                const CliOptions& options);  // show | set field=value...
int RunClock(ProgramState& state, const Args& args, const CliOptions& options);
int RunPhone(ProgramState& state, const Args& args,
             const CliOptions& options);  // show 1|2 | set 1|2 field=value...
int RunBackup(ProgramState& state, const Args& args, const CliOptions& options);
int RunRestore(ProgramState& state, const Args& args,
               const CliOptions& options);  // detects itself unless --dry-run

// Shared by datacomm, phone, backup and restore.
// The data-communication record as `datacomm show` prints it (fields of the variant,
// then idleDisconnectOn).
Fields DataCommRecordFields(const DataCommSettings& settings, DataCommVariant variant,
                            std::int32_t idleDisconnectOn);
// Names a command the adapter answered with ERROR: "the adapter answered ERROR to LINE
// (WHAT)", WHAT being `record` ("datacomm", "phone 2") and `field`, or "storing the
// settings" for the store command (no field); without `record`, the field alone.
void ReportRefusal(const std::string& command, std::string_view field, const std::string& record);
// kExitOk, or kExitFailed after naming each command the adapter answered with ERROR
// in the session's last write or clock setting.
int ReportDataCommRefusals(const CDataCommSession& session);

// The data-communication record about to be written whole holds a value the read-out gave
// that no field takes (a clamped number): kExitFailed after naming each, so that a set of
// another field never writes it back. (A telephone port's write refuses such a number
// itself.)
int RefuseInvalidHeld(DataCommVariant variant, const DataCommSettings& settings,
                      std::int32_t idleDisconnectOn);

// Telephone-port fields by name: phone/core/phone_fields.h.
// Reads one port as its page does; false after the message was shown.
bool ReadPhonePort(const ProgramState& state, CPhonePageLink& pageLink, int port,
                   PhonePortSettings& record, std::int32_t& pcmLaw);
// Writes one port's whole sequence; kExitFailed (the reason said) unless all went well.
int WritePhonePort(CPhonePageLink& pageLink, int port, const PhonePortSettings& record,
                   std::int32_t pcmLaw);

// The settings history (history_command.cpp). Keeps `held` (the parts the command read)
// before a write; a history that cannot be kept is said once and the write goes on.
void KeepHistory(const ProgramState& state, const std::string& action, const PartChoice& parts,
                 const BackupDocument& held);
// The same where nothing was read: reads the adapter once first.
void KeepHistoryFirst(const ProgramState& state, const std::string& action,
                      const PartChoice& parts);
// "history [show N | diff N | restore N]", "undo".
int CheckHistoryArgs(const Args& args);
int RunHistory(ProgramState& state, const Args& args, const CliOptions& options);
int RunUndo(ProgramState& state, const Args& args, const CliOptions& options);

// "ports": the list, or "set NAME PATH" / "unset NAME" (checked before anything changes).
int CheckPortsArgs(const Args& args);
int RunPorts(ProgramState& state, const Args& args, const CliOptions& options);

// The monitor console and the firmware download (console_command.cpp, flash_command.cpp).
int CheckConsoleArgs(const Args& args);
int CheckFlashArgs(const Args& args);  // FILE readable, options well-formed
// kExitOk when FILE is an image to send; else exit 2 with the reason, before anything is sent
// (flash FILE, console --image FILE).
int ImageRefusal(const std::string& file);
int RunConsole(ProgramState& state, const Args& args, const CliOptions& options);
int RunFlash(ProgramState& state, const Args& args, const CliOptions& options);
