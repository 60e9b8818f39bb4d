// SPDX-License-Identifier: MIT
// The help text of each telephone page control, shown word for word as its tooltip.
// "\r\n" marks a line break; "TEL1(2)" and "TEL2(1)" read as this port and the other, so
// one text serves both pages.
#pragma once

#include <span>
#include <string_view>

#include "phone/core/phone_page_model.h"

struct HelpText {
  PageControl control;
  std::string_view text;
};

// Every control that has a help text, once each.
std::span<const HelpText> PageHelpTexts();
