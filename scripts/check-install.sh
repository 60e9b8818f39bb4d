#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what users get from a built tree: `cmake --install` into a temporary prefix and
# everything run from there, then the Debian packages. ./test runs it after the tests.
#   scripts/check-install.sh [build dir]     (default: build)
#
# From the prefix: quorvel-cli --help, each manual page through man -l, the desktop entry
# and the AppStream metainfo validated, a C program built only with `pkg-config tirnash`
# (and once through find_package(Tirnash)) that finds quorvel-sim's adapter through the
# installed library, and the installed program started against it. Then the packages:
# built by cpack, checked by lintian (errors fail), their files and dependencies printed.
# As root with CI=true (a throwaway machine) it also installs them, runs
# `quorvel-cli detect` against the simulated adapter, purges them and checks that none
# of their files is left.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
QUORVEL_WITH_PACKAGING=1 ./scripts/install-deps.sh

[ -f "$build/CPackConfig.cmake" ] || { echo "check-install: no configured build in $build" >&2; exit 1; }
work=$(mktemp -d)
sim_pid=""
# The install below rewrites the build's install_manifest.txt; the user's own install
# (and their uninstall) keeps its list.
manifest="$build/install_manifest.txt"
[ ! -f "$manifest" ] || cp -p "$manifest" "$work/install_manifest.saved"
installed=()  # packages this run installed, purged again even when a check fails
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  [ ${#installed[@]} -eq 0 ] || dpkg --purge "${installed[@]}" >/dev/null 2>&1 || true
  if [ -f "$work/install_manifest.saved" ]; then cp -p "$work/install_manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT
step() { echo; echo "== check-install: $*"; }
fail() { echo "check-install: FAILED: $*" >&2; exit 1; }

# Starts the simulated adapter on COM2 of a fresh ports directory: sim <quorvel-sim>
sim() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work/ports" "$work/registry"
  mkdir -p "$work/registry"
  "$1" --ports-dir "$work/ports" --port COM2 >"$work/sim.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$work/ports/COM1" ] && break; sleep 0.1; done
  [ -e "$work/ports/COM1" ] || fail "the simulated adapter did not start: $(cat "$work/sim.out")"
  export QUORVEL_PORTS_DIR="$work/ports" QUORVEL_REGISTRY_DIR="$work/registry"
}

prefix="$work/prefix"
step "cmake --install $build --prefix <temporary prefix>"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
(cd "$prefix" && find . -type f -o -type l | sort | sed 's|^\./|  |')

step "quorvel-cli --help from the prefix"
"$prefix/bin/quorvel-cli" --help

step "manual pages (man -l)"
for page in "$prefix"/share/man/man1/*.1.gz; do
  # The warnings lintian asks groff for; any of them fails the check.
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/man.err"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "groff warnings in $(basename "$page")"; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$work/man.txt"
  [ -s "$work/man.txt" ] || fail "$(basename "$page") renders empty"
  echo "$(basename "$page"): $(sed -n '4p' "$work/man.txt" | sed 's/^ *//') ($(wc -l <"$work/man.txt") lines)"
done

desktop=$(ls "$prefix"/share/applications/*.desktop 2>/dev/null || true)
if [ -n "$desktop" ]; then
  step "desktop entry and AppStream metainfo"
  desktop-file-validate "$desktop"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec" ] || fail "the desktop entry runs $exec, which is not in the prefix"
  for size in 16 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no ${size}x${size} icon $icon"
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
  echo "$(basename "$desktop"): valid; Exec=$exec, Icon=$icon in 6 sizes and SVG"
  appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
fi

step "a C program built with pkg-config tirnash finds the simulated adapter"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$(ls -d "$prefix"/lib/*/pkgconfig 2>/dev/null | paste -sd:)"
echo "pkg-config --cflags --libs tirnash: $(pkg-config --cflags --libs tirnash)"
# shellcheck disable=SC2046  # the flags are words
cc -Wall -Wextra -Werror -o "$work/tirnash_probe" tests/packaging/consumer/tirnash_probe.c \
  $(pkg-config --cflags --libs tirnash)
sim "$prefix/bin/quorvel-sim"
LD_LIBRARY_PATH="$(pkg-config --variable=libdir tirnash)" "$work/tirnash_probe" | tee "$work/probe.out"
grep -qx "port=2" "$work/probe.out" || fail "the library did not find the adapter on COM2"
grep -q '"Probe"=hex:0a,1b,ff' "$work/registry/volatile.reg" ||
  fail "the library's registry value is not in $work/registry/volatile.reg"
echo "registry: $(grep '"Probe"' "$work/registry/volatile.reg")"

step "the same program through find_package(Tirnash)"
cmake -S tests/packaging/consumer -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
# The imported target links by full path and CMake sets the run path: no LD_LIBRARY_PATH.
"$work/consumer/tirnash_probe" | grep -qx "port=2" || fail "find_package(Tirnash) build did not find the adapter"
echo "tirnash_probe (CMake package): port=2"

if [ -x "$prefix/bin/quorvel" ]; then
  step "the installed program starts and finds the adapter"
  QT_QPA_PLATFORM=offscreen QUORVEL_TEST_LOG="$work/boxes.log" QUORVEL_TEST_ACTIONS=quit-button \
    timeout 60 "$prefix/bin/quorvel" 2>"$work/quorvel.err" ||
    { cat "$work/quorvel.err"; fail "the installed program ended with $?"; }
  [ ! -s "$work/boxes.log" ] || { cat "$work/boxes.log"; fail "the installed program showed a box"; }
  echo "quorvel: started from the prefix, found the adapter, quit with 0"
fi

step "uninstall from the prefix"
cmake --build "$build" --target uninstall >"$work/uninstall.log" || { cat "$work/uninstall.log"; fail "uninstall"; }
left=$(cd "$prefix" && find . ! -type d)
[ -z "$left" ] || fail "left in the prefix after uninstall: $left"
echo "uninstall: $(grep -c '^-- Removed' "$work/uninstall.log") files removed, none left"

step "Debian packages (cpack)"
mkdir -p "$work/packages"
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/packages" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/packages/*.deb)
for deb in "${debs[@]}"; do
  echo "$(basename "$deb"):"
  dpkg-deb -f "$deb" Depends Recommends | sed 's/^/  /'
  dpkg-deb -c "$deb" | awk '$6 !~ /\/$/ {print "  " substr($6, 2) ($7 == "->" ? " -> " $8 : "")}'
done

step "lintian"
# Errors fail the check; warnings are printed.
lintian_status=0
lintian --fail-on error "${debs[@]}" >"$work/lintian.out" 2>&1 || lintian_status=$?
grep -v "^running with root privileges" "$work/lintian.out" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reported errors"
echo "lintian: no errors"

if [ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ]; then
  step "install the packages, detect the simulated adapter, purge (CI only)"
  names=()
  for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
  files=$(for deb in "${debs[@]}"; do dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}'; done)
  dirs=$(for deb in "${debs[@]}"; do dpkg-deb -c "$deb" | awk '$1 ~ /^d/ {print substr($6, 2)}'; done | sort -u)
  # Whatever was there before must be there after; everything else must go.
  before=$(for path in $files $dirs; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done || true)
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "installing the packages"; }
  installed=("${names[@]}")
  dpkg-query -W "${names[@]}"
  sim /usr/bin/quorvel-sim
  /usr/bin/quorvel-cli detect | tee "$work/detect.out"
  grep -qx "port=2" "$work/detect.out" || fail "the installed quorvel-cli did not find the adapter on COM2"
  # The system's library, found by the linker and by ld.so (the ldconfig trigger ran).
  # shellcheck disable=SC2046
  cc -o "$work/tirnash_probe_system" tests/packaging/consumer/tirnash_probe.c \
    $(PKG_CONFIG_PATH= pkg-config --cflags --libs tirnash)
  "$work/tirnash_probe_system" | grep -qx "port=2" || fail "a program linked with the system's libtirnash did not find the adapter"
  echo "tirnash_probe linked with the installed package: port=2 ($(ldd "$work/tirnash_probe_system" | grep -o '/[^ ]*libtirnash[^ ]*'))"
  kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true; sim_pid=""
  dpkg --purge "${names[@]}" >/dev/null
  installed=()
  after=$(for path in $files $dirs; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done || true)
  left=$(comm -13 <(echo "$before" | sort) <(echo "$after" | sort))
  [ -z "$left" ] || fail "left behind after purging: $left"
  for name in "${names[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || fail "$name is still known to dpkg: $status"
  done
  echo "installed, detected, purged: nothing left behind"
fi
echo
echo "check-install: all checks passed"
