// SPDX-License-Identifier: MIT
#include "link/receive_feed.h"

#include <algorithm>
#include <array>
#include <cstring>

void ReceiveFeed::Deliver(std::string_view bytes, std::stop_token stop) {
  std::array<char, kReaderChunkSize> chunk{};
  // Text goes in pieces of at most kReaderChunkSize - 1 bytes, leaving room for the NUL; as the
  // loop is do-while, an empty text still makes one zero-byte call.
  do {
    const std::size_t n = std::min(bytes.size(), chunk.size() - 1);
    std::memcpy(chunk.data(), bytes.data(), n);
    chunk[n] = '\0';
    link_.HandOn(chunk.data(), n, stop);
    bytes.remove_prefix(n);
  } while (!bytes.empty());
}
