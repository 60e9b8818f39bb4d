// SPDX-License-Identifier: MIT
// CPhonePageLink: what one telephone port page holds to talk to the adapter, and the
// read and write of that port's settings.
//
//   ReadPortSettings()    read-out (receive mode 6) into the 4000-byte receive buffer and
//                         verify it: 3 attempts of up to 2 read-outs and 2 verifications.
//   ReadOutText()         the verified text, for ParsePortSettings.
//   WritePortSettings()   the port's 41 command lines in receive mode 1, each waiting for
//                         the acknowledgement event; shows its own messages through the
//                         owner's Notifier(), so they belong to the page that writes.
//
// Both use the state's currentPort and currentSpeed; the link is closed when either
// returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/comm_link.h"
#include "link/link_owner.h"
#include "phone/core/phone_commands.h"
#include "phone/core/phone_port_settings.h"
#include "platform/auto_reset_event.h"
#include "settings/program_state.h"

inline constexpr int kReadAttempts = 3;
inline constexpr int kReadOutsPerAttempt = 2;
inline constexpr int kVerificationsPerAttempt = 2;

class CPhonePageLink : public CLinkOwner {
 public:
  // Owner of its own link, which starts in receive mode 1.
  explicit CPhonePageLink(const ProgramState& state);
  ~CPhonePageLink() override;
  CPhonePageLink(const CPhonePageLink&) = delete;
  CPhonePageLink& operator=(const CPhonePageLink&) = delete;

  ReplySlot Slot(OwnerKind kind) override;

  // True when a verified read-out is in the receive buffer. The caller has checked that a
  // port is chosen; the page resets forwardWait to 0 before it reads.
  bool ReadPortSettings();
  std::string_view ReadOutText() const;
  // The message for a failed ReadPortSettings: the read error, with the port's open
  // problem on a second line when no request could open it.
  std::string ReadFailureText() const;

  // Sends `record` for `port` (1 or 2; the letter follows PortLetter) with the common law
  // and stores it. True when every line was acknowledged. Values that cannot be sent
  // within the command-line limits are refused before anything is sent.
  bool WritePortSettings(int port, const PhonePortSettings& record, std::int32_t pcmLaw);

  // Lines of the last WritePortSettings that the adapter answered with ERROR; the write
  // goes on after one, as the page's does.
  const std::vector<PortCommand>& Refusals() const { return refusals; }
  // The errno of the write that ended the last WritePortSettings, 0 when none did.
  int WriteError() const { return writeError; }

  CCommLink& Link() { return link; }

 private:
  void Warn(std::string_view text);

  const ProgramState& state;
  ReceiveBuffer receiveBuffer{};
  std::string replyText;  // filled by receive mode 1; read for ERROR answers
  std::vector<PortCommand> refusals;
  bool readOpened = false;  // some request of the last read opened the port
  int writeError = 0;
  platform::AutoResetEvent ackEvent;
  CCommLink link;  // last: closed and joined before the slots above go
};
