#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and the tests need, once; quiet when all are there.
set -euo pipefail

# g++ builds everything; clang with its runtime builds the fuzz targets (libFuzzer).
packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-dev ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libgl-dev
  qt6-l10n-tools       # lupdate and lrelease: translations/quorvel_en.ts
  fonts-noto-cjk qt6-translations-l10n
  bash-completion
  zsh                  # the manual's examples are tried as a zsh user pastes them
  lrzsz                # the firmware benchmark compares with XMODEM-1K
  xvfb xauth xdotool imagemagick  # the real program under an X server: keyboard tests, screenshots
  xclip                # a real clipboard owner beside the program under Xvfb
  qt6-gtk-platformtheme  # a dark desktop theme for the screenshots (GTK_THEME=Adwaita:dark)
  shellcheck           # every shell script, checked by ./test
  clang-format clang-tidy  # scripts/check-format and scripts/tidy, run by ./test
)
# The Windows build (./test --windows): mingw-w64 with posix threads, and Wine to run it.
# Also the 32-bit tirnash.dll (i686), and NSIS for the installers that load it.
[ "${QUORVEL_WITH_WINDOWS:-0}" = 1 ] && packages+=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 nsis)
# ./test --windows32: 32-bit Wine, run on CPU emulation where the kernel runs no 32-bit code
# (about 1.4 GB; scripts/i386-emulation.sh registers qemu-i386 with binfmt_misc).
[ "${QUORVEL_WITH_WINDOWS32:-0}" = 1 ] && packages+=(wine32:i386 qemu-user-static)
# scripts/coverage: gcovr.
[ "${QUORVEL_WITH_COVERAGE:-0}" = 1 ] && packages+=(gcovr)
# scripts/check-install.sh: manual pages, desktop entry, metainfo, Debian packages, their
# lint and hardening (hardening-check is in devscripts).
[ "${QUORVEL_WITH_PACKAGING:-0}" = 1 ] && packages+=(
  man-db desktop-file-utils appstream appstream-util dpkg-dev file lintian devscripts)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
