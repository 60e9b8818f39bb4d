// SPDX-License-Identifier: MIT
// The user's own state folder and the private files kept in it (the settings history):
// nobody else may read them (telephone numbers), and nothing planted there is trusted.
// Failures are values: a text naming the reason, "" when done.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// $XDG_STATE_HOME, else ~/.local/state; %LOCALAPPDATA% on Windows.
std::filesystem::path StateFolder();

// Creates `folder` (and its parents) as the user's alone (0700); an existing one must be a
// real folder of this user's, and is made 0700 again.
std::string MakePrivateFolder(const std::filesystem::path& folder);

// Why `file` is not one this program may trust as its own: a link, not a regular file,
// another user's, or writable by others; "" when it may be read.
std::string PrivateFileProblem(const std::filesystem::path& file);

// Makes a rename inside `folder` durable (its entry on disk); best effort.
void SyncFolder(const std::filesystem::path& folder);

// "2026-12-14T11:38:49+09:00", the local time now.
std::string LocalIsoTimeNow();

}  // namespace platform
