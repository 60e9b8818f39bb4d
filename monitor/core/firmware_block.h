// SPDX-License-Identifier: MIT
// The firmware image on the wire: blocks of at most 4000 data bytes, each sent as
//
//   length  2 bytes, low byte first (0..4000)
//   data    `length` bytes of the image
//   check   "Download":   1 byte, the low 8 bits of the sum of the data bytes
//           "C_Download": 2 bytes, low byte first, the PPP frame check sequence (RFC 1662,
//                         from 0xFFFF, not complemented) XOR 0xF0B8
//
// Every block but the last holds 4000 bytes; the last holds fewer, possibly none (so an
// image whose size is a multiple of 4000 ends with an empty block). "Download" follows
// the last block with the end marker 0x00 0x00.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class FirmwareVariant { Download, CDownload };

inline constexpr std::size_t kFirmwareBlockSize = 4000;
inline constexpr std::uint16_t kFcsXor = 0xF0B8;

struct VariantRules {
  std::string_view announcement;  // the line start that asks for this variant
  std::size_t checkSize;          // bytes of the check after each block
  bool endMarker;                 // 0x00 0x00 after the last block
};

const VariantRules& RulesOf(FirmwareVariant variant);

std::uint8_t FirmwareSum(std::span<const std::uint8_t> data);
std::uint16_t FirmwareFcs(std::span<const std::uint8_t> data);  // already XORed with 0xF0B8

// The pieces of one block as the wire carries them.
std::string BlockLength(std::size_t length);
std::string BlockCheck(FirmwareVariant variant, std::span<const std::uint8_t> data);

// Blocks an image of `size` bytes takes (always at least one).
std::size_t BlockCount(std::uint64_t size);
