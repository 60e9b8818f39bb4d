// SPDX-License-Identifier: MIT
#include "monitor/core/firmware_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/eintr.h"

std::optional<FirmwareImage> FirmwareImage::Open(const std::filesystem::path& path,
                                                 ImageProblem* problem, std::string* why) {
  // Records the problem and its text, each only when its pointer is given, and returns an empty
  // optional.
  const auto refuse = [&](ImageProblem found, const std::string& text) {
    if (problem != nullptr) *problem = found;
    if (why != nullptr) *why = text;
    return std::nullopt;
  };
  // O_NONBLOCK: a FIFO without a writer must not hang the open.
  const int fd = platform::RetryOnEintr(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (fd < 0) {
    // Read right after the failing open: a missing file, or a path through a non-directory, counts
    // as Missing; any other errno counts as CannotOpen.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    return refuse(missing ? ImageProblem::Missing : ImageProblem::CannotOpen, std::strerror(errno));
  }
  struct stat info {};
  // A failed fstat counts as not regular; info then stays zeroed, so size reads 0.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // Checked in this order, so a directory reports NotRegular rather than Empty. The descriptor is
  // closed before refusing, as no image will own it.
  if (!regular || size == 0 || size > kFirmwareImageLimit) {
    ::close(fd);
    if (!regular) return refuse(ImageProblem::NotRegular, "is not a regular file");
    if (size == 0) return refuse(ImageProblem::Empty, "is empty");
    // kFirmwareImageLimit >> 20 gives 16, the limit in MB.
    return refuse(ImageProblem::TooLarge,
                  "is larger than " + std::to_string(kFirmwareImageLimit >> 20) + " MB");
  }
  if (problem != nullptr) *problem = ImageProblem::None;
  return FirmwareImage(fd, size);
}

// The moved-from image keeps fd -1, so its destructor closes nothing.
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
      // pread reads at an absolute offset without moving the file position, so a const image can
      // serve any block; a short read goes on from offset + done.
      return ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    });
    if (n <= 0) return false;  // error, or the file ends before the size it had
    done += static_cast<std::size_t>(n);
  }
  return true;
}
