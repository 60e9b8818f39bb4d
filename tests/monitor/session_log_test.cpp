// SPDX-License-Identifier: MIT
// The session log's file rules and what it writes: received bytes as they came, sent
// bytes marked and escaped, time stamps at the head of lines, a failed write kept once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "monitor/core/session_log.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own new temporary folder, and TearDown removes it with all its contents.
class SessionLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the trailing XXXXXX in place, so the pattern has to be a
    // writable string; it returns null when it fails, which ends the test here.
    std::string pattern = (fs::temp_directory_path() / "quorvel-log-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps TearDown from throwing if the folder cannot be removed.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::string Read(const fs::path& path) {
    // Binary mode returns NUL, \r\n and high bytes exactly as written, so files can be compared
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  fs::path folder;
};

TEST_F(SessionLogTest, PlainLogKeepsEveryReceivedByteAndAppends) {
  const fs::path path = folder / "plain.log";
  // The file already has content, so the result shows Open appends rather than truncates.
  std::ofstream(path) << "earlier\n";
  SessionLog log;
  ASSERT_FALSE(log.Open(path.string()));
  // The length is passed explicitly because the literal holds a NUL, and the const char*
  // constructor would stop there.
  const std::string received("a\0b\x01\xFF\r\nqz9", 10);
  log.Received(received);
  log.Sent("ver\r");  // not marked: not written
  log.Close();
  EXPECT_EQ(Read(path), "earlier\n" + received);
}

TEST_F(SessionLogTest, SentBytesAreMarkedAndEscapedBetweenReceivedOnes) {
  const fs::path path = folder / "marked.log";
  SessionLog log;
  ASSERT_FALSE(log.Open(path.string(), {.markSent = true}));
  log.Received("ISDN TA> ");
  for (const char key : std::string("v\\}\x03\t\r")) log.Sent(std::string(1, key));
  log.Sent("\xC7\xD1");  // a Korean pair, as the code page has it
  log.Received("v\r\n");
  log.Sent("x");
  log.Close();  // an open mark is closed
  // A backslash is doubled, '}' becomes \x7D so it cannot end the mark, and tab, CR and control
  // bytes are escaped. The code page pair passes through raw. Received text closes an open mark,
  // and Close closes the last one.
  EXPECT_EQ(Read(path), "ISDN TA> {TX:v\\\\\\x7D\\x03\\t\\r\xC7\xD1}v\r\n{TX:x}");
}

TEST_F(SessionLogTest, TimestampsBeginEachLine) {
  const fs::path path = folder / "stamped.log";
  SessionLog log;
  ASSERT_FALSE(log.Open(path.string(), {.markSent = true, .timestamps = true}));
  log.Received("one\r\ntw");
  // "tw" and "o\r\n" arrive in separate calls but form one line, so only one stamp comes before
  // "two".
  log.Received("o\r\n");
  log.Sent("k");
  log.Received("k\r\nthree");
  log.Close();
  const std::string stamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] )";
  const std::regex expected(stamp + "one\r\n" + stamp + "two\r\n" + stamp + R"(\{TX:k\}k)" +
                            "\r\n" + stamp + "three");
  EXPECT_TRUE(std::regex_match(Read(path), expected)) << Read(path);
}

// Anything but a regular file (or a new one) is refused, and nothing is made.
struct RefusalCase {
  const char* name;
  // Builds the target inside the fixture's folder and returns the path to try.
  fs::path (*make)(const fs::path& folder);
  LogRefusal::Kind kind;
  const char* reason;
};

const RefusalCase kRefusals[] = {
    {"Folder", [](const fs::path& folder) { return folder; }, LogRefusal::Kind::NotUsable,
     "is a folder"},
    {"Fifo",
     [](const fs::path& folder) {
       ::mkfifo((folder / "log.fifo").c_str(), 0600);
       return folder / "log.fifo";
     },
     LogRefusal::Kind::NotUsable, "is a FIFO"},
    {"Device", [](const fs::path&) { return fs::path("/dev/null"); }, LogRefusal::Kind::NotUsable,
     "is a device"},
    {"LinkToADevice",
     [](const fs::path& folder) {
       // The link leads to a device, so the target's kind is judged after the link is followed.
       fs::create_symlink("/dev/full", folder / "full.log");
       return folder / "full.log";
     },
     LogRefusal::Kind::NotUsable, "is a device"},
    {"DanglingLink",
     [](const fs::path& folder) {
       fs::create_symlink(folder / "gone", folder / "gone.log");
       return folder / "gone.log";
     },
     LogRefusal::Kind::NotUsable, "does not exist"},
    {"MissingFolder", [](const fs::path& folder) { return folder / "none" / "a.log"; },
     LogRefusal::Kind::CannotOpen, "No such file"},
};

class LogRefusalTest : public SessionLogTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LogRefusalTest, CheckedAndOpenedAlike) {
  const fs::path path = GetParam().make(folder);
  for (const LogRefusal& refusal :
       {CheckLogTarget(path.string()), SessionLog().Open(path.string())}) {
    EXPECT_EQ(refusal.kind, GetParam().kind);
    EXPECT_NE(refusal.reason.find(GetParam().reason), std::string::npos) << refusal.reason;
  }
  // Neither call may create the file the dangling link points to.
  EXPECT_FALSE(fs::exists(folder / "gone"));
}

INSTANTIATE_TEST_SUITE_P(SessionLog, LogRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A full disk, here a file size limit: the first failure is kept, the log closes, and
// later bytes are dropped without another error.
TEST_F(SessionLogTest, FailedWriteClosesTheLogOnce) {
  const fs::path path = folder / "limited.log";
  SessionLog log;
  ASSERT_FALSE(log.Open(path.string()));
  log.Received(std::string(90, 'x'));
  // With SIGXFSZ ignored, going over RLIMIT_FSIZE makes the write fail with EFBIG instead of
  // ending the process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // The file already holds 90 bytes, so only 10 of the 20 y's fit under the 100-byte limit.
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  log.Received(std::string(20, 'y'));
  // Both values are read while the limit is in force, and the limit and handler are restored
  // before any check runs.
  const int error = log.Error();
  const bool open = log.IsOpen();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, EFBIG);
  EXPECT_FALSE(open);
  log.Received("z");
  // The dropped byte raises no new error, and the first failure is still reported.
  EXPECT_EQ(log.Error(), EFBIG);
  EXPECT_EQ(Read(path), std::string(90, 'x') + std::string(10, 'y'));
}

}  // namespace
