// SPDX-License-Identifier: MIT
#include "monitor/core/firmware_block.h"

#include <array>
#include <numeric>

namespace {

// RulesOf picks entry 0 for Download and entry 1 for any other variant.
constexpr VariantRules kRules[] = {
    {"Download", 1, true},
    {"C_Download", 2, false},
};

// Table for the RFC 1662 frame check, low bit first: entry i is i after eight right shifts, each
// XORing in 0x8408 when the bit shifted out was 1.
constexpr std::array<std::uint16_t, 256> MakeFcsTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned v = i;
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ 0x8408u : v >> 1;
    table[i] = static_cast<std::uint16_t>(v);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kFcsTable = MakeFcsTable();

// 4000 (0x0FA0) becomes the bytes A0 0F.
std::string LowByteFirst(std::uint16_t word) {
  return {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
}

}  // namespace

const VariantRules& RulesOf(FirmwareVariant variant) {
  return kRules[variant == FirmwareVariant::Download ? 0 : 1];
}

std::uint8_t FirmwareSum(std::span<const std::uint8_t> data) {
  // Summed as unsigned, then cut to 8 bits: FF 02 gives 0x101, sent as 01.
  return static_cast<std::uint8_t>(std::accumulate(data.begin(), data.end(), 0u));
}

std::uint16_t FirmwareFcs(std::span<const std::uint8_t> data) {
  std::uint16_t fcs = 0xFFFF;
  for (std::uint8_t byte : data) {
    fcs = static_cast<std::uint16_t>((fcs >> 8) ^ kFcsTable[(fcs ^ byte) & 0xFF]);
  }
  return static_cast<std::uint16_t>(fcs ^ kFcsXor);
}

std::string BlockLength(std::size_t length) {
  return LowByteFirst(static_cast<std::uint16_t>(length));
}

std::string BlockCheck(FirmwareVariant variant, std::span<const std::uint8_t> data) {
  if (variant == FirmwareVariant::Download) {
    return std::string(1, static_cast<char>(FirmwareSum(data)));
  }
  return LowByteFirst(FirmwareFcs(data));
}

std::size_t BlockCount(std::uint64_t size) {
  // 8000 bytes give 8000/4000 + 1 = 3 blocks, the third empty; 7999 bytes give 2 blocks, of 4000
  // and 3999.
  return static_cast<std::size_t>(size / kFirmwareBlockSize) + 1;
}
