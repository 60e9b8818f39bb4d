// SPDX-License-Identifier: MIT
// quorvel-cli phone show/set, run in-process against the simulated adapter (the
// detection that main.cpp runs first is the detection's own business).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "phone_sim_fixture.h"

namespace {

using phonetest::PhoneSimTest;

// Show on port 2 reads settings whose keys end in B, such as AT%AB3 and AT#ICFNB, and prints one
// dotted field=value line per field. The stored call-waiting mode of 2 comes out as three fields:
// callWaitingMode=2, callWaitingOn=1 and onlyWhenOtherBusy=1.
TEST_F(PhoneSimTest, CliShowPrintsThePortsFields) {
  Start();
  adapter->SetSetting("AT%AB3", "0512345678");
  adapter->SetSetting("AT#AB", "2");
  adapter->SetSetting("AT#P", "1");
  adapter->SetSetting("AT#ICFNB", "12");
  testing::internal::CaptureStdout();
  const int status = RunPhone(state, {"show", "2"}, {});
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, kExitOk);
  // Only these first four lines are held to an order. The later lines are only searched for, so
  // fields after forwardNumber's group can move without breaking this test.
  EXPECT_TRUE(out.starts_with("pcmLaw=1\nforwardNumber=\nforwardWait=12\nmultipleNumber=\n"))
      << out;
  for (const char* line :
       {"\nspeedDial.3=0512345678\n", "\ncallWaitingMode=2\n", "\ncallWaitingOn=1\n",
        "\nonlyWhenOtherBusy=1\n", "\nselectiveNumbers.9=\n", "\nendOfDialTime=0\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
  // The record's forwardWaitText member is left out of show; only the numeric forwardWait is
  // printed.
  EXPECT_EQ(out.find("forwardWaitText"), std::string::npos);
  // Show never stores anything: the read-out request is the adapter's only command, so no ATW
  // reaches it.
  EXPECT_EQ(adapter->Commands(), std::vector<std::string>{"AT$OUTCUR"});
}

// Port 1 reads keys ending in A, so AT%AA3 becomes its speedDial[3]. In JSON the keys use
// brackets, not the dotted form of the text output.
TEST_F(PhoneSimTest, CliShowJsonKeepsDiallingNumbersAsText) {
  Start();
  adapter->SetSetting("AT%AA3", "0512345678");
  testing::internal::CaptureStdout();
  ASSERT_EQ(RunPhone(state, {"show", "1"}, {.json = true, .named = {}}), kExitOk);
  const std::string out = testing::internal::GetCapturedStdout();
  // pcmLaw is printed bare as a number. The dialling number is printed as a quoted string, which
  // keeps its leading zero.
  EXPECT_TRUE(out.starts_with("{\"pcmLaw\":0,")) << out;
  EXPECT_NE(out.find("\"speedDial[3]\":\"0512345678\""), std::string::npos) << out;
}

// Set reads the whole port first and applies the named changes. It then sends every line of the
// port, so AT#SPB, which no argument names, still goes out with its stored value.
TEST_F(PhoneSimTest, CliSetAppliesChangesAndWritesThePort) {
  Start();
  adapter->SetSetting("AT#SPB", "0");  // read and written back unchanged
  const int status = RunPhone(state,
                              {"set", "2", "speedDial[3]=0512345678", "multipleNumber=5551234",
                               "callWaitingMode=2", "pcmLaw=1", "forwardWait=20"},
                              {});
  ASSERT_EQ(status, kExitOk);
  const std::string sent = Sent();
  // Each expected line starts with the newline that ends the line before it, so a match must be a
  // whole command. pcmLaw goes out as AT#P with no port letter, because both ports share the law.
  for (const char* line : {"\nAT%AB3=0512345678\r\n", "\nAT#ZB=5551234\r\n", "\nAT#AB=2\r\n",
                           "\nAT#P=1\r\n", "\nAT#ICFNB=20\r\n", "\nAT#SPB=0\r\n"}) {
    EXPECT_NE(sent.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(sent.ends_with("\r\nATW\r")) << sent;
  EXPECT_EQ(adapter->Commands().size(), 42u);  // the read-out request and the 41 lines
  EXPECT_EQ(adapter->Setting("AT%AB3"), "0512345678");
  // A single store, ATW, follows the whole batch of lines.
  EXPECT_EQ(adapter->StoreCount(), 1);
}

// A number as long as the page allows (31 digits) is read and sent back whole when
// another field is set, and the adapter takes it back.
TEST_F(PhoneSimTest, CliSetKeepsALongStoredNumber) {
  Start();
  // This is a 31-digit number, the longest the page keeps.
  adapter->SetSetting("AT%AB3", "0512345678901234567890123456789");
  ASSERT_EQ(RunPhone(state, {"set", "2", "pcmLaw=1"}, {}), kExitOk);
  const std::string sent = Sent();
  EXPECT_NE(sent.find("\nAT%AB3=0512345678901234567890123456789\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("\nAT#P=1\r\n"), std::string::npos) << sent;
  EXPECT_TRUE(sent.ends_with("\r\nATW\r")) << sent;
  // The adapter takes the number back: no "Error" box.
  for (const auto& message : notifier.Messages())
    EXPECT_NE(message.caption, "Error") << message.text;
}

TEST_F(PhoneSimTest, CliCallWaitingOffSendsZero) {
  Start();
  // This is port 1 with a stored mode of 2. Setting callWaitingOn=0 sends AT#AA=0: the mode only
  // goes out while its box is on.
  adapter->SetSetting("AT#AA", "2");
  ASSERT_EQ(RunPhone(state, {"set", "1", "callWaitingOn=0"}, {}), kExitOk);
  EXPECT_NE(Sent().find("\nAT#AA=0\r\n"), std::string::npos);
}

// One refused command line: its arguments and the exact text expected on stderr.
struct BadArgs {
  std::vector<std::string> args;
  std::string message;
};

// An unknown field is answered with the names there are.
std::string Unknown(const std::string& field) {
  // The list shows the text output's dotted names, speedDial.0..9, although set takes
  // speedDial[n].
  return "quorvel-cli: phone: unknown field '" + field +
         "' (fields: pcmLaw, forwardNumber, forwardWait, multipleNumber, multipleNumberOn, "
         "mainNumberOn, subNumber, subNumberOn, dialingMode, priorityRing, extensionCall, "
         "speedDialOn, speedDial.0..9, selectiveOn, selectiveNumbers.0..9, threeParty, "
         "callTransfer, ownCallWaiting, callWaitingMode, callWaitingOn, onlyWhenOtherBusy, "
         "callPickup, internalTransfer, setupByPhone, ownThreeParty, endOfDialTime)\n";
}

TEST_F(PhoneSimTest, CliRefusesBadArgumentsBeforeAnythingIsSent) {
  Start();
  // These cases show the parsing rules. A sign is refused ('+1'), and so is an empty value.
  // Numbers over 31 digits are refused (32 here), and subNumber allows 4 digits at most. A bad
  // pair anywhere refuses the whole command, even after a valid speedDial[1]=1.
  const BadArgs cases[] = {
      {{}, "quorvel-cli: usage: phone show 1|2 | phone set 1|2 field=value...\n"},
      {{"show"}, "quorvel-cli: usage: phone show 1|2 | phone set 1|2 field=value...\n"},
      {{"list", "1"}, "quorvel-cli: usage: phone show 1|2 | phone set 1|2 field=value...\n"},
      {{"show", "1", "x=1"}, "quorvel-cli: usage: phone show 1|2 | phone set 1|2 field=value...\n"},
      {{"show", "3"}, "quorvel-cli: phone: port must be 1 or 2\n"},
      {{"set", "1"}, "quorvel-cli: phone set: nothing to set\n"},
      {{"set", "1", "dialingMode"},
       "quorvel-cli: phone: expected field=value, got 'dialingMode'\n"},
      {{"set", "1", "bogus=1"}, Unknown("bogus")},
      {{"set", "1", "speedDial=1"}, Unknown("speedDial")},
      {{"set", "1", "speedDial[10]=1"}, Unknown("speedDial[10]")},
      {{"set", "1", "dialingMode[1]=1"}, Unknown("dialingMode[1]")},
      {{"set", "2", "dialingMode=7"}, "quorvel-cli: phone: bad value '7' for dialingMode (0..1)\n"},
      {{"set", "2", "dialingMode=+1"},
       "quorvel-cli: phone: bad value '+1' for dialingMode (0..1)\n"},
      {{"set", "2", "forwardWait=31"},
       "quorvel-cli: phone: bad value '31' for forwardWait (0..30)\n"},
      {{"set", "2", "callWaitingMode=3"},
       "quorvel-cli: phone: bad value '3' for callWaitingMode (0..2)\n"},
      {{"set", "2", "endOfDialTime="},
       "quorvel-cli: phone: bad value '' for endOfDialTime (0..2)\n"},
      {{"set", "2", "pcmLaw=2"}, "quorvel-cli: phone: bad value '2' for pcmLaw (0 or 1)\n"},
      {{"set", "2", "speedDial[3]=05a"},
       "quorvel-cli: phone: bad value '05a' for speedDial[3] (digits, at most 31)\n"},
      {{"set", "2", "subNumber=12345"},
       "quorvel-cli: phone: bad value '12345' for subNumber (digits, at most 4)\n"},
      {{"set", "2", "forwardNumber=01234567890123456789012345678901"},
       "quorvel-cli: phone: bad value '01234567890123456789012345678901' for forwardNumber "
       "(digits, at most 31)\n"},
      {{"set", "2", "speedDial[1]=1", "mainNumberOn=2"},
       "quorvel-cli: phone: bad value '2' for mainNumberOn (0..1)\n"},
  };
  // Each case goes through CheckPhoneArgs and then through RunPhone. The two must print the same
  // message.
  for (const BadArgs& c : cases) {
    const std::string shown = testing::PrintToString(c.args);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckPhoneArgs(c.args), kExitUsage) << shown;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << shown;
    // The first capture ended with GetCapturedStderr, so RunPhone's output needs a new one.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunPhone(state, c.args, {}), kExitUsage) << shown;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << shown;
  }
  // After every refusal, nothing was sent to the adapter and no message box was raised. So
  // RunPhone checks its arguments before it opens any exchange.
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(notifier.Count(), 0u);
}

TEST_F(PhoneSimTest, CliReadFailureIsTheReadMessageAndExit1) {
  sim::Options options;
  // A wrong checksum makes the read-out fail. The failure is the only message, and nothing is
  // stored.
  options.wrongChecksum = true;
  Start(options);
  EXPECT_EQ(RunPhone(state, {"set", "1", "pcmLaw=1"}, {}), kExitFailed);
  ASSERT_EQ(notifier.Count(), 1u);
  EXPECT_EQ(notifier.Messages()[0].text, "Reading TA DATA Error!!!");
  EXPECT_EQ(adapter->StoreCount(), 0);
}

// A write that fails (a stored entry too long to send back) is exit 1, never success.
TEST_F(PhoneSimTest, CliWriteFailureIsExit1) {
  Start();
  // A 60-digit entry is over the 51 characters a speed-dial entry may have when sent.
  // BuildPortCommands' check refuses it before any line goes out, and the message names
  // speedDial[3]. Only the read-out request reaches the adapter, and no store happens.
  adapter->SetSetting("AT%AB3", std::string(60, '5'));
  EXPECT_EQ(RunPhone(state, {"set", "2", "pcmLaw=1"}, {}), kExitFailed);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{
                "번호가 너무 길거나 올바르지 않아 TA에 쓸 수가 없습니다. (speedDial[3])"});
  EXPECT_EQ(adapter->Commands(), std::vector<std::string>{"AT$OUTCUR"});
  EXPECT_EQ(adapter->StoreCount(), 0);
}

}  // namespace
