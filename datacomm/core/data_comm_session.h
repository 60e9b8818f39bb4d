// SPDX-License-Identifier: MIT
// CDataCommSession: what a data-communication dialog owns to talk to the adapter (its
// receive buffer, completion event, reply string and link) and the operations it runs on
// them. The dialogs stay thin: they move values between their controls and the record
// and call these. The command line uses the same object. Its messages go through its own
// Notifier() (CLinkOwner), which a window's session gives as the window's.
//
// Every operation runs on the calling (user-interface) thread and blocks while it waits
// for the adapter; the link's reader thread fills the buffers and signals the event.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datacomm/core/data_comm_settings.h"
#include "link/comm_link.h"
#include "link/exchange.h"
#include "link/link_owner.h"
#include "settings/program_state.h"

class CDataCommSession : public CLinkOwner {
 public:
  // Talks on the state's port and speed, as they are at each exchange.
  CDataCommSession(const ProgramState& state, DataCommVariant variant);
  ~CDataCommSession() override;
  CDataCommSession(const CDataCommSession&) = delete;
  CDataCommSession& operator=(const CDataCommSession&) = delete;

  // The link fills this object for the dialog kind of its variant only.
  ReplySlot Slot(OwnerKind kind) override;
  std::optional<OwnerKind> DataCommKind() const override;

  DataCommVariant Variant() const { return variant_; }

  // Reads, verifies and parses the adapter's settings into `settings` (keys missing from
  // the read-out keep their value). Up to three attempts of up to two read-out requests.
  // False when a message has been shown and the dialog is to be ended.
  bool ReadTaData(DataCommSettings& settings, std::int32_t& idleDisconnectOn);

  // Sends the variant's write sequence and "ATW". With the box off, idleDisconnect is
  // set to 0 first. 1 on success, 0 on failure (the message has been shown).
  int WriteTaData(DataCommSettings& settings, std::int32_t idleDisconnectOn);

  // Commands of the last WriteTaData or SetTaClock that the adapter answered with ERROR
  // (the sequence goes on after one, as the dialog's does), each with what it carried.
  struct Refusal {
    std::string command;      // as sent, without its CR
    std::string_view fields;  // "openThreshold[2], closeThreshold[2]"; "clock"
  };
  const std::vector<Refusal>& Refusals() const { return refusals_; }
  // The errno of the write that ended the last WriteTaData or SetTaClock, 0 when none did.
  int WriteError() const { return writeError_; }

  // Sends the date and the time of `localTime` (no "ATW"). False on failure (shown).
  bool SetTaClock(const std::tm& localTime);

  // The read-out text of the last completed request (valid until the next request).
  std::string_view ReadOutText() const;
  CCommLink& Link() { return link_; }

 private:
  // True when the session's port is open; otherwise shows the matching message.
  bool Opened(const LinkSession& session, std::string_view cannotOpen, std::string_view notUp);
  void Warn(std::string_view text);
  // True when the command was answered (OK or ERROR); otherwise shows why not: the
  // step's time-out message, with the reason on a second line when the write failed.
  bool Answered(const ExchangeResult& result, std::string_view timeoutMessage);
  void CloseIfOpen();

  const ProgramState& state_;
  DataCommVariant variant_;
  ReceiveBuffer receiveBuffer_{};
  platform::AutoResetEvent done_;
  std::string reply_;
  std::vector<Refusal> refusals_;
  int writeError_ = 0;
  // Last, so that it is closed (its reader joined) before the buffers above go away.
  CCommLink link_;
};
