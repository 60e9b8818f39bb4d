// SPDX-License-Identifier: MIT
// The line a finished transfer leaves in the console's history: how it ended, blocks and
// bytes of the whole, the time it took, and for a failure the block and why (with the
// adapter's own words, from its code page, when it said some). UTF-8; the console stores
// it in its code page.
#pragma once

#include <functional>
#include <string>

#include "monitor/core/firmware_transfer.h"

// Gives a marked text (its Korean, with %1.. for the figures) in the user's language; the
// window passes its translation, the default keeps the Korean.
using SummaryTranslation = std::function<std::string(const char* text)>;

std::string TransferSummary(const TransferReport& report, const SummaryTranslation& translate = {});

// 260000 -> "260 000": the figures a technician compares with the image's size.
std::string GroupedDigits(std::uint64_t value);
