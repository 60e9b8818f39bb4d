// SPDX-License-Identifier: MIT
// ReceiveFeed: hands chunks to a link's receive modes exactly as its reader thread does
// (NUL bytes dropped, one handler call per chunk, at most kReaderChunkSize - 1 bytes),
// on the calling thread and without a device. For tests and fuzzing, which need to play
// chunk sequences and mode changes faster and more precisely than a line can.
#pragma once

#include <stop_token>
#include <string_view>

#include "link/comm_link.h"

class ReceiveFeed {
 public:
  explicit ReceiveFeed(CCommLink& link) : link_(link) {}

  // Longer text is handed on in chunks of the reader's size.
  void Deliver(std::string_view bytes, std::stop_token stop = {});

 private:
  CCommLink& link_;
};
