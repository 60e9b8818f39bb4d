// SPDX-License-Identifier: MIT
// NUL bytes on the line (noise, a break) inside a received chunk: in every receive mode
// they are dropped and every other byte is kept, so no reply, receive buffer or console
// text holds one and nothing after one is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "datacomm/core/read_out.h"
#include "far_end.h"
#include "link/comm_link.h"
#include "settings/port_settings.h"
#include "sim/crc16_x25.h"
#include "tests/support/test_support.h"

namespace {

using namespace linktest;
using namespace std::string_literals;

// One setting line of a read-out with the checksum line after it.
std::string Setting(const std::string& line) {
  return line + "\r\n" + std::to_string(sim::Crc16X25(line)) + "\r\n";
}

const std::string kEcho = "AT$OUTCUR\r\n";
const std::string kFirst = Setting("AT$DISC=2") + Setting("AT$Z=1");
const std::string kSecond = Setting("AT$MLSCTM=600") + Setting("AT$HFML=1") + "OK\r\n";
const std::string kReadOut = kEcho + kFirst + kSecond;

struct NulCase {
  const char* name;
  std::int32_t mode;
  std::vector<std::string> chunks;  // each arrives as a read of its own
  // Modes 1, 2: the owner's reply; 4: the console's hand-overs joined by '|';
  // 5: "found" or "none"; 6, 7: the receive buffer's text.
  std::string delivered;
  std::optional<bool> verifies = {};  // read-outs: what the checksum check says
};

void PrintTo(const NulCase& c, std::ostream* out) { *out << c.name; }

class NulBytes : public ::testing::TestWithParam<NulCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(line.IsOpen());
    ports.LinkPort("COM1", line.SlavePath());
    state.currentPort = 1;
    state.currentSpeed = 115200;
    owner.dataCommKind = OwnerKind::DataCommAodi;
    link.SetOwner(&owner);
  }
  void TearDown() override { link.Close(); }

  // Before the next chunk goes out the reader has taken the last one (seen by its
  // effect: what the mode collected, or a console hand-over).
  void SendChunks(const std::vector<std::string>& chunks, bool console) {
    std::size_t collected = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      const std::size_t calls = owner.ConsoleCallCount();
      ASSERT_TRUE(line.Send(chunks[i]));
      if (i + 1 == chunks.size()) break;
      if (console) {
        // A chunk of nothing but NUL hands nothing over.
        if (chunks[i].find_first_not_of('\0') == std::string::npos) continue;
        ASSERT_TRUE(WaitUntil([&] { return owner.ConsoleCallCount() > calls; }));
      } else {
        collected += chunks[i].size() -
                     static_cast<std::size_t>(std::count(chunks[i].begin(), chunks[i].end(), '\0'));
        ASSERT_TRUE(WaitUntil([&] { return link.PendingReply().size() == collected; }));
      }
    }
  }

  void OpenLink(std::int32_t mode) {
    link.SetReceiveMode(mode);
    link.Configure(1, 115200);
    ASSERT_EQ(link.Open(), 1);
  }

  // The text the mode handed on, in the form the table gives.
  std::string Exchange(const NulCase& c) {
    switch (c.mode) {
      case kModePhoneWrite:
      case kModeDataCommWrite: {
        OpenLink(c.mode);
        SendChunks(c.chunks, false);
        auto& kind =
            owner.Of(c.mode == kModePhoneWrite ? OwnerKind::PhonePage : OwnerKind::DataCommAodi);
        if (!kind.done.Wait(2000ms)) return "(no reply)";
        return kind.reply;
      }
      case kModeConsole: {
        OpenLink(c.mode);
        SendChunks(c.chunks, true);
        const std::size_t expected =
            static_cast<std::size_t>(std::count(c.delivered.begin(), c.delivered.end(), '|')) + 1;
        WaitUntil([&] { return owner.ConsoleCallCount() >= expected; });
        link.Close();
        std::string joined;
        for (const std::string& call : owner.ConsoleCalls()) {
          joined += (joined.empty() ? "" : "|") + call;
        }
        return joined;
      }
      case kModeProbe: {
        OpenLink(c.mode);
        std::jthread farEnd([&] {
          line.ReceiveLine();
          SendChunks(c.chunks, false);
        });
        return link.Probe(2000ms) ? "found" : "none";
      }
      default: {  // the read-outs, 6 and 7
        std::jthread farEnd([&] {
          line.ReceiveLine();
          SendChunks(c.chunks, false);
        });
        const auto& buffer =
            owner.Of(c.mode == kModePhoneReadOut ? OwnerKind::PhonePage : OwnerKind::DataCommAodi)
                .readOut;
        if (link.ReadOut(state, c.mode) == 0) return "(no reply)";
        return std::string(ReceivedText(buffer.data(), buffer.size()));
      }
    }
  }

  testsupport::IsolatedFolders ports;
  FarEnd line;
  ProgramState state;
  RecordingOwner owner;
  CCommLink link;
};

TEST_P(NulBytes, AreDroppedAndTheBytesAfterThemKept) {
  const NulCase& c = GetParam();
  testsupport::RecordingNotifier notifier;
  const std::string delivered = Exchange(c);
  EXPECT_EQ(delivered, c.delivered);
  EXPECT_EQ(delivered.find('\0'), std::string::npos);
  EXPECT_EQ(link.PendingReply(), "");
  if (c.mode == kModeDataCommWrite) {
    // The "Error" box shows the same text as the reply.
    ASSERT_EQ(notifier.Count(), 1u);
    EXPECT_EQ(notifier.Messages()[0].text, c.delivered);
  }
  if (c.verifies) {
    // A reader that stops at the first NUL and one that goes by the length agree.
    const auto& buffer =
        owner.Of(c.mode == kModePhoneReadOut ? OwnerKind::PhonePage : OwnerKind::DataCommAodi)
            .readOut;
    EXPECT_EQ(std::strlen(buffer.data()), delivered.size());
    EXPECT_EQ(VerifyTaData(delivered), *c.verifies);
  }
}

struct CaseName {
  std::string operator()(const ::testing::TestParamInfo<NulCase>& tested) const {
    return tested.param.name;
  }
};

INSTANTIATE_TEST_SUITE_P(
    EveryMode, NulBytes,
    ::testing::Values(
        NulCase{"Mode1AtStart", 1, {"\0\r\nOK\r\n"s}, "\r\nOK\r\n"},
        NulCase{"Mode1InTheMiddle", 1, {"\r\nO\0K\r\n"s}, "\r\nOK\r\n"},
        NulCase{"Mode1AtEnd", 1, {"\r\nOK\r\n\0"s}, "\r\nOK\r\n"},
        NulCase{"Mode2AtStart", 2, {"\0\r\nERROR\r\n"s}, "\r\nERROR\r\n"},
        NulCase{"Mode2InTheMiddle", 2, {"\r\nERR\0OR\r\n"s}, "\r\nERROR\r\n"},
        NulCase{"Mode2AtEnd", 2, {"\r\nERROR\r\n\0"s}, "\r\nERROR\r\n"},
        NulCase{"Mode4AtStart", 4, {"\0boot\r\n"s}, "T:boot\r\n"},
        NulCase{"Mode4InTheMiddle", 4, {"bo\0ot\r\nCOMMAND>"s}, "T:boot\r\nCOMMAND>"},
        NulCase{"Mode4AtEnd", 4, {"boot\r\n\0"s}, "T:boot\r\n"},
        NulCase{"Mode4OnlyNul", 4, {"\0"s, "boot"}, "T:boot"},
        NulCase{"Mode4InsideTheDownloadLine", 4, {"Down\0load\r\nrest"s}, "T:Download\r|D"},
        NulCase{"Mode5AtStart", 5, {"\0\r\nMRNIX\r\nOK\r\n"s}, "found"},
        NulCase{"Mode5InTheMiddle", 5, {"\r\nMRN\0IX\r\nOK\r\n"s}, "found"},
        NulCase{"Mode5AtEnd", 5, {"\r\nMRNIX\r\nOK\r\n\0"s}, "found"},
        NulCase{"Mode6AtStart", 6, {"\0"s + kReadOut}, kReadOut, true},
        NulCase{"Mode6InTheMiddle", 6, {kEcho + kFirst + "\0"s + kSecond}, kReadOut, true},
        NulCase{"Mode6AtEnd", 6, {kReadOut + "\0"s}, kReadOut, true},
        NulCase{"Mode7AtStart", 7, {"\0"s + kReadOut}, kReadOut, true},
        NulCase{"Mode7InTheMiddle", 7, {kEcho + kFirst + "\0"s + kSecond}, kReadOut, true},
        NulCase{"Mode7AtEnd", 7, {kReadOut + "\0"s}, kReadOut, true},
        // The NUL ends a read of its own and the next read starts on a line boundary:
        // text cut at the NUL would lose whole settings and still pass every checksum.
        NulCase{"ReadOutNulBeforeWholeSettings",
                7,
                {kEcho + Setting("AT$DISC=2") + "\0"s + Setting("AT$Z=1"), kSecond},
                kReadOut,
                true},
        // A NUL in place of a character: the text stays damaged and is not trusted.
        NulCase{"ReadOutNulInPlaceOfACharacter",
                7,
                {kEcho + Setting("AT$DISC=2") + "AT$Z=\0\r\n"s +
                     std::to_string(sim::Crc16X25("AT$Z=1")) + "\r\n",
                 kSecond},
                kEcho + Setting("AT$DISC=2") + "AT$Z=\r\n" +
                    std::to_string(sim::Crc16X25("AT$Z=1")) + "\r\n" + kSecond,
                false}),
    CaseName());

}  // namespace
