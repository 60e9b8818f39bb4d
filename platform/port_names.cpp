// SPDX-License-Identifier: MIT
// Port names, the same on every system: what the program calls its ports.
#include <charconv>
#include <string_view>

#include "platform/serial_port.h"

namespace platform {

std::string PortName(unsigned portNumber) {
  unsigned number = portNumber % 256;
  return number <= 4 ? "COM" + std::to_string(number) : "TELNET";
}

std::optional<unsigned> ComPortNumber(const std::string& portName) {
  constexpr std::string_view kPrefix = "COM";
  if (portName.size() != kPrefix.size() + 1 || !portName.starts_with(kPrefix)) return std::nullopt;
  unsigned number = 0;
  const char* digits = portName.data() + kPrefix.size();
  auto [end, status] = std::from_chars(digits, portName.data() + portName.size(), number);
  if (status != std::errc() || end != portName.data() + portName.size()) return std::nullopt;
  if (number < 1 || number > 4) return std::nullopt;
  return number;
}

}  // namespace platform
