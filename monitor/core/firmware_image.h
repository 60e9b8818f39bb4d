// SPDX-License-Identifier: MIT
// FirmwareImage: the image file, read block by block at an offset. Sent unchanged; no
// header is read or checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

class FirmwareImage {
 public:
  // Nothing when the file cannot be opened for reading or is no regular file.
  static std::optional<FirmwareImage> Open(const std::filesystem::path& path);
  FirmwareImage(FirmwareImage&& other) noexcept;
  FirmwareImage& operator=(FirmwareImage&& other) noexcept;
  FirmwareImage(const FirmwareImage&) = delete;
  FirmwareImage& operator=(const FirmwareImage&) = delete;
  ~FirmwareImage();

  std::uint64_t Size() const { return size; }
  // Fills `out` from `offset`; false on a read error or when the file has become shorter.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

 private:
  FirmwareImage(int openFd, std::uint64_t fileSize) : fd(openFd), size(fileSize) {}
  int fd = -1;
  std::uint64_t size = 0;
};
