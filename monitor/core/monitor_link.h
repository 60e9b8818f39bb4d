// SPDX-License-Identifier: MIT
// CMonitorLink: the monitor console's own serial link and what it fills.
//
// Open() runs the console's opening on the state's currentPort/currentSpeed in receive
// mode 4: the
// adapter's text goes to the ConsoleSink (on the reader thread, one call per chunk),
// and in receive mode 3 (during a firmware transfer) each chunk holding a "." sets
// ackEvent. The link stays open until Close() or destruction. Shared by the console
// window and the command line.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "link/comm_link.h"
#include "link/exchange.h"
#include "link/link_owner.h"
#include "platform/auto_reset_event.h"
#include "settings/program_state.h"

class CMonitorLink final : public CLinkOwner {
 public:
  enum class OpenOutcome {
    Opened,       // terminal mode, text flows to the sink
    LineRefused,  // the port took no line settings: "COM Port ." and no working link
    Failed,       // no port set, or it cannot be opened
  };

  CMonitorLink(const ProgramState& programState, ConsoleSink* consoleSink)
      : state(programState), sink(consoleSink) {}
  ~CMonitorLink() override { Close(); }

  OpenOutcome Open();
  void Close();
  bool IsOpen() const { return link.IsOpen(); }

  // Typed text: one write per byte, as a terminal does.
  void WriteTyped(std::string_view bytes);

  CCommLink& Link() { return link; }
  platform::AutoResetEvent& AckEvent() { return ackEvent; }
  // The last acknowledgement's text (read after a wait on AckEvent or after Close).
  std::string ReplyText() const;

  ReplySlot Slot(OwnerKind kind) override;
  ConsoleSink* Console() override { return sink; }

 private:
  const ProgramState& state;
  ConsoleSink* const sink;
  platform::AutoResetEvent ackEvent;
  std::string replyText;
  CCommLink link;                      // closed (its reader joined) before the members it fills go
  std::optional<LinkSession> session;  // the console's open port; before the link goes
};
