// SPDX-License-Identifier: MIT
// Read-out text as the telephone pages take it, for both ports, and the commands built
// back from what was read: nothing may crash, and building twice gives the same lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "phone/core/phone_commands.h"
#include "phone/core/phone_read_out.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int port : {1, 2}) {
    PhonePortSettings record;
    std::int32_t pcmLaw = 0;
    ParsePortSettings(text, PortLetter(port), record, pcmLaw);
    DeriveEditState(record);
    const auto commands = BuildPortCommands(record, PortLetter(port), pcmLaw);
    const auto again = BuildPortCommands(record, PortLetter(port), pcmLaw);
    if (commands.size() != again.size()) __builtin_trap();
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (commands[i].line != again[i].line) __builtin_trap();
    }
    (void)FindUnsendableCommand(commands);
  }
  return 0;
}
