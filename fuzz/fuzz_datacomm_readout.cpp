// SPDX-License-Identifier: MIT
// Read-out text from the adapter, as the data-communication dialogs take it: verification,
// then the values of both variants. Neither may crash, read out of bounds or hang on any
// text, and a text that verifies must parse the same way twice.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datacomm/core/data_comm_parse.h"
#include "datacomm/core/read_out.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool verified = VerifyTaData(text);
  for (const DataCommVariant variant : {DataCommVariant::Aodi, DataCommVariant::Mlppp}) {
    DataCommSettings first;
    DataCommSettings second;
    std::int32_t firstBox = 0;
    std::int32_t secondBox = 0;
    ParseTaData(text, variant, first, firstBox);
    ParseTaData(text, variant, second, secondBox);
    if (verified && (!(first == second) || firstBox != secondBox)) __builtin_trap();
  }
  return 0;
}
