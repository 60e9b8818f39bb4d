// SPDX-License-Identifier: MIT
// What a link delivers into. The window that owns a link implements CLinkOwner; the
// link's reader thread fills the owner's slots and signals its events.
//
//   receive mode 1       -> Slot(OwnerKind::PhonePage)            reply + done
//   receive mode 2       -> Slot(DataCommKind())                  reply + done
//   receive mode 3       -> Slot(OwnerKind::Monitor)              reply + done
//   receive mode 4       -> Console()
//   receive mode 6       -> Slot(OwnerKind::PhonePage)            readOut
//   receive mode 7       -> Slot(DataCommKind())                  readOut
//   receive modes 5, 8   -> nothing: the link keeps the probe's text and the AODI answer,
//                           which QueryAodi hands to its caller
// An owner returns an empty slot for a kind it is not, so nothing is delivered there.
// Modes 2 and 7 ask the owner which data-communication kind it is: a session knows its
// own variant, so its reply never depends on what another window or the detection did.
//
// The reader writes a slot's text before it sets the slot's event: read the text after a
// successful wait on that event, or after the link is closed (Close joins the reader).
// An owner closes its link in its own destructor, before its slots are gone.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "link/announcement.h"
#include "platform/auto_reset_event.h"
#include "platform/notifier.h"

enum class OwnerKind { PhonePage, DataCommAodi, DataCommMlppp, Monitor };

// The 4000-byte receive buffer of a read-out, holding NUL-terminated text. A longer
// read-out is cut to 3999 bytes and the NUL (a cut into the settings loses the "OK").
inline constexpr std::size_t kReceiveBufferSize = 4000;
using ReceiveBuffer = std::array<char, kReceiveBufferSize>;

struct ReplySlot {
  ReceiveBuffer* readOut = nullptr;          // modes 6 and 7
  std::string* reply = nullptr;              // modes 1, 2 and 3
  platform::AutoResetEvent* done = nullptr;  // modes 1, 2 and 3
};

// Monitor console side of receive mode 4. Called on the reader thread, once per chunk;
// implementations hand the text on without blocking (a close must never wait for them).
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // Adapter characters in order, CR included.
  virtual void AdapterText(std::string_view text) = 0;
  // The LF ending an announcement line (link/announcement.h); the rest of its chunk was
  // dropped. The only way a console learns of a request for firmware.
  virtual void DownloadRequested(Announcement which) = 0;
  // Every chunk as it was read, NUL bytes included, before any handler saw it; `console`
  // tells whether the link was in the console's receive mode then. For a log that keeps
  // every byte.
  virtual void Received(std::string_view bytes, bool console) {
    static_cast<void>(bytes);
    static_cast<void>(console);
  }
};

class CLinkOwner {
 public:
  virtual ~CLinkOwner() = default;
  virtual ReplySlot Slot(OwnerKind kind) = 0;
  virtual ConsoleSink* Console() { return nullptr; }
  // The slot kind of receive modes 2 and 7; none for an owner that is no
  // data-communication session.
  virtual std::optional<OwnerKind> DataCommKind() const { return std::nullopt; }
  // Where the adapter's "Error" box goes: the window that owns the link shows it, so it
  // never lands on whichever window happens to be on top. The reader uses it until the
  // link is closed: an owner holding its own notifier closes the link before it goes.
  virtual platform::Notifier& Notifier() { return platform::CurrentNotifier(); }
};
