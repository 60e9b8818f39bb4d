// SPDX-License-Identifier: MIT
// FirmwareImage: the image file, read block by block at an offset. Sent unchanged; no
// header is read or checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// Far above any adapter's flash; a larger "image" is the wrong file.
inline constexpr std::uint64_t kFirmwareImageLimit = 16 * 1024 * 1024;

// Why a file is no image to send.
enum class ImageProblem { None, Missing, CannotOpen, NotRegular, Empty, TooLarge };

class FirmwareImage {
 public:
  // Nothing when the file does not exist, cannot be opened for reading, is no regular file (a FIFO
  // does not block the open), is empty or is larger than kFirmwareImageLimit; `problem` then says
  // which, and `why` (when given) in words: the errno's text, or "is empty".
  static std::optional<FirmwareImage> Open(const std::filesystem::path& path,
                                           ImageProblem* problem = nullptr,
                                           std::string* why = nullptr);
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
