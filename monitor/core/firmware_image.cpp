// SPDX-License-Identifier: MIT
#include "monitor/core/firmware_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/eintr.h"

std::optional<FirmwareImage> FirmwareImage::Open(const std::filesystem::path& path) {
  const int fd = platform::RetryOnEintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return FirmwareImage(fd, static_cast<std::uint64_t>(info.st_size));
}

FirmwareImage::FirmwareImage(FirmwareImage&& other) noexcept
    : fd(std::exchange(other.fd, -1)), size(other.size) {}

FirmwareImage& FirmwareImage::operator=(FirmwareImage&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
    size = other.size;
  }
  return *this;
}

FirmwareImage::~FirmwareImage() {
  if (fd >= 0) ::close(fd);
}

bool FirmwareImage::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = platform::RetryOnEintr([&] {
      return ::pread(fd, out.data() + done, out.size() - done,
                     static_cast<off_t>(offset + done));
    });
    if (n <= 0) return false;  // error, or the file ends before the size it had
    done += static_cast<std::size_t>(n);
  }
  return true;
}
