// SPDX-License-Identifier: MIT
// quorvel-cli on a real line: --port and --speed without the search, the console as a
// serial terminal (hang-up, Korean, control sequences, a download inside it, the log,
// stop and continue), flash --json, and the ports list. The program runs as a child with
// a pseudo-terminal as its controlling terminal, against the simulated adapter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/serial_port.h"
#include "tests/detection/adapter_environment.h"
#include "tests/detection/run_program.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using quorvel_test::AdapterEnvironment;
using quorvel_test::ProgramResult;

ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_CLI);
  return quorvel_test::RunProgram(args);
}

sim::Options AdapterOn(const std::string& port) {
  sim::Options options;
  options.adapterPort = port;
  return options;
}

std::string RandomImage(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size) + 7);
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(random() & 0xFF);
  return image;
}

// The process's state letter in /proc ('T' stopped) reached within 15 s.
bool WaitForState(pid_t pid, char state) {
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string stat = testsupport::ReadText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == state)
      return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

bool SameMode(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && cfgetospeed(&a) == cfgetospeed(&b);
}

// quorvel-cli with a pseudo-terminal as its controlling terminal (stdin, stdout, stderr).
class CliInTerminal {
 public:
  // `stdoutFd` >= 0: the program's standard output goes there instead (a pipe).
  explicit CliInTerminal(const std::vector<std::string>& args, const char* locale = "C.UTF-8",
                         int stdoutFd = -1) {
    winsize size{25, 80, 0, 0};
    int jobPipe[2];
    if (::pipe(jobPipe) != 0) return;
    pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      // A shell's part: the program runs as a foreground job in its own process group
      // (an orphaned group would ignore SIGTSTP); its exit status is passed on.
      const pid_t job = ::fork();
      if (job == 0) {
        ::signal(SIGTTOU, SIG_IGN);  // taking the terminal from a background group
        ::setpgid(0, 0);
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        ::setenv("LC_ALL", locale, 1);
        if (stdoutFd >= 0) ::dup2(stdoutFd, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(QUORVEL_CLI, argv.data());
        ::_exit(127);
      }
      ::setpgid(job, job);
      ::signal(SIGTTOU, SIG_IGN);
      ::tcsetpgrp(STDIN_FILENO, job);
      [[maybe_unused]] const ssize_t n = ::write(jobPipe[1], &job, sizeof job);
      // Never exec'd: without this it would keep the simulated adapter's lines open.
      ::close_range(3, ~0U, 0);
      int status = 0;
      while (::waitpid(job, &status, WUNTRACED) == job) {
        if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) ::_exit(128 + WTERMSIG(status));
      }
      ::_exit(126);
    }
    ::close(jobPipe[1]);
    if (pid > 0 && ::read(jobPipe[0], &jobPid, sizeof jobPid) != sizeof jobPid) jobPid = -1;
    ::close(jobPipe[0]);
    // The slave as the child found it, for comparison after the run.
    ::tcgetattr(master, &before);
  }
  ~CliInTerminal() {
    if (pid > 0 && !exited) {
      if (jobPid > 0) ::kill(jobPid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (master >= 0) ::close(master);
  }

  bool Started() const { return pid > 0 && master >= 0; }
  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads what the terminal shows until `text` is among it or 10 s have passed.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      Drain(100);
    }
    return seen.find(text) != std::string::npos;
  }
  // The exit code, -1 when it did not exit within 10 s.
  int Wait() {
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      Drain(0);
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        Drain(50);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(50ms);
    }
    return -1;
  }
  termios Mode() const {
    termios now{};
    ::tcgetattr(master, &now);
    return now;
  }
  const termios& Before() const { return before; }
  // The program itself (the direct child plays the shell).
  pid_t Pid() const { return jobPid; }
  const std::string& Seen() const { return seen; }

 private:
  void Drain(int timeoutMs) {
    pollfd fd{master, POLLIN, 0};
    while (::poll(&fd, 1, timeoutMs) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      seen.append(buffer, static_cast<std::size_t>(n));
      timeoutMs = 0;
    }
  }

  int master = -1;
  pid_t pid = -1;
  pid_t jobPid = -1;
  bool exited = false;
  termios before{};
  std::string seen;
};

class TerminalTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    const auto path = files.Path() / name;
    testsupport::WriteText(path, bytes);
    return path.string();
  }
  testsupport::TempDir files;
};

// --- --port and --speed --------------------------------------------------------------

// A half-flashed adapter: its loader ignores the probe and only runs its console.
TEST_F(TerminalTest, LoaderThatIgnoresTheProbeIsFlashedThroughPort) {
  sim::Options options = AdapterOn("COM3");
  options.silentCommands = {"AT*MRNIX"};
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());
  const std::string image = RandomImage(9000);
  const ProgramResult result =
      RunCli({"--port", "COM3", "--speed", "112K", "flash", File("image.bin", image), "--send",
              "download", "--wait", "5"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  ASSERT_TRUE(env.Adapter().WaitForFirmware(5s));
  EXPECT_TRUE(env.Adapter().Firmware().back().complete);
  EXPECT_TRUE(env.Adapter().Firmware().back().image == image);
  // No search: nothing reached any other port, no probe reached this one.
  EXPECT_TRUE(env.LinesWith("AT*MRNIX").empty());
  for (const char* port : {"COM1", "COM2", "COM4", "TELNET"}) {
    EXPECT_EQ(env.Adapter().RawBytes(port), "") << port;
  }
  // Remembered nothing.
  EXPECT_FALSE(std::filesystem::exists(env.RegistryDir() / "persistent.reg"));
}

TEST_F(TerminalTest, SettingsCommandOnANamedPortAsksTheAdapterFirst) {
  AdapterEnvironment env(AdapterOn("COM2"));
  ASSERT_TRUE(env.Started());
  const ProgramResult answered = RunCli({"--port", "COM2", "datacomm", "show"});
  EXPECT_EQ(answered.exitCode, 0) << answered.err;
  EXPECT_NE(answered.out.find("openThreshold"), std::string::npos) << answered.out;
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "");

  const ProgramResult silent = RunCli({"--port", "COM4", "datacomm", "set", "callBump=1"});
  EXPECT_EQ(silent.exitCode, 1);
  EXPECT_NE(silent.err.find("COM4: no answer at 115200 bit/s"), std::string::npos) << silent.err;
  // The probe went out, nothing else.
  EXPECT_EQ(env.Adapter().RawBytes("COM4"), "\rAT*MRNIX\r\n");
}

TEST_F(TerminalTest, BadPortOrSpeedIsAUsageError) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--port", "COM5", "detect"},
                                               {"--port", "ttyUSB0", "detect"},
                                               {"--speed", "4800", "detect"},
                                               {"--speed", "fast", "detect"},
                                               {"detect", "--port"}}) {
    EXPECT_EQ(RunCli(args).exitCode, 2) << testing::PrintToString(args);
  }
  EXPECT_TRUE(env.Adapter().Log().empty());
}

// The menu's names stand for the speeds the adapter runs at, not for their digits.
TEST_F(TerminalTest, SpeedNamesAreTheMenusSpeeds) {
  const struct {
    const char* name;
    std::uint32_t speed;
  } names[] = {{"56K", 57600}, {"112K", 115200}, {"230K", 230400}};
  for (const auto& [name, speed] : names) {
    sim::Options options = AdapterOn("COM1");
    options.speeds = {speed};
    AdapterEnvironment env(options);
    ASSERT_TRUE(env.Started());
    const ProgramResult result = RunCli({"--port", "COM1", "--speed", name, "detect"});
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
    EXPECT_NE(result.out.find("speed=" + std::to_string(speed) + "\n"), std::string::npos)
        << name << ": " << result.out;
  }
}

TEST_F(TerminalTest, DevicePathIsOpenedAsItIs) {
  AdapterEnvironment env(AdapterOn("COM2"));
  ASSERT_TRUE(env.Started());
  const std::string device = env.Adapter().SlavePath("COM2").string();
  const ProgramResult result = RunCli({"--port", device, "--speed", "115200", "detect"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "");
}

// Under a locale whose codeset cannot hold Hangul, the Korean messages come in English.
TEST_F(TerminalTest, KoreanMessagesAreEnglishUnderTheCLocale) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  testsupport::ScopedEnv locale("LC_ALL", "C");
  const ProgramResult notFound = RunCli({"--port", "COM3", "detect"});
  EXPECT_EQ(notFound.exitCode, 1);
  EXPECT_EQ(notFound.err,
            "the adapter is off or cannot be found.\n  COM3: no answer at 115200 bit/s\n");
  const ProgramResult reset = RunCli({"reset"});
  EXPECT_EQ(reset.exitCode, 2);
  EXPECT_NE(reset.err.find("(erase every setting of the ISDN MODEM?)"), std::string::npos)
      << reset.err;
  for (const std::string& err : {notFound.err, reset.err}) {
    EXPECT_TRUE(std::all_of(err.begin(), err.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x80;
    })) << err;
  }
}

// In the English language (another locale's, or QUORVEL_LANG) the Korean messages come in
// their English forms under UTF-8 too; under C.UTF-8 LANGUAGE is passed over, as gettext
// does, and they stay Korean.
TEST_F(TerminalTest, MessagesFollowTheProgramsLanguage) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string english =
      "the adapter is off or cannot be found.\n  COM3: no answer at 115200 bit/s\n";
  {
    testsupport::ScopedEnv language("QUORVEL_LANG", "en");
    EXPECT_EQ(RunCli({"--port", "COM3", "detect"}).err, english);
  }
  {
    testsupport::ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(RunCli({"--port", "COM3", "detect"}).err, english);
  }
  {
    testsupport::ScopedEnv language("LANGUAGE", "en");
    const ProgramResult korean = RunCli({"--port", "COM3", "detect"});
    EXPECT_NE(korean.err.find("MODEM"), std::string::npos) << korean.err;
    EXPECT_EQ(korean.err.find("the adapter is off"), std::string::npos) << korean.err;
  }
}

// --- flash --json ----------------------------------------------------------------------

TEST_F(TerminalTest, FlashJsonIsOneObjectAndTheEchoGoesToStderr) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const ProgramResult done = RunCli({"--json", "--port", "COM1", "flash",
                                     File("a.bin", RandomImage(4001)), "--send", "c_download"});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  const auto ok = nlohmann::json::parse(done.out);  // throws on anything but one document
  EXPECT_EQ(ok["variant"], "C_Download");
  EXPECT_EQ(ok["bytes"], 4001);
  EXPECT_EQ(ok["blocks"], 2);
  EXPECT_NE(done.err.find("C_Download"), std::string::npos) << "the echo goes to stderr";
}

TEST_F(TerminalTest, SlowFailureSaysHowFarTheTransferCameInJsonAndText) {
  sim::Options wrong = AdapterOn("COM1");
  wrong.firmwareAck = sim::Options::FirmwareAck::Wrong;
  {
    AdapterEnvironment env(wrong);
    ASSERT_TRUE(env.Started());
    const ProgramResult failed = RunCli({"--json", "--port", "COM1", "flash",
                                         File("b.bin", RandomImage(9000)), "--send", "download"});
    EXPECT_EQ(failed.exitCode, 1);
    const auto report = nlohmann::json::parse(failed.out);
    EXPECT_EQ(report["variant"], "Download");
    EXPECT_EQ(report["blocks"], 0);
    EXPECT_EQ(report["bytes"], 0);
    EXPECT_EQ(report["failedBlock"], 1);
    EXPECT_EQ(report["error"], "no acknowledgement within 5 s");
  }
  AdapterEnvironment env(wrong);
  ASSERT_TRUE(env.Started());
  const ProgramResult text =
      RunCli({"--port", "COM1", "flash", File("c.bin", "x"), "--send", "download", "--wait", "5"});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_EQ(text.out, "");
  EXPECT_NE(text.err.find("the transfer stopped at block 1: no acknowledgement within 5 s "
                          "(0 blocks, 0 bytes acknowledged)"),
            std::string::npos)
      << text.err;
}

// --- the console -----------------------------------------------------------------------

TEST(CliTerminal, HangUpEndsTheConsoleWithExitOneAndTheTerminalRestored) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  CliInTerminal cli({"--port", "COM1", "console"});
  ASSERT_TRUE(cli.Started());
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  EXPECT_FALSE(SameMode(cli.Mode(), cli.Before())) << "raw while it runs";
  env.Adapter().HangUp();
  EXPECT_TRUE(cli.WaitFor("quorvel-cli: the port hung up")) << cli.Seen();
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
}

TEST(CliTerminal, FarEndDyingEndsTheConsoleAsAHangUp) {
  auto env = std::make_unique<AdapterEnvironment>(AdapterOn("COM1"));
  ASSERT_TRUE(env->Started());
  const std::string device = env->Adapter().SlavePath("COM1").string();
  CliInTerminal cli({"--port", device, "console"});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  env->Adapter().Stop();  // every master side closed, as when the simulator is killed
  EXPECT_TRUE(cli.WaitFor("quorvel-cli: the port hung up")) << cli.Seen();
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
}

// The adapter's console echoes what it receives: typed Korean goes out in the code page
// and comes back shown as UTF-8.
TEST(CliTerminal, KoreanTravelsAsTheCodePageAndShowsAsUtf8) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  CliInTerminal cli({"--port", "COM1", "console"});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  // "한" typed in two reads, split inside the character.
  cli.Type("\xED\x95");
  std::this_thread::sleep_for(200ms);
  cli.Type("\x9C\xEA\xB8\x80");
  EXPECT_TRUE(cli.WaitFor("한글")) << cli.Seen();
  cli.Type("\x1D");
  EXPECT_EQ(cli.Wait(), 0);
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "\xC7\xD1\xB1\xDB");
}

TEST(CliTerminal, RawPassesBytesUnchanged) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  CliInTerminal cli({"--port", "COM1", "console", "--raw"});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  cli.Type("\xC7\xD1");
  EXPECT_TRUE(cli.WaitFor("\xC7\xD1")) << cli.Seen();
  cli.Type("\x1D");
  EXPECT_EQ(cli.Wait(), 0);
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "\xC7\xD1");
}

// An announcement line carrying a title change and a terminal query: shown, never obeyed.
TEST(CliTerminal, EscapeSequencesFromTheAdapterAreShownNotObeyed) {
  sim::Options options = AdapterOn("COM1");
  options.announceSuffix = " \x1B]0;owned\x07\x1B[6n";
  AdapterEnvironment env(options);
  ASSERT_TRUE(env.Started());
  CliInTerminal cli({"--port", "COM1", "console"});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  cli.Type("ver\r");
  ASSERT_TRUE(cli.WaitFor("loader")) << cli.Seen();
  env.Adapter().Announce("Download");
  EXPECT_TRUE(cli.WaitFor("^[]0;owned^G^[[6n")) << cli.Seen();
  EXPECT_EQ(cli.Seen().find('\x1B'), std::string::npos) << cli.Seen();
  cli.Type("\x1D");
  EXPECT_EQ(cli.Wait(), 0);
}

TEST(CliTerminal, EmptyAnswerToTheImageQuestionSendsNothing) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  CliInTerminal cli({"--port", "COM1", "console"});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  cli.Type("download\r");
  ASSERT_TRUE(cli.WaitFor("Image file (empty: send nothing): ")) << cli.Seen();
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()))
      << "the question is asked in the terminal's own mode";
  cli.Type("\r");
  EXPECT_TRUE(cli.WaitFor("quorvel-cli: nothing sent")) << cli.Seen();
  // The loader still waits for a block: the first line typed ends its download.
  cli.Type("ver\r");
  EXPECT_TRUE(cli.WaitFor("length error")) << cli.Seen();
  cli.Type("ver\r");
  EXPECT_TRUE(cli.WaitFor("Quorvel simulated TA loader")) << cli.Seen();
  cli.Type("\x1D");
  EXPECT_EQ(cli.Wait(), 0);
  const auto receipts = env.Adapter().Firmware();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].blocks, 0u);
}

struct DownloadCase {
  const char* name;
  bool withImageOption;
};

class ConsoleDownloadTest : public TerminalTest,
                            public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(ConsoleDownloadTest, TransferRunsInsideTheConsoleWhichGoesOn) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string image = RandomImage(8500);
  const std::string path = File("fw.bin", image);
  const std::string log = (files.Path() / "console.log").string();
  testsupport::WriteText(log, "earlier session\n");
  std::vector<std::string> args{"--port", "COM1", "console", "--log", log};
  if (GetParam().withImageOption) {
    args.push_back("--image");
    args.push_back(path);
  }
  CliInTerminal cli(args);
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  cli.Type("download\r");
  if (!GetParam().withImageOption) {
    ASSERT_TRUE(cli.WaitFor("Image file (empty: send nothing): ")) << cli.Seen();
    cli.Type(path + "\r");
  }
  EXPECT_TRUE(cli.WaitFor("quorvel-cli: sent 8500 bytes in 3 blocks (Download)")) << cli.Seen();
  EXPECT_NE(cli.Seen().find("100%  8500/8500 bytes"), std::string::npos) << cli.Seen();
  ASSERT_TRUE(env.Adapter().WaitForFirmware(5s));
  EXPECT_TRUE(env.Adapter().Firmware().back().image == image);
  // The console goes on.
  cli.Type("ver\r");
  EXPECT_TRUE(cli.WaitFor("Quorvel simulated TA loader")) << cli.Seen();
  cli.Type("\x1D");
  EXPECT_EQ(cli.Wait(), 0);
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
  const std::string logged = testsupport::ReadText(log);
  EXPECT_TRUE(logged.starts_with("earlier session\ndownload")) << logged;
  EXPECT_NE(logged.find("Firmware received, 8500 bytes"), std::string::npos) << logged;
}

INSTANTIATE_TEST_SUITE_P(Cli, ConsoleDownloadTest,
                         ::testing::Values(DownloadCase{"ImageOption", true},
                                           DownloadCase{"TypedPath", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CliTerminal, StopGivesTheTerminalBackAndContinueMakesItRawAgain) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  CliInTerminal cli({"--port", "COM1", "console"});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  const termios raw = cli.Mode();
  ASSERT_FALSE(SameMode(raw, cli.Before()));
  ::kill(cli.Pid(), SIGTSTP);
  EXPECT_TRUE(WaitForState(cli.Pid(), 'T')) << "stopped";
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before())) << "restored while stopped";
  ::kill(cli.Pid(), SIGCONT);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!SameMode(cli.Mode(), raw) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(SameMode(cli.Mode(), raw)) << "raw again after SIGCONT";
  ::kill(cli.Pid(), SIGQUIT);
  EXPECT_EQ(cli.Wait(), 128 + SIGQUIT);
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
}

// A script tells a kill from Ctrl+]: 128 + the signal, as the shell reports any command
// a signal ended, with the terminal restored all the same.
class ConsoleSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ConsoleSignalTest, EndsWithItsExitCodeAndTheTerminalRestored) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  CliInTerminal cli({"--port", "COM1", "console"});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  ::kill(cli.Pid(), GetParam());
  EXPECT_EQ(cli.Wait(), 128 + GetParam());
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
}

INSTANTIATE_TEST_SUITE_P(Cli, ConsoleSignalTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& testInfo) {
                           return std::string(sigabbrev_np(testInfo.param));
                         });

// `console | head -c 20`: the reader goes, the console ends on its own with the terminal
// restored and an exit status that says the output was lost (SIGPIPE killed it before).
TEST(CliTerminal, ClosedOutputEndsTheConsoleWithTheTerminalRestored) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);  // only the program's own standard output stays
  CliInTerminal cli({"--port", "COM1", "console"}, "C.UTF-8", out[1]);
  ::close(out[1]);
  ::close(out[0]);
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  cli.Type("ver\r");
  EXPECT_TRUE(cli.WaitFor("quorvel-cli: the output was closed; the console ends")) << cli.Seen();
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
}

// `flash ... 2>&1 | head -c 5`: the transfer is finished all the same, so the adapter's
// loader is not left waiting for a block; the exit status says the output was lost.
TEST_F(TerminalTest, FlashWithItsOutputClosedStillFinishesTheTransfer) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string image = RandomImage(9000);
  const std::string path = File("fw.bin", image);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(out[0]);
    ::execl(QUORVEL_CLI, QUORVEL_CLI, "--port", "COM1", "flash", path.c_str(), "--send", "download",
            "--wait", "5", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ASSERT_TRUE(env.Adapter().WaitForFirmware(5s));
  EXPECT_TRUE(env.Adapter().Firmware().back().complete);
  EXPECT_TRUE(env.Adapter().Firmware().back().image == image);
  const ProgramResult next =
      RunCli({"--port", "COM1", "flash", path, "--send", "download", "--wait", "5"});
  EXPECT_EQ(next.exitCode, 0) << next.err;
}

// --- the console's image ---------------------------------------------------------------

// --image is checked as flash checks its FILE, before the console starts: refused late,
// the adapter had announced "Download" and took the user's next keys for a block.
struct ImageCase {
  const char* name;
  std::string (*make)(const std::filesystem::path& folder);
  const char* reason;
};

class ConsoleImageRefusedTest : public TerminalTest,
                                public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ConsoleImageRefusedTest, BeforeTheConsoleStarts) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string image = GetParam().make(files.Path());
  const ProgramResult result = RunCli({"--port", "COM1", "console", "--image", image});
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_NE(result.err.find(GetParam().reason), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("console on"), std::string::npos) << result.err;
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ConsoleImageRefusedTest,
    ::testing::Values(ImageCase{"Fifo",
                                [](const std::filesystem::path& folder) {
                                  const std::string path = (folder / "fw.fifo").string();
                                  ::mkfifo(path.c_str(), 0600);
                                  return path;
                                },
                                "is not a regular file"},
                      ImageCase{"Folder",
                                [](const std::filesystem::path& folder) { return folder.string(); },
                                "is not a regular file"},
                      ImageCase{"Empty",
                                [](const std::filesystem::path& folder) {
                                  const std::string path = (folder / "empty.bin").string();
                                  testsupport::WriteText(path, "");
                                  return path;
                                },
                                "empty"},
                      ImageCase{"TooLarge",
                                [](const std::filesystem::path& folder) {
                                  const std::string path = (folder / "huge.bin").string();
                                  testsupport::WriteText(path, "");
                                  std::filesystem::resize_file(path, 16 * 1024 * 1024 + 1);
                                  return path;
                                },
                                "16 MB"},
                      ImageCase{"Missing",
                                [](const std::filesystem::path& folder) {
                                  return (folder / "none.bin").string();
                                },
                                "cannot read the image"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- the console's log -------------------------------------------------------------------

// Anything but a regular file (or a new one) is refused before the console starts: a FIFO
// (whose open blocked), a device (the port's own sent every byte back), a folder.
struct LogCase {
  const char* name;
  std::string (*make)(const std::filesystem::path& folder, AdapterEnvironment& env);
  const char* reason;
};

class ConsoleLogRefusedTest : public TerminalTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ConsoleLogRefusedTest, BeforeTheConsoleStarts) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string log = GetParam().make(files.Path(), env);
  // A reader on a FIFO, so that a blocking open would go on to run the console.
  const int reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const ProgramResult result = RunCli({"--port", "COM1", "console", "--log", log});
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_NE(result.err.find("cannot use the log '" + log + "': it " + GetParam().reason),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("console on"), std::string::npos) << result.err;
  EXPECT_EQ(env.Adapter().RawBytes("COM1"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ConsoleLogRefusedTest,
    ::testing::Values(LogCase{"Fifo",
                              [](const std::filesystem::path& folder, AdapterEnvironment&) {
                                const std::string path = (folder / "log.fifo").string();
                                ::mkfifo(path.c_str(), 0600);
                                return path;
                              },
                              "is a FIFO"},
                      LogCase{"ThePortItself",
                              [](const std::filesystem::path&, AdapterEnvironment& env) {
                                return env.Adapter().SlavePath("COM1").string();
                              },
                              "is a device"},
                      LogCase{"DevFull",
                              [](const std::filesystem::path&, AdapterEnvironment&) {
                                return std::string("/dev/full");
                              },
                              "is a device"},
                      LogCase{"Folder",
                              [](const std::filesystem::path& folder, AdapterEnvironment&) {
                                return folder.string();
                              },
                              "is a folder"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The log holds every byte the adapter sent, NUL included.
TEST_F(TerminalTest, ConsoleLogKeepsEveryByte) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string log = (files.Path() / "session.log").string();
  CliInTerminal cli({"--port", "COM1", "console", "--log", log});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  // Ends in a word the banner ("Ctrl+] ends it") does not hold.
  const std::string sent("a\0b\x01\xFF\r\nqz9", 10);
  env.Adapter().Emit(sent);
  ASSERT_TRUE(cli.WaitFor("qz9")) << cli.Seen();
  cli.Type("\x1D");
  EXPECT_EQ(cli.Wait(), 0);
  EXPECT_EQ(testsupport::ReadText(log), sent);
}

// A log that cannot be written (a full disk; here a file size limit) is said once, the
// console goes on, and the exit status says the log is not whole.
TEST_F(TerminalTest, FailedLogWriteIsSaidOnceAndTheConsoleGoesOn) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string log = (files.Path() / "session.log").string();
  testsupport::WriteText(log, std::string(100, 'x'));
  CliInTerminal cli({"--port", "COM1", "console", "--log", log});
  ASSERT_TRUE(cli.WaitFor("Ctrl+] ends it")) << cli.Seen();
  const rlimit limit{100, 100};
  ASSERT_EQ(::prlimit(cli.Pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
  cli.Type("ver\r");
  EXPECT_TRUE(cli.WaitFor("Quorvel simulated TA")) << cli.Seen();
  cli.Type("ver\r");
  ASSERT_TRUE(cli.WaitFor("quorvel-cli: cannot write the log")) << cli.Seen();
  EXPECT_TRUE(cli.WaitFor("the console goes on without it")) << cli.Seen();
  cli.Type("help\r");
  EXPECT_TRUE(cli.WaitFor("this list")) << cli.Seen();
  cli.Type("\x1D");
  EXPECT_EQ(cli.Wait(), 1);
  const std::string seen = cli.Seen();
  const std::size_t first = seen.find("cannot write the log");
  EXPECT_EQ(seen.find("cannot write the log", first + 1), std::string::npos) << seen;
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
}

// --- exclusive mode after a killed command ------------------------------------------

// Whether the port is in exclusive mode now (EBUSY unless we are root, who may look).
bool Exclusive(const std::string& device) {
  const int probe = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) return errno == EBUSY;
  int exclusive = 0;
  ::ioctl(probe, TIOCGEXCL, &exclusive);
  ::close(probe);
  return exclusive != 0;
}

bool ExclusiveBecomes(const std::string& device, bool wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (Exclusive(device) != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  return Exclusive(device) == wanted;
}

// A flash waiting for its announcement is ended by a signal it handles (the port is put
// back on the way out) or by SIGKILL (the simulated adapter clears the mode once its far
// end is closed): either way the next user can open the port.
class KilledFlashTest : public TerminalTest, public ::testing::WithParamInterface<int> {};

TEST_P(KilledFlashTest, LeavesThePortOpenToOthers) {
  AdapterEnvironment env(AdapterOn("COM1"));
  ASSERT_TRUE(env.Started());
  const std::string device = env.Adapter().SlavePath("COM1").string();
  const std::string image = File("fw.bin", RandomImage(100));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(QUORVEL_CLI, QUORVEL_CLI, "--port", "COM1", "flash", image.c_str(), "--wait", "60",
            nullptr);
    ::_exit(127);
  }
  // Its lock tells, without an open of our own (whose close the simulator would take for
  // the far end's).
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (platform::LockHolder(device) != std::optional<long>(child) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(platform::LockHolder(device), std::optional<long>(child)) << "the flash holds the port";
  ::kill(child, GetParam());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_TRUE(ExclusiveBecomes(device, false));
  const ProgramResult next = RunCli({"--port", "COM1", "detect"});
  EXPECT_EQ(next.exitCode, 0) << next.err;
}

INSTANTIATE_TEST_SUITE_P(Cli, KilledFlashTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGKILL),
                         [](const auto& testInfo) {
                           return std::string(sigabbrev_np(testInfo.param));
                         });

// --- ports -----------------------------------------------------------------------------

class PortsTest : public testsupport::IsolatedTest {};

TEST_F(PortsTest, ListSaysWhereEachNameLeadsAndWhy) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string good = ::ttyname(slave);
  folders.LinkPort("COM1", good);
  folders.LinkPort("COM2", folders.Root() / "gone");
  folders.LinkPort("COM3", "/dev/null");
  const ProgramResult result = RunCli({"ports"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string dir = folders.PortsDir().string();
  for (const std::string& line :
       {"COM1: " + dir + "/COM1 -> " + good + " (ports directory); can be opened\n",
        "COM2: " + dir + "/COM2 -> " + (folders.Root() / "gone").string() +
            " (ports directory); no such device\n",
        "COM3: " + dir + "/COM3 -> /dev/null (ports directory); not a serial device\n",
        std::string("TELNET: no device\n")}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line << "in\n" << result.out;
  }
  const ProgramResult json = RunCli({"--json", "ports"});
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["ports"]["COM1"]["openable"], true);
  EXPECT_EQ(document["ports"]["COM2"]["why"], "no such device");
  ::close(slave);
  ::close(master);
}

// Every way of naming the user's own terminal as the port is refused before its settings
// are touched: nothing typed on it, nothing made raw, typed-ahead keys kept.
struct OwnTerminalCase {
  const char* name;
  std::vector<std::string> args;
  const char* entry;  // the ports-directory entry COM1 leads here, when given
  const char* reason;
};

class OwnTerminalTest : public PortsTest, public ::testing::WithParamInterface<OwnTerminalCase> {};

TEST_P(OwnTerminalTest, IsRefusedWithTheTerminalUntouched) {
  if (GetParam().entry != nullptr) folders.LinkPort("COM1", GetParam().entry);
  CliInTerminal cli(GetParam().args);
  ASSERT_TRUE(cli.Started());
  EXPECT_EQ(cli.Wait(), 2) << cli.Seen();
  EXPECT_NE(cli.Seen().find(GetParam().reason), std::string::npos) << cli.Seen();
  EXPECT_NE(cli.Seen().find("is this program's own terminal, not a port"), std::string::npos)
      << cli.Seen();
  EXPECT_EQ(cli.Seen().find("AT*MRNIX"), std::string::npos) << cli.Seen();
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(folders.PortsDir() / "COM2")));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, OwnTerminalTest,
    ::testing::Values(
        OwnTerminalCase{"PortDevTty", {"--port", "/dev/tty", "detect"}, nullptr, "'/dev/tty'"},
        OwnTerminalCase{"PortStdin", {"--port", "/dev/stdin", "console"}, nullptr, "'/dev/stdin'"},
        OwnTerminalCase{"PortFd",
                        {"--port", "/proc/self/fd/0", "--speed", "230400", "detect"},
                        nullptr,
                        "'/proc/self/fd/0'"},
        OwnTerminalCase{"PortsSet", {"ports", "set", "COM2", "/dev/tty"}, nullptr, "'/dev/tty'"},
        OwnTerminalCase{"EntrySearched", {"detect"}, "/dev/tty", "COM1 ("},
        OwnTerminalCase{"EntryNamed", {"--port", "COM1", "console"}, "/dev/stdin", "COM1 ("}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The listing opens nothing it would have to refuse, and says why.
TEST_F(PortsTest, ListNamesAnEntryLeadingToThisTerminal) {
  folders.LinkPort("COM2", "/dev/tty");
  CliInTerminal cli({"ports"});
  ASSERT_TRUE(cli.Started());
  EXPECT_EQ(cli.Wait(), 0) << cli.Seen();
  EXPECT_NE(
      cli.Seen().find("COM2: " + (folders.PortsDir() / "COM2").string() +
                      " -> /dev/tty (ports directory); is this program's own terminal, not a port"),
      std::string::npos)
      << cli.Seen();
  EXPECT_TRUE(SameMode(cli.Mode(), cli.Before()));
}

// A link target is anybody's text: the listing and the search's reasons show it as text.
TEST_F(PortsTest, LinkTargetsShowAsText) {
  folders.LinkPort("COM2", folders.Root() / "\x1B]0;owned\x07\x1B[2J");
  const ProgramResult list = RunCli({"ports"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("^[]0;owned^G^[[2J"), std::string::npos) << list.out;
  const ProgramResult search = RunCli({"detect"});
  EXPECT_EQ(search.exitCode, 1);
  EXPECT_NE(search.err.find("^[]0;owned^G^[[2J"), std::string::npos) << search.err;
  for (const ProgramResult* result : {&list, &search}) {
    EXPECT_EQ(result->out.find('\x1B'), std::string::npos) << result->out;
    EXPECT_EQ(result->err.find('\x1B'), std::string::npos) << result->err;
  }
}

TEST_F(PortsTest, SetTakesCharacterDevicesOnlyAndUnsetRemoves) {
  const auto file = folders.Root() / "plain.txt";
  testsupport::WriteText(file, "x");
  EXPECT_EQ(RunCli({"ports", "set", "COM2", file.string()}).exitCode, 2);
  EXPECT_EQ(RunCli({"ports", "set", "COM9", "/dev/null"}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::is_symlink(folders.PortsDir() / "COM2"));

  EXPECT_EQ(RunCli({"ports", "set", "com2", "/dev/null"}).exitCode, 0);
  EXPECT_EQ(std::filesystem::read_symlink(folders.PortsDir() / "COM2"), "/dev/null");
  EXPECT_EQ(RunCli({"ports", "unset", "COM2"}).exitCode, 0);
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(folders.PortsDir() / "COM2")));
}

// A stable name under /dev/serial/by-id is itself a link: what counts is the device it
// leads to.
TEST_F(PortsTest, SetTakesALinkToADevice) {
  const auto link = folders.Root() / "usb-adapter";
  std::filesystem::create_symlink("/dev/null", link);
  ASSERT_EQ(RunCli({"ports", "set", "COM3", link.string()}).exitCode, 0);
  EXPECT_EQ(std::filesystem::read_symlink(folders.PortsDir() / "COM3"), link);
}

}  // namespace
