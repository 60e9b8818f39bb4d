// SPDX-License-Identifier: MIT
// Messages that every window talking to the adapter shows when an exchange cannot start
// or a read-out cannot be trusted, worded as the users of this adapter know them.
#pragma once

#include <string>
#include <string_view>
#include "platform/translatable.h"

class CCommLink;

inline constexpr std::string_view kNoPortChosen =
    QUORVEL_TEXT("core", "포트가 정해져 있지 않습니다.");
inline constexpr std::string_view kPortUnusable =
    QUORVEL_TEXT("core", "포트가 이미 열려 있거나 올바르지 않습니다.");
inline constexpr std::string_view kLinkNotUp = QUORVEL_TEXT("core", "1.TA에 쓸 수가 없습니다.");
inline constexpr std::string_view kReadError = "Reading TA DATA Error!!!";

// The read-out's failure message. When none of its requests could open the port, the
// link's last open problem follows on a second line ("COM3 (/dev/ttyS2): no such
// device"), since no amount of retrying will help then.
std::string ReadErrorText(const CCommLink& link, bool everOpened);

// The message of a step whose command could not be written: the one its time-out shows,
// then the port and the reason on a second line ("COM1 (/dev/ttyS0): write failed:
// Input/output error"). Without it the dead line would pass for a silent adapter.
std::string WriteErrorText(std::string_view message, const CCommLink& link, int error);

// A reply of the owner-reply modes (1 and 2) that refused its command: they complete on
// "OK" or "ERROR", "OK" winning when both came.
inline bool IsErrorReply(std::string_view reply) {
  return reply.find("OK") == std::string_view::npos &&
         reply.find("ERROR") != std::string_view::npos;
}
