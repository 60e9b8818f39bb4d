// SPDX-License-Identifier: MIT
// The link's receive modes fed arbitrary chunk sequences with mode changes between them,
// through the same per-chunk path the reader thread takes. Input: records of
// [mode byte][length byte][length bytes]; the mode's low nibble picks 0..8 (others: no
// mode). Whatever arrives, every receive buffer stays NUL-terminated within its size, no
// delivered text holds a NUL, and the text kept for an unfinished reply stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "link/comm_link.h"
#include "link/receive_feed.h"
#include "platform/notifier.h"

namespace {

class Silent final : public platform::Notifier {
 public:
  void Show(const platform::Message&) override {}
  void ShowFromReader(const platform::Message&, std::stop_token) override {}
};

class Console final : public ConsoleSink {
 public:
  void AdapterText(std::string_view text) override {
    if (text.find('\0') != std::string_view::npos) __builtin_trap();
    received += text.size();
  }
  void DownloadRequested(Announcement) override { ++downloads; }
  std::size_t received = 0;
  int downloads = 0;
};

class Owner final : public CLinkOwner {
 public:
  ReplySlot Slot(OwnerKind) override { return {&readOut, &reply, &done}; }
  ConsoleSink* Console() override { return &console; }
  platform::Notifier& Notifier() override { return silent; }
  std::optional<OwnerKind> DataCommKind() const override { return dataComm; }

  ReceiveBuffer readOut{};
  std::string reply;
  platform::AutoResetEvent done;
  class Console console;
  Silent silent;
  OwnerKind dataComm = OwnerKind::DataCommMlppp;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Owner owner;
  CCommLink link;
  link.SetOwner(&owner);
  ReceiveFeed feed(link);
  std::size_t at = 0;
  while (at + 2 <= size) {
    const int mode = data[at] & 0x0f;
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    owner.dataComm = (data[at] & 0x10) ? OwnerKind::DataCommAodi : OwnerKind::DataCommMlppp;
    link.SetReceiveMode(mode);
    feed.Deliver(std::string_view(reinterpret_cast<const char*>(data + at + 2), length));
    at += 2 + length;

    if (::strnlen(owner.readOut.data(), owner.readOut.size()) >= owner.readOut.size())
      __builtin_trap();
    if (owner.reply.find('\0') != std::string::npos) __builtin_trap();
    if (link.PendingReply().size() > kReceiveBufferSize + 4) __builtin_trap();
  }
  link.SetOwner(nullptr);
  return 0;
}
