#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages as a distribution would: a tree of its own configured for the
# /usr prefix (so GNUInstallDirs puts the library in the multiarch folder /usr/lib/<triplet>)
# with the flags of dpkg-buildflags, every hardening feature on (stack protector, fortify,
# relro, bind-now), then cpack.
#   scripts/build-packages.sh [tree] [output folder]   (defaults: build-deb, <tree>/packages)
set -euo pipefail
source_dir=$(realpath "$(dirname "$0")/..")
tree=$(realpath -m "${1:-build-deb}")
out=$(realpath -m "${2:-$tree/packages}")

# CMake takes CFLAGS, CXXFLAGS and LDFLAGS from the environment; CPPFLAGS (fortify) it does
# not, so they join the compiler flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS" LDFLAGS

# The flags are read only when the tree is first configured: a tree with other flags is
# configured again from nothing.
flags="$CXXFLAGS|$LDFLAGS"
if [ -f "$tree/CMakeCache.txt" ] && [ "$(cat "$tree/.buildflags" 2>/dev/null)" != "$flags" ]; then
  rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
fi
cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF >/dev/null
echo "$flags" >"$tree/.buildflags"
cmake --build "$tree" -j "${QUORVEL_JOBS:-$(nproc)}"
mkdir -p "$out"
rm -f "$out"/*.deb
(cd "$tree" && cpack --config CPackConfig.cmake -B "$out" >"$tree/cpack.log" 2>&1) ||
  { cat "$tree/cpack.log" >&2; echo "build-packages: cpack failed" >&2; exit 1; }
ls "$out"/*.deb
