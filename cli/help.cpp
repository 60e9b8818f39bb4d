// SPDX-License-Identifier: MIT
// The --help text: commands, fields with their ranges and meanings, environment, exit
// status. Ranges come from the field tables themselves; the meanings live here.
#include <iomanip>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "datacomm/core/data_comm_settings.h"

namespace {

// One row of the help's explanations: the field name exactly as the field tables give it, and the
// sentence printed after that field's range.
struct Meaning {
  std::string_view name;
  std::string_view text;
};

// Keys must match the tables' names exactly, including the bracket forms such as
// "openThreshold[2]" or "speedDial[0..9]"; a field with no row here gets an empty meaning, which
// EveryFieldHasAMeaning reports. Rows are found by a linear search, so their order here does not
// matter; idleDisconnectOn has a row here but PrintHelp writes its line by hand.
constexpr Meaning kMeanings[] = {
    // data communication
    {"callBump", "call bumping: 0 off, 1 on"},
    {"secondChannelOff", "1 = first B-channel only, 0 = both B-channels"},
    {"idleDisconnect", "disconnect when idle: 0 off, 1/2/3 = after 10/20/30 minutes"},
    {"trafficLinkControl", "link control by traffic: 0 off, 1 on"},
    {"billingInterval[0]", "billing interval of AODI, seconds"},
    {"billingInterval[1]", "billing interval of the 128K modem (ML-PPP), seconds"},
    {"openMonitorTime[0]", "AODI 1st B-channel: seconds over the threshold before it opens"},
    {"openMonitorTime[1]", "AODI 2nd B-channel: seconds over the threshold before it opens"},
    {"openMonitorTime[2]", "ML-PPP second link: seconds over the threshold before it opens"},
    {"closeMonitorTime[0]", "AODI 1st B-channel: seconds under the threshold before it closes"},
    {"closeMonitorTime[1]", "AODI 2nd B-channel: seconds under the threshold before it closes"},
    {"closeMonitorTime[2]", "ML-PPP second link: seconds under the threshold before it closes"},
    {"openThreshold[0]", "AODI 1st B-channel: opening threshold, % of full load"},
    {"openThreshold[1]", "AODI 2nd B-channel: opening threshold, % of full load"},
    {"openThreshold[2]", "ML-PPP second link: opening threshold, % of full load"},
    {"closeThreshold[0]", "AODI 1st B-channel: closing threshold, % (at most the opening one)"},
    {"closeThreshold[1]", "AODI 2nd B-channel: closing threshold, % (at most the opening one)"},
    {"closeThreshold[2]", "ML-PPP second link: closing threshold, % (at most the opening one)"},
    {"idleDisconnectOn", "the idle-disconnect box: 0 off (sends 0), 1 on (0 minutes become 10)"},
    // telephone ports
    {"pcmLaw", "PCM law, common to both ports: 0 or 1"},
    {"forwardNumber", "call forwarding to this number; empty = off"},
    {"forwardWait", "seconds of ringing before a call is forwarded"},
    {"multipleNumber", "multiple subscriber number of this port (sets multipleNumberOn)"},
    {"multipleNumberOn", "answer calls to the multiple subscriber number: 0/1"},
    {"mainNumberOn", "answer calls to the main number: 0/1"},
    {"subNumber", "sub-address of this port (sets subNumberOn)"},
    {"subNumberOn", "answer calls to the sub-address: 0/1"},
    {"dialingMode", "0 en-bloc, 1 overlap dialling"},
    {"priorityRing", "this port rings first: 0/1"},
    {"extensionCall", "extension calls between the ports: 0/1"},
    {"speedDialOn", "speed dialling: 0/1"},
    {"speedDial[0..9]", "speed-dial entries 00..09"},
    {"selectiveOn", "selective call acceptance: 0/1"},
    {"selectiveNumbers[0..9]", "numbers accepted when selectiveOn is 1"},
    {"threeParty", "three-party service: 0/1"},
    {"callTransfer", "call transfer: 0/1"},
    {"ownCallWaiting", "own call waiting: 0/1"},
    {"callWaitingMode", "call waiting: 0 off, 1 on, 2 only while the other port is busy"},
    {"callWaitingOn", "call waiting box (1 turns the mode on)"},
    {"onlyWhenOtherBusy", "call waiting only while the other port is busy: 0/1"},
    {"callPickup", "call pick-up: 0/1"},
    {"internalTransfer", "internal transfer: 0/1"},
    {"setupByPhone", "settings may be changed from the telephone: 0/1"},
    {"ownThreeParty", "own three-party service: 0/1"},
    {"endOfDialTime", "end of dialling after 0 = 5 s, 1 = 7 s, 2 = 9 s"},
};

// Written out exactly as it stands, so its columns and line breaks have to be kept aligned by
// hand; only the field lines that follow are laid out by FieldLine.
constexpr std::string_view kCommands =
    R"(usage: quorvel-cli [--json] [--port P] [--speed S] <command> [arguments]
       quorvel-cli --help | --version

Commands (all but port, speed, ports and restore --dry-run first look for the
adapter as the program does: the remembered port and speed, then COM1..COM4 at
115200 and 230400 bit/s; the port found is remembered):
  detect                      port, speed and AODI capability found
  port N                      remember COM port N (1..4); only the port is
                              stored
  speed S                     remember line speed S: 57600, 115200, 230400 (or
                              the menu's names 56K, 112K, 230K); only the speed
                              is stored
  ports                       COM1..COM4 and TELNET: the device each leads to,
                              whether it can be opened now (or why not), and
                              the serial devices no name leads to
  ports set NAME PATH         make the entry NAME (COM1..COM4, TELNET) lead to
                              the character device PATH
  ports unset NAME            remove the entry NAME
  datacomm show               the data-communication settings
  datacomm set F=V...         change fields, write the whole record, print it
  phone show 1|2              the settings of telephone port 1 or 2
  phone set 1|2 F=V...        change fields, write the port's record, print it
  clock                       set the adapter's clock from this computer's
  reset --yes                 erase every setting of the adapter; waits 1500 ms
                              for its "OK"
  backup FILE                 data communication and both telephone ports to
                              one JSON document; FILE is a new or regular file
                              (a link is written through to its target)
  restore FILE [--dry-run | --diff]
                              check the whole document (a regular file of at
                              most 1 MB), then write it back with the normal
                              write sequences, stopping at the first part that
                              fails; --dry-run prints the lines it would send
                              and touches nothing; --diff reads the adapter and
                              prints each setting the file would change
                              ("part field: current -> file"), sending nothing
  history [--json]            the settings kept before each write of settings
                              (set, restore, reset, the program's windows),
                              newest first: number, time, what wrote, adapter
                              kind, port, parts. The newest 500 entries within
                              20 MB are kept, in $XDG_STATE_HOME/quorvel/history
  history show N              entry N (1 is the newest) as its file holds it
  history diff N              read the adapter and print each setting entry N
                              would change, as restore --diff does
  history restore N           write entry N's parts back (keeping what they
                              replace first, so that it can be undone too)
  undo                        put back the newest entry kept for this adapter
                              kind on this port
  console [--raw] [--log FILE] [--image FILE]
                              the adapter's console in this terminal; Ctrl+]
                              ends it, a hang-up ends it with exit 1. Korean
                              shows as UTF-8 under a UTF-8 locale; control
                              bytes and escape sequences show as ^[ and the
                              like. An announced download is sent from FILE
                              (--image) or from a path asked for (empty: send
                              nothing). --log appends every byte received to
                              FILE, a regular or new file. --raw passes every
                              byte unchanged both ways.
  flash FILE [--send TEXT] [--wait SECONDS]
                              firmware download on the console's announcement;
                              FILE is a regular file of 1 byte to 16 MB; the
                              adapter's echo goes to stderr

Options:
  --port P      use port P (COM1..COM4, TELNET or a device path such as
                /dev/ttyUSB0) without searching; remembered nowhere. Commands
                that change settings still probe that port once first.
  --speed S     line speed for --port (or the remembered port): 9600, 19200,
                38400, 57600, 115200, 230400, 56K, 112K or 230K
  --json        print one JSON object (the clock in ISO 8601)
  --version     print "quorvel-cli VERSION"

A field given twice is refused. Values outside their range are refused before
anything is sent. A list entry is named name.N (openThreshold.0=60), which no
shell takes for a pattern; the form name[N] is accepted too.
)";

// Printed after the telephone-port fields; the leading newline of the raw string leaves a blank
// line after the last field line.
constexpr std::string_view kTrailer = R"(
Environment:
  QUORVEL_PORTS_DIR     ports directory: COM1..COM4 and TELNET as links to
                        devices (default $XDG_CONFIG_HOME/quorvel/ports, else
                        ~/.config/quorvel/ports; a COMn without an entry is
                        /dev/ttyS{n-1}). When this variable names a folder
                        that does not exist, nothing is tried (exit 2).
  QUORVEL_REGISTRY_DIR  folder of the registry files persistent.reg and
                        volatile.reg (default $XDG_CONFIG_HOME/quorvel and
                        $XDG_RUNTIME_DIR/quorvel)
  QUORVEL_LANG          ko or en: the messages' language (default: Korean for
                        a Korean or C/POSIX locale, English for any other)
  XDG_STATE_HOME        holds quorvel/history, the settings history (default
                        ~/.local/state)
  QUORVEL_HISTORY       "off": keep no history and read nothing for it (a
                        restore and a reset then send only their own lines)

Exit status:
  0  done
  1  the adapter or the port failed: not found (one line per port says why),
     no answer, an ERROR answer (the command and field are named), a value
     that could not be stored, a file that could not be written, a console
     whose line hung up, a transfer that stopped (how far it came is said),
     an output whose reader went away, a console log not written in full
  2  bad usage or a bad value, refused before anything was sent; also a
     missing ports directory, a port that is this program's own terminal,
     and a backup that is damaged or of the other adapter kind
  128+n  the console ended by signal n (143 after SIGTERM, 129 SIGHUP)
)";

// The column a meaning's words may reach before FieldLine moves to a new line. The first word on a
// line is always printed whole, so a single word wider than the space left can still run past this
// column.
constexpr std::size_t kHelpWidth = 80;
// setw pads the name to this width but never cuts it, so a longer dotted name pushes that line's
// range and meaning to the right, while wrapped lines still start at the fixed indent.
constexpr std::size_t kNameWidth = 24;
// Width of the range column, which holds text such as "0..3" with " AODI only" appended for fields
// an ML-PPP adapter refuses.
constexpr std::size_t kRangeWidth = 20;

// Exact, case-sensitive match on the raw table name. No row gives an empty view: FieldLine then
// prints nothing after the range, and EveryFieldHasAMeaning counts the field as missing.
std::string_view MeaningOf(std::string_view name) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.name == name) return meaning.text;
  }
  return {};
}

// "  name  range  meaning", the meaning wrapped under itself within kHelpWidth columns.
void FieldLine(std::ostream& out, const std::string& name, const std::string& range) {
  // With the widths above this is 2 + 24 + 20 = 46, so wrapped lines start at column 46 and have
  // 34 columns for words.
  const std::size_t indent = 2 + kNameWidth + kRangeWidth;
  // The name is shown in its dotted form, while the lookup below uses the raw table name, so the
  // kMeanings keys stay in the tables' form. std::left stays set on `out` after this call; setw
  // applies to one output only.
  out << "  " << std::left << std::setw(static_cast<int>(kNameWidth)) << DottedFieldName(name)
      << std::setw(static_cast<int>(kRangeWidth)) << range;
  std::string_view meaning = MeaningOf(name);
  // Counting starts from the indent rather than from the actual position, which assumes the name
  // and the range fit inside their widths.
  std::size_t column = indent;
  bool first = true;
  // Words are split at single spaces. Two spaces in a row give an empty word, which shows up as an
  // extra space.
  while (!meaning.empty()) {
    const std::size_t space = meaning.find(' ');
    const std::string_view word = meaning.substr(0, space);
    // find returns npos at the last word, so substr took the rest of the text as the word and the
    // remainder becomes empty, which ends the loop.
    meaning = space == std::string_view::npos ? std::string_view() : meaning.substr(space + 1);
    // Wrapping happens only before a word that is not first on its line. Example: at column 72, a
    // 10-letter word needs 72 + 1 + 10 = 83 > 80, so it starts a new line at column 46.
    if (!first && column + 1 + word.size() > kHelpWidth) {
      out << '\n' << std::string(indent, ' ');
      column = indent;
      // Marking the word as first again stops the separating space from being printed at the start
      // of the new line.
      first = true;
    }
    if (!first) {
      out << ' ';
      ++column;
    }
    out << word;
    column += word.size();
    first = false;
  }
  // Every field line ends with a newline, even when its meaning was empty.
  out << '\n';
}

}  // namespace

// Order of output: the commands, the data-communication fields with ranges taken from their table,
// a hand-written idleDisconnectOn line, the telephone fields with ranges supplied as ready-made
// text, and then the environment and exit-status trailer.
void PrintHelp(std::ostream& out) {
  out << kCommands;
  out << "\nData-communication fields (datacomm set; an ML-PPP adapter refuses\n"
         "those marked AODI only):\n";
  // The range is built from the table's bounds. For example, minimum 0 and maximum 3 give "0..3",
  // and " AODI only" is added when inMlppp is false.
  for (const DataCommField& field : DataCommFields()) {
    FieldLine(out, std::string(field.name),
              std::to_string(field.minimum) + ".." + std::to_string(field.maximum) +
                  (field.inMlppp ? "" : " AODI only"));
  }
  // Written by hand with its range fixed here, because the loop over DataCommFields above does not
  // produce this line.
  FieldLine(out, "idleDisconnectOn", "0..1");
  out << "\nTelephone-port fields (phone set 1|2; numbers are digits only):\n";
  // The telephone ranges arrive already as text, so they are printed as given.
  for (const auto& [name, range] : PhoneFieldRanges()) FieldLine(out, name, range);
  out << kTrailer;
}

// Returns false at the first name from either table that has no non-empty row in kMeanings. Only
// this direction is checked: rows in kMeanings that no table names, and the hand-written
// idleDisconnectOn line, go unchecked.
bool EveryFieldHasAMeaning() {
  for (const DataCommField& field : DataCommFields()) {
    if (MeaningOf(field.name).empty()) return false;
  }
  for (const auto& [name, range] : PhoneFieldRanges()) {
    if (MeaningOf(name).empty()) return false;
  }
  return true;
}
