// SPDX-License-Identifier: MIT
// quorvel-sim: the simulated adapter as a program. Makes a ports directory of
// pseudo-terminals, serves until SIGINT or SIGTERM, then removes what it made.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "sim/sim_adapter.h"

namespace {

// Printed whole by --help; its option names, ranges and defaults describe the handler tables in
// main, so a change to one belongs in both.
constexpr const char* kUsage = R"(Usage: quorvel-sim [options]

A simulated ISDN terminal adapter on pseudo-terminals. It makes a ports
directory holding COM1..COM4 and TELNET (links to pseudo-terminal slaves),
serves the adapter on one of them and leaves the others silent. It prints the
ports directory on the first line of its output and runs until SIGINT or
SIGTERM. Point the program at it with QUORVEL_PORTS_DIR=<that directory>.

What the adapter answers (a command ends with CR or LF; case does not matter):
  AT*MRNIX             "MRNIX ISDN TA" and OK (with --prompt-only: "COMMAND>")
  AT$AODI              OK for the aodi model, ERROR for mlppp
  AT$OUTCUR            the read-out: the echoed command, then every setting as
                       KEY=VALUE with its CRC-16/X-25 in decimal on the next
                       line, then OK
  KEY=VALUE            sets one setting: OK, or ERROR for an unknown key or a
                       bad value. Keys: data communication AT$Z AT$HFML AT$DISC
                       AT$MLTPF AT$SCTM AT$MLSCTM AT$AOND AT$BOND AT$MLOND
                       AT$ACLD AT$BCLD AT$MLCLD AT$ATHP AT$BTHP AT$MLTHP
                       (thresholds as six digits, 050030); the PCM law AT#P; per
                       telephone port, letter A or B: AT#ICFA AT#ICFNA AT#ZA
                       AT#GA AT#HA AT#OA AT#PA AT#WA AT&ZA AT#SA AT#YA AT#TA
                       AT#CA AT#AA AT#TCA AT#SCA AT#SPA AT#EODA AT#IYA and the
                       lists AT%AA0..AT%AA9, AT%SA0..AT%SA9
  ATW                  stores the settings: OK
  AT$RESET             back to the factory settings: OK
  AT$DATE=YYYYMMDD     sets the clock's date: OK
  AT$TIME=HHMMSS       sets the clock's time: OK
  AT                   OK
It stays silent while the program's side of the line is at any other speed.

The adapter's console: a line that is no AT command is echoed as it is typed
(backspace rubs out a character) and, at CR, runs a console command, then the
prompt "ISDN TA> ":
  help                 the list of console commands
  ver                  the loader's version line
  download             announces "Download" and takes a firmware image: blocks
                       of 2 length bytes (low first), at most 4000 data bytes
                       and the 8-bit sum; a block under 4000 bytes is the last,
                       then the end marker 0x00 0x00
  c_download           announces "C_Download": the same blocks with a 2-byte
                       check word (PPP FCS XOR 0xF0B8, low byte first), no end
                       marker
Each block whose length and check are right is acknowledged with "."; a wrong
one ends the download with "length error" or "check error". A complete image is
reported with "Firmware received, N bytes" and written to --image-file.

Options:
  --ports-dir DIR      use DIR (created if missing) instead of a fresh temporary
                       one
  --port NAME          the adapter's port: COM1..COM4, TELNET, or none (default
                       COM1)
  --speed N            a line speed the adapter answers at; repeat for several
                       (default 115200); at any other speed it stays silent
  --model aodi|mlppp   aodi answers AT$AODI with OK, mlppp with ERROR (default
                       aodi)
  --prompt-only        answer the probe with the "COMMAND>" prompt only
  --no-echo            the read-out starts without the "AT$OUTCUR" echo line
  --no-aodi-answer     never answer AT$AODI
  --reply-delay MS     wait MS milliseconds before each reply
  --paced              carry bytes both ways at the wire rate of the speed the
                       program set (ten bits a byte: 23040 bytes a second at
                       230400 bit/s); a command is answered once its last byte
                       has arrived
  --think MS           the adapter thinks MS milliseconds before each reply and
                       each acknowledgement (default 0)
  --split N            send replies in pieces of N bytes ...
  --split-gap MS       ... MS milliseconds apart (default 20)
  --drop-after N       answer N commands, then none
  --silent CMD         never answer command CMD (its key: "ATW", "AT$ATHP",
                       "AT%AB7"); repeatable
  --error CMD          answer command CMD with ERROR; repeatable
  --wrong-checksum     every checksum line of the read-out is off by one
  --omit KEY           leave setting KEY out of the read-out (older firmware);
                       repeatable
  --hang-up-after N    hang up after N replies
  --hang-up-mid-reply  with --hang-up-after: cut the next reply off halfway
  --log-dir DIR        keep DIR/received-<port>.bin (every byte received on that
                       port) and DIR/lines.log (one line per received line:
                       port, speed, the line with \r, \n and other control bytes
                       escaped) up to date
  --image-file PATH    write each completely received firmware image to PATH
--ack dot|none|wrong acknowledge a firmware block with "." (default), not at
all, or with "ACK" (no full stop)
  --ack-delay MS       wait MS milliseconds before each acknowledgement (bytes
                       that come meanwhile are lost, as on a loader busy writing
                       flash)
  --announce-suffix T  put text T after the word on the announcement line
  --loader-timeout MS  once a block has passed, silence this long ends the
                       download with "timeout error" (default 6000, longer than
                       the program's 5 s wait for an acknowledgement)
  --help               show this text
  --version            print "quorvel-sim VERSION"

Exit status: 0 after a signal, 1 when the pseudo-terminals could not be made, 2
on bad usage.
)";

// Takes only a whole decimal number within [min, max]: from_chars accepts no leading space or '+',
// and the end check rejects trailing text, so "12ms", "" and "-5" with min 0 all fail and leave
// `out` as it was.
bool ParseInt(std::string_view text, long long min, long long max, long long& out) {
  long long value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

// Bytes as one printable line: control bytes and the backslash escaped.
std::string Escaped(const std::string& bytes) {
  // Each byte maps to one piece: "AT\r\n" becomes the text AT\r\n, byte 0x07 becomes \x07, and
  // bytes from 0x80 up pass through as they are; the backslash is doubled so a real one cannot be
  // read as the start of an escape.
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Replaces `path` whole, so a reader never sees half a file.
void WriteWhole(const std::filesystem::path& path, const std::string& content) {
  // The content goes to a sibling "<path>.new" that is then renamed over `path`, so the old file
  // is replaced in one step.
  const std::filesystem::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    // A failed write returns before the rename, so an existing file keeps its old content; a
    // failed rename is ignored too, and the caller learns of neither.
    if (!out) return;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
}

// Mirrors what the adapter received into files in a log directory; it remembers the last content
// it wrote for each file, so Update() rewrites a file only when that content has changed.
class LogWriter {
 public:
  LogWriter(const sim::SimAdapter& adapter, std::filesystem::path dir)
      : adapter_(adapter), dir_(std::move(dir)) {
    std::error_code error;
    // An error here is ignored; if the directory cannot be made, the later writes fail quietly as
    // well.
    std::filesystem::create_directories(dir_, error);
  }

  void Update() {
    // raw_ starts with an empty string for each port, so a port that has received nothing equals
    // it and never gets a file.
    for (const char* port : {"COM1", "COM2", "COM3", "COM4", "TELNET"}) {
      std::string raw = adapter_.RawBytes(port);
      std::string& written = raw_[port];
      if (raw == written) continue;
      // Not "COM1.bin": under Windows (tests read these through Wine) that is the port.
      WriteWhole(dir_ / ("received-" + std::string(port) + ".bin"), raw);
      written = std::move(raw);
    }
    std::string lines;
    // The whole log is rebuilt on every call, one line per received line: port, speed or "-" when
    // none is known, and the escaped bytes, such as "COM1 115200 AT\r".
    for (const sim::Received& line : adapter_.Log()) {
      lines += line.port + ' ' + (line.speed ? std::to_string(*line.speed) : "-") + ' ' +
               Escaped(line.bytes) + '\n';
    }
    if (lines != lines_) {
      WriteWhole(dir_ / "lines.log", lines);
      lines_ = std::move(lines);
    }
  }

 private:
  // A reference: the adapter has to outlive the writer, which holds in main because the writer
  // lives in an inner block after the adapter is made.
  const sim::SimAdapter& adapter_;
  std::filesystem::path dir_;
  std::map<std::string, std::string> raw_;
  std::string lines_;
};

// Reports on stderr and returns exit status 2, which main returns as it is.
int Usage(const std::string& problem) {
  std::cerr << "quorvel-sim: " << problem << "\nTry 'quorvel-sim --help'.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sim::Options options;
  std::string portsDir;
  std::string logDir;
  bool speedsGiven = false;
  std::string problem;

  // Makes a handler that parses the value into [min, max] and passes it to `assign`; on a bad
  // value it only sets `problem`, which the argument loop checks after each option.
  auto number = [&](long long min, long long max, auto assign) {
    return [=, &problem](const std::string& name, const std::string& value) {
      long long n = 0;
      if (!ParseInt(value, min, max, n)) {
        problem = "bad number for " + name + ": '" + value + "'";
        return;
      }
      assign(n);
    };
  };
  using Handler = std::function<void(const std::string&, const std::string&)>;
  // Options that take the next argument as their value; each handler also gets the option's name
  // for its error text.
  const std::map<std::string, Handler> withValue = {
      {"--ports-dir", [&](const std::string&, const std::string& v) { portsDir = v; }},
      {"--log-dir", [&](const std::string&, const std::string& v) { logDir = v; }},
      {"--port",
       [&](const std::string& name, const std::string& v) {
         if (v == "none") {
           options.adapterPort.clear();
         } else if (v == "COM1" || v == "COM2" || v == "COM3" || v == "COM4" || v == "TELNET") {
           options.adapterPort = v;
         } else {
           problem = "bad value for " + name + ": '" + v + "'";
         }
       }},
      {"--speed", number(1, 4'000'000,
                         [&](long long n) {
                           // The first --speed drops the default speed and later ones add to it,
                           // so "--speed 9600 --speed 19200" leaves those two and not 115200.
                           if (!speedsGiven) options.speeds.clear();
                           speedsGiven = true;
                           options.speeds.insert(static_cast<std::uint32_t>(n));
                         })},
      {"--model",
       [&](const std::string& name, const std::string& v) {
         if (v == "aodi" || v == "mlppp") {
           // Only the two listed names are taken; anything else sets `problem` and leaves the
           // model as it was.
           options.aodiModel = v == "aodi";
         } else {
           problem = "bad value for " + name + ": '" + v + "'";
         }
       }},
      {"--reply-delay",
       number(0, 600'000, [&](long long n) { options.replyDelay = std::chrono::milliseconds(n); })},
      {"--think",
       number(0, 600'000, [&](long long n) { options.think = std::chrono::milliseconds(n); })},
      {"--split", number(0, 1'000'000,
                         [&](long long n) { options.splitReplies = static_cast<std::size_t>(n); })},
      {"--split-gap",
       number(0, 600'000, [&](long long n) { options.splitGap = std::chrono::milliseconds(n); })},
      {"--drop-after",
       number(0, 1'000'000'000, [&](long long n) { options.dropAfter = static_cast<int>(n); })},
      {"--hang-up-after",
       number(0, 1'000'000'000, [&](long long n) { options.hangUpAfter = static_cast<int>(n); })},
      {"--image-file", [&](const std::string&, const std::string& v) { options.imageFile = v; }},
      {"--ack",
       [&](const std::string& name, const std::string& v) {
         if (v == "dot") {
           options.firmwareAck = sim::Options::FirmwareAck::Dot;
         } else if (v == "none") {
           options.firmwareAck = sim::Options::FirmwareAck::None;
         } else if (v == "wrong") {
           options.firmwareAck = sim::Options::FirmwareAck::Wrong;
         } else {
           problem = "bad value for " + name + ": '" + v + "'";
         }
       }},
      {"--ack-delay",
       number(0, 600'000, [&](long long n) { options.ackDelay = std::chrono::milliseconds(n); })},
      {"--loader-timeout",
       number(1, 600'000,
              [&](long long n) { options.loaderTimeout = std::chrono::milliseconds(n); })},
      {"--announce-suffix",
       [&](const std::string&, const std::string& v) { options.announceSuffix = v; }},
      {"--silent",
       [&](const std::string&, const std::string& v) { options.silentCommands.insert(v); }},
      {"--error",
       [&](const std::string&, const std::string& v) { options.errorCommands.insert(v); }},
      {"--omit",
       [&](const std::string&, const std::string& v) { options.omittedFromReadOut.insert(v); }},
  };
  // Options without a value; each only sets one field of `options`.
  const std::map<std::string, std::function<void()>> flags = {
      {"--prompt-only", [&] { options.promptOnly = true; }},
      {"--paced", [&] { options.paced = true; }},
      {"--no-echo", [&] { options.echoReadOut = false; }},
      {"--no-aodi-answer", [&] { options.noAodiAnswer = true; }},
      {"--wrong-checksum", [&] { options.wrongChecksum = true; }},
      {"--hang-up-mid-reply", [&] { options.hangUpMidReply = true; }},
  };

  // Arguments are taken left to right; --help and --version exit with 0 when they are reached,
  // without starting the adapter, but an earlier bad option has already ended the program with 2.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "quorvel-sim " QUORVEL_VERSION "\n";
      return 0;
    }
    if (auto flag = flags.find(arg); flag != flags.end()) {
      flag->second();
    } else if (auto opt = withValue.find(arg); opt != withValue.end()) {
      // A value option given as the last argument has nothing to take.
      if (i + 1 >= argc) return Usage(arg + " needs a value");
      // The value is consumed here, so it is never read as an option itself: "--announce-suffix
      // --x" sets the suffix to "--x".
      opt->second(arg, argv[++i]);
    } else {
      return Usage("unknown option '" + arg + "'");
    }
    // The first bad value stops the parsing; options after it are not looked at.
    if (!problem.empty()) return Usage(problem);
  }

  // Blocked before any thread starts, so that only sigwait() below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // portsDir stays empty unless --ports-dir was given.
  sim::SimAdapter adapter(options, portsDir);
  if (!adapter.Start()) {
    std::cerr << "quorvel-sim: could not make the pseudo-terminals in '"
              << adapter.PortsDir().string() << "'\n";
    return 1;
  }
  // The ports directory is the only line on stdout, and endl flushes it at once so a process
  // reading this program's output gets it without waiting; every other message goes to stderr.
  std::cout << adapter.PortsDir().string() << std::endl;
  std::cerr << "quorvel-sim: adapter on "
            << (options.adapterPort.empty() ? std::string("no port") : options.adapterPort) << " ("
            << (options.aodiModel ? "aodi" : "mlppp") << ") at";
  for (auto speed : options.speeds) std::cerr << ' ' << speed;
  std::cerr << " bit/s; stop with Ctrl-C" << std::endl;

  if (logDir.empty()) {
    int received = 0;
    // sigwait returns 0 once SIGINT or SIGTERM is taken; on any other result it simply waits
    // again.
    while (sigwait(&stopSignals, &received) != 0) {
    }
  } else {
    // Other programs (tests under Wine among them) read what arrived while we serve.
    LogWriter writer(adapter, logDir);
    // sigtimedwait returns a negative value when the 20 ms run out without a signal, so the logs
    // are brought up to date about fifty times a second until one arrives.
    const timespec tick{0, 20'000'000};
    while (sigtimedwait(&stopSignals, nullptr, &tick) < 0) writer.Update();
    // One last update after the signal catches what arrived since the final tick, before the
    // adapter stops.
    writer.Update();
  }
  // Reached only after a signal, which gives exit status 0.
  adapter.Stop();
  return 0;
}
