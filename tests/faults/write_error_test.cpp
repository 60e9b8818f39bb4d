// SPDX-License-Identifier: MIT
// The line goes dead in the middle of a write sequence, between one command's answer and
// the next command: the next write fails. Each window's write says so with the message
// its time-out would have shown and the reason on a second line; the command line says
// "write failed: <reason>" and fails. The adapter answers the first command with ERROR,
// and while its "Error" box is up the adapter hangs up, so the failure falls exactly on
// the second command.
#include <cerrno>
#include <cstring>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "datacomm/core/data_comm_commands.h"
#include "datacomm/core/data_comm_session.h"
#include "phone/core/phone_commands.h"
#include "phone/core/phone_page_link.h"
#include "platform/notifier.h"
#include "tests/support/adapter_on_com1.h"

namespace {

// Shows every message through the fixture's recording notifier; the "Error" box of the
// adapter's ERROR answer first hangs the adapter up, as a cable pulled while the user
// reads it.
class HangUpAtErrorBox final : public platform::Notifier {
 public:
  HangUpAtErrorBox(platform::Notifier& shown, sim::SimAdapter& adapter)
      : shown_(shown), adapter_(adapter) {
    platform::SetNotifier(this);
  }
  ~HangUpAtErrorBox() override { platform::SetNotifier(&shown_); }
  HangUpAtErrorBox(const HangUpAtErrorBox&) = delete;
  HangUpAtErrorBox& operator=(const HangUpAtErrorBox&) = delete;

  void Show(const platform::Message& message) override { shown_.Show(message); }
  void ShowFromReader(const platform::Message& message, std::stop_token stop) override {
    adapter_.HangUp();  // returns once the adapter's side is closed
    shown_.ShowFromReader(message, stop);
  }

 private:
  platform::Notifier& shown_;
  sim::SimAdapter& adapter_;
};

// The key the simulated adapter knows a command line by: up to its '=' or CR.
std::string KeyOf(std::string_view line) {
  return std::string(line.substr(0, line.find_first_of("=\r")));
}

DataCommSettings DataCommRecord() {
  DataCommSettings s;
  s.billingInterval = {180, 600};
  return s;
}

PhonePortSettings PhoneRecord() {
  PhonePortSettings r;
  r.forwardNumber = "0101234567";
  r.forwardWaitText = "15";
  return r;
}

std::vector<PortCommand> PhoneCommands() {
  return BuildPortCommands(PhoneRecord(), PortLetter(1), 0);
}

struct WriteErrorCase {
  const char* name;
  std::string refusedKey;                  // the first command, answered ERROR before the hang-up
  std::string_view stepMessage;            // the time-out message of the command that cannot go
  bool cli;                                // run as the command line: exit code and its error
  std::function<bool(ProgramState&)> run;  // true when the operation reported success
};

std::vector<WriteErrorCase> Cases() {
  const auto aodi = WriteSequence(DataCommVariant::Aodi);
  const auto mlppp = WriteSequence(DataCommVariant::Mlppp);
  return {
      {"AodiWrite", KeyOf(aodi[0].format), aodi[1].timeoutMessage, false,
       [](ProgramState& state) {
         CDataCommSession session(state, DataCommVariant::Aodi);
         DataCommSettings settings = DataCommRecord();
         return session.WriteTaData(settings, 1) == 1;
       }},
      {"MlpppWrite", KeyOf(mlppp[0].format), mlppp[1].timeoutMessage, false,
       [](ProgramState& state) {
         CDataCommSession session(state, DataCommVariant::Mlppp);
         DataCommSettings settings = DataCommRecord();
         return session.WriteTaData(settings, 1) == 1;
       }},
      {"Clock", "AT$DATE", kCannotWrite, false,
       [](ProgramState& state) {
         CDataCommSession session(state, DataCommVariant::Aodi);
         return session.SetTaClock(std::tm{});
       }},
      {"PhoneWrite", KeyOf(PhoneCommands()[0].line), PhoneCommands()[1].timeoutMessage, false,
       [](ProgramState& state) {
         CPhonePageLink page(state);
         return page.WritePortSettings(1, PhoneRecord(), 0);
       }},
      {"CliDatacommSet", KeyOf(aodi[0].format), aodi[1].timeoutMessage, true,
       [](ProgramState& state) {
         return RunDatacomm(state, {"set", "callBump=1"}, CliOptions{}) == kExitOk;
       }},
      {"CliClock", "AT$DATE", kCannotWrite, true,
       [](ProgramState& state) { return RunClock(state, {}, CliOptions{}) == kExitOk; }},
  };
}

void PrintTo(const WriteErrorCase& c, std::ostream* out) { *out << c.name; }

class WriteErrorTest : public testsupport::AdapterOnCom1Test,
                       public testing::WithParamInterface<WriteErrorCase> {};

TEST_P(WriteErrorTest, SaysTheWriteFailedAndWhy) {
  const WriteErrorCase& c = GetParam();
  sim::Options options;
  options.errorCommands = {c.refusedKey};
  StartAdapter(options);
  state.aodiCapable = 1;
  HangUpAtErrorBox boxes(notifier, *adapter);

  testing::internal::CaptureStderr();
  const bool ok = c.run(state);
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(ok);
  const std::string reason = std::string("write failed: ") + std::strerror(EIO);
  const std::vector<std::string> shown = MessageTexts();
  ASSERT_GE(shown.size(), 2u) << "the adapter's Error box, then the write's message";
  EXPECT_EQ(shown.back(), std::string(c.stepMessage) + "\nCOM1 (" +
                              (folders.PortsDir() / "COM1").string() + "): " + reason);
  if (c.cli) {
    EXPECT_NE(errors.find("quorvel-cli: " + reason + "\n"), std::string::npos) << errors;
  } else {
    EXPECT_EQ(errors, "");
  }
}

INSTANTIATE_TEST_SUITE_P(DeadLine, WriteErrorTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<WriteErrorCase>& param) {
                           return param.param.name;
                         });

}  // namespace
