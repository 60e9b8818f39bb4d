// SPDX-License-Identifier: MIT
// The eight receive modes: how the reader collects a chunk, when a reply is complete,
// where it goes and whom it wakes.
#include <algorithm>
#include <cstring>
#include <limits>

#include "link/comm_link.h"
#include "platform/notifier.h"

namespace {

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// An unfinished reply is searched only where the last chunk added text, starting this many
// bytes earlier so that a word split between chunks ("ERR" + "OR") is still found. Text
// searched once is never searched again, so a line full of noise costs time in proportion
// to its length, not to its square.
constexpr std::size_t kWordOverlap = std::string_view("ERROR").size() - 1;

// Appends `chunk` to `text` and returns where the search for a completing word starts.
std::size_t AppendForSearch(std::string& text, std::string_view chunk) {
  const std::size_t before = text.size();
  text.append(chunk);
  return before > kWordOverlap ? before - kWordOverlap : 0;
}

bool ContainsFrom(const std::string& text, std::size_t from, std::string_view word) {
  return text.find(word, from) != std::string::npos;
}

// What an unfinished reply may keep. A reply handed to an owner keeps its last bytes (the
// adapter's answer is at the end; the "Error" box shows it). A read-out keeps what its
// receive buffer can take plus the bytes a split word needs: the rest would be cut off
// when it is copied anyway. An AODI answer hands nothing over and keeps only those bytes.
constexpr std::size_t kKeptReply = kReceiveBufferSize;
// In the transfer's mode, the words of an adapter that answered a block without a ".".
constexpr std::size_t kKeptStray = 120;

void KeepTail(std::string& text, std::size_t keep) {
  if (text.size() > keep) text.erase(0, text.size() - keep);
}

void KeepHeadAndTail(std::string& text, std::size_t head) {
  if (text.size() > head + kWordOverlap) text.erase(head, text.size() - head - kWordOverlap);
}

// A read-out longer than the buffer is cut to what fits, NUL included. A cut that reaches
// into the settings takes the closing "OK" with it, so the owner's verification refuses
// the text and the read-out is retried or reported: never trusted, never written past
// the buffer.
void CopyIntoReceiveBuffer(const std::string& text, ReceiveBuffer& buffer) {
  const std::size_t n = std::min(text.size(), buffer.size() - 1);
  std::memcpy(buffer.data(), text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

// Only what this line collected counts; a leftover of a longer earlier line must not
// complete it.
Announcement CCommLink::MonitorLineAnnouncement() const {
  if (monitorLineLength < 0 || static_cast<std::size_t>(monitorLineLength) > kMonitorLineSize)
    return Announcement::None;
  return AnnouncementOf(std::string_view(monitorLine, static_cast<std::size_t>(monitorLineLength)));
}

ReplySlot CCommLink::SlotFor(std::optional<OwnerKind> kind) const {
  CLinkOwner* target = owner.load();
  return target && kind ? target->Slot(*kind) : ReplySlot{};
}

std::optional<OwnerKind> CCommLink::OwnerDataCommKind() const {
  CLinkOwner* target = owner.load();
  return target ? target->DataCommKind() : std::nullopt;
}

void CCommLink::Dispatch(std::string_view chunk, std::stop_token stop) {
  switch (receiveMode.load()) {
    case kModePhoneWrite: HandleOwnerReply(OwnerKind::PhonePage, chunk, stop); break;
    case kModeDataCommWrite: HandleOwnerReply(OwnerDataCommKind(), chunk, stop); break;
    case kModeDot: HandleDot(chunk); break;
    case kModeConsole: HandleConsole(chunk); break;
    case kModeProbe: HandleProbe(chunk); break;
    case kModePhoneReadOut: HandleReadOut(OwnerKind::PhonePage, chunk); break;
    case kModeDataCommReadOut: HandleReadOut(OwnerDataCommKind(), chunk); break;
    case kModeAodiQuery: HandleAodi(chunk); break;
    default: break;  // no mode: the text is discarded
  }
}

// Modes 1 and 2: "OK" or "ERROR" completes; "OK" wins when both are there.
void CCommLink::HandleOwnerReply(std::optional<OwnerKind> kind, std::string_view chunk,
                                 std::stop_token stop) {
  std::string reply;
  bool error = false;
  {
    std::lock_guard lock(pendingMutex);
    const std::size_t from = AppendForSearch(pendingReply, chunk);
    if (!ContainsFrom(pendingReply, from, "OK")) {
      if (!ContainsFrom(pendingReply, from, "ERROR")) {
        KeepTail(pendingReply, kKeptReply);
        return;
      }
      error = true;
    }
    reply.swap(pendingReply);
  }
  // Shown without the lock held. The reply is handed over once the box is closed; when the
  // link closes first (the owner's wait has given up), it is not handed over at all: it
  // would land in the owner's next exchange.
  if (error) {
    CLinkOwner* target = owner.load();
    platform::Notifier& notifier = target ? target->Notifier() : platform::CurrentNotifier();
    notifier.ShowFromReader(platform::Message{"Error", reply, platform::MessageIcon::None}, stop);
    if (stop.stop_requested()) return;
  }
  const ReplySlot slot = SlotFor(kind);
  if (slot.reply) *slot.reply = std::move(reply);
  if (slot.done) slot.done->Set();
}

// Mode 3: each chunk is judged by itself; with a "." it is delivered whole. What the
// adapter said after the acknowledgement in the same read (after the last block, its
// "Firmware received" line) also goes on to the console, which would otherwise never show
// it.
void CCommLink::HandleDot(std::string_view chunk) {
  std::string reply;
  {
    std::lock_guard lock(pendingMutex);
    pendingReply.append(chunk);
    const bool complete = Contains(pendingReply, ".");
    if (complete) {
      reply = pendingReply;
      unacknowledgedWords.clear();
    } else {
      // Kept (its tail) so that a block that fails can say what the adapter said instead.
      unacknowledgedWords.append(chunk);
      KeepTail(unacknowledgedWords, kKeptStray);
    }
    pendingReply.clear();
    if (!complete) return;
  }
  const std::size_t afterAcks = reply.find_first_not_of('.', reply.find('.'));
  if (afterAcks != std::string::npos) {
    CLinkOwner* target = owner.load();
    if (ConsoleSink* sink = target ? target->Console() : nullptr) {
      sink->AdapterText(std::string_view(reply).substr(afterAcks));
    }
  }
  const ReplySlot slot = SlotFor(OwnerKind::Monitor);
  if (slot.reply) *slot.reply = std::move(reply);
  if (slot.done) slot.done->Set();
}

// Mode 4: the text streams to the console in one hand-over per chunk. The LF that ends
// a "Download"/"C_Download" announcement is handed over on its own and the rest of its
// chunk dropped, since the adapter now waits for the firmware.
void CCommLink::HandleConsole(std::string_view chunk) {
  CLinkOwner* target = owner.load();
  ConsoleSink* sink = target ? target->Console() : nullptr;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const char c = chunk[i];
    if (c == '\n') {
      const Announcement announced = MonitorLineAnnouncement();
      monitorLineLength = 0;
      if (announced != Announcement::None) {
        if (sink) {
          if (i > 0) sink->AdapterText(chunk.substr(0, i));
          sink->DownloadRequested(announced);
        }
        return;
      }
    } else {
      if (static_cast<std::size_t>(monitorLineLength) < kMonitorLineSize) {
        monitorLine[monitorLineLength] = c;
      }
      if (monitorLineLength < std::numeric_limits<std::int32_t>::max()) ++monitorLineLength;
    }
  }
  if (sink && !chunk.empty()) sink->AdapterText(chunk);
}

// Mode 5: the probe answer, in any case, or the console prompt. The scanner looks at each
// byte once and keeps only a few, so a line full of garbage costs the same per byte
// however long the search goes on.
void CCommLink::HandleProbe(std::string_view chunk) {
  std::lock_guard lock(pendingMutex);
  const bool answered = probeScanner.Feed(chunk);
  pendingReply = probeScanner.Kept();
  if (answered) {
    // Set under the lock: StartExchange resets under it too, so a reply either counts
    // for the exchange that starts next or is discarded by it, never half of each.
    replyEvent.Set();
  }
}

// Modes 6 and 7: the read-out, complete at "OK".
void CCommLink::HandleReadOut(std::optional<OwnerKind> kind, std::string_view chunk) {
  const ReplySlot slot = SlotFor(kind);
  std::lock_guard lock(pendingMutex);
  const std::size_t from = AppendForSearch(pendingReply, chunk);
  if (!ContainsFrom(pendingReply, from, "OK")) {
    KeepHeadAndTail(pendingReply, kReceiveBufferSize);
    return;
  }
  if (slot.readOut) CopyIntoReceiveBuffer(pendingReply, *slot.readOut);
  pendingReply.clear();
  replyEvent.Set();
}

// Mode 8: the AODI answer; "OK" wins when both words are there.
void CCommLink::HandleAodi(std::string_view chunk) {
  std::lock_guard lock(pendingMutex);
  const std::size_t from = AppendForSearch(pendingReply, chunk);
  if (ContainsFrom(pendingReply, from, "OK")) {
    aodiAnswer.store(1);
  } else if (ContainsFrom(pendingReply, from, "ERROR")) {
    aodiAnswer.store(0);
  } else {
    KeepTail(pendingReply, kWordOverlap);
    return;
  }
  pendingReply.clear();
  replyEvent.Set();
}
