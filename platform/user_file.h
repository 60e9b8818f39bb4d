// SPDX-License-Identifier: MIT
// Files the user names on a command line or in a file box, never trusted to be what
// their name says. Failures are values: a text naming the reason (the errno's own text,
// or what the file is instead), "" when done.
//
//   ReadUserFile()    a whole regular file of at most `limit` bytes; a FIFO, a device
//                     or a folder is refused without blocking or reading it
//   WriteUserFile()   a new regular file, or one that replaces a regular file: written
//                     beside the target, flushed and renamed over it, so nothing is ever
//                     half written. A symbolic link is followed and its target replaced
//                     in the target's own folder; a dangling link, a device, a FIFO or a
//                     folder is refused and left as it is. A replaced file keeps its
//                     mode, a new one is 0600; a signal that would end the process
//                     meanwhile is held until the temporary file is gone.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

std::string ReadUserFile(const std::string& path, std::uint64_t limit, std::string& bytes);
std::string WriteUserFile(const std::string& path, const std::string& bytes);
// What WriteUserFile would refuse at `path` before writing anything ("" when nothing);
// `resolved`, when given, receives the file a link leads to.
std::string WriteTargetProblem(const std::string& path, std::string* resolved = nullptr);

// "1 MB", "16 MB": a limit as --help and messages name it.
std::string SizeText(std::uint64_t bytes);

}  // namespace platform
