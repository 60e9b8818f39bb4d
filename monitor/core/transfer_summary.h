// SPDX-License-Identifier: MIT
// The line a finished transfer leaves in the console's history: how it ended, blocks and
// bytes of the whole, the time it took, and for a failure the block and why (with the
// adapter's own words, from its code page, when it said some). UTF-8; the console stores
// it in its code page.
#pragma once

#include <string>

#include "monitor/core/firmware_transfer.h"

std::string TransferSummary(const TransferReport& report);

// 260000 -> "260 000": the figures a technician compares with the image's size.
std::string GroupedDigits(std::uint64_t value);
