#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what users get from a built tree: `cmake --install` into a temporary prefix and
# everything run from there, then the Debian packages. ./test runs it after the tests.
#   scripts/check-install.sh [build dir]     (default: build)
#
# From the prefix: quorvel-cli --help, each manual page through man -l, the desktop entry
# and the AppStream metainfo validated, a C program built only with `pkg-config tirnash`
# (and once through find_package(Tirnash)) that finds quorvel-sim's adapter through the
# installed library, and the installed program started against it. Then the packages, built
# as a distribution would by scripts/build-packages.sh in <build dir>/deb-tree: lintian
# --pedantic (any tag but initial-upload-closes-no-bugs fails), appstream-util validate, the
# library in the multiarch folder, and BIND_NOW, relro, fortified calls (and PIE, stack
# protector) in every binary.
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
  appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml
  appstream-util validate --nonet "$prefix"/share/metainfo/*.metainfo.xml
fi

step "a C program built with pkg-config tirnash finds the simulated adapter"
multiarch_pc=$(find "$prefix/lib" -mindepth 2 -maxdepth 2 -type d -name pkgconfig 2>/dev/null | sort | paste -sd: || true)
PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$multiarch_pc"
export PKG_CONFIG_PATH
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

step "Debian packages (scripts/build-packages.sh: /usr prefix, dpkg-buildflags hardening)"
QUORVEL_JOBS=${QUORVEL_JOBS:-2} ./scripts/build-packages.sh "$build/deb-tree" "$work/packages" \
  >"$work/packages.log" 2>&1 || { cat "$work/packages.log"; fail "building the packages"; }
debs=("$work"/packages/*.deb)
for deb in "${debs[@]}"; do
  echo "$(basename "$deb"):"
  dpkg-deb -f "$deb" Installed-Size Multi-Arch Depends Recommends Suggests | sed 's/^/  /'
  dpkg-deb -c "$deb" | awk '$6 !~ /\/$/ {print "  " substr($6, 2) ($7 == "->" ? " -> " $8 : "")}'
done

step "lintian --pedantic"
# The one tag left belongs to a first upload to Debian, which closes no bug report.
lintian --pedantic --fail-on none "${debs[@]}" >"$work/lintian.out" 2>&1 ||
  { cat "$work/lintian.out"; fail "lintian did not run"; }
grep -v "^running with root privileges" "$work/lintian.out" || true
tags=$(grep -E '^[EWIPXCO]: ' "$work/lintian.out" | grep -v ' initial-upload-closes-no-bugs' || true)
[ -z "$tags" ] || fail "lintian tags besides initial-upload-closes-no-bugs"
echo "lintian --pedantic: no tag but initial-upload-closes-no-bugs"

step "multiarch folder and hardening of the packaged binaries"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
contents="$work/contents"
rm -rf "$contents"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$contents"; done
for path in "usr/lib/$multiarch/libtirnash.so.1" "usr/lib/$multiarch/pkgconfig/tirnash.pc" \
            "usr/lib/$multiarch/cmake/Tirnash/TirnashConfig.cmake"; do
  [ -e "$contents/$path" ] || fail "no /$path in the packages"
done
for deb in "${debs[@]}"; do
  case $(dpkg-deb -f "$deb" Package) in
    libtirnash1|libtirnash-dev)
      [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ] || fail "$(basename "$deb") is not Multi-Arch: same" ;;
  esac
done
grep -qx "libdir=\${prefix}/lib/$multiarch" "$contents/usr/lib/$multiarch/pkgconfig/tirnash.pc" ||
  fail "tirnash.pc does not name the multiarch folder"
echo "libtirnash.so.1, tirnash.pc and the CMake package in /usr/lib/$multiarch"
binaries=$(find "$contents" -type f -exec sh -c 'head -c4 "$1" | grep -q "ELF"' _ {} \; -print | sort)
[ -n "$binaries" ] || fail "no binary in the packages"
for binary in $binaries; do
  # Control-flow protection is not among Debian's amd64 flags.
  hardening-check --nocfprotection "$binary" >"$work/hardening.out" ||
    { cat "$work/hardening.out"; fail "${binary#"$contents"} lacks hardening"; }
  # Read whole before grep: grep -q leaving early would fail the pipe (pipefail).
  dynamic=$(readelf -d "$binary")
  grep -Eq '\(BIND_NOW\)|\(FLAGS_1\).* NOW' <<<"$dynamic" || fail "${binary#"$contents"} has no BIND_NOW"
  fortified=$(readelf --dyn-syms -W "$binary" | grep -o '__[a-z0-9_]*_chk' | sort -u | wc -l)
  [ "$fortified" -gt 0 ] || fail "${binary#"$contents"} has no fortified call"
  echo "${binary#"$contents"}: hardening-check passed, BIND_NOW, $fortified fortified functions"
done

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
    $(PKG_CONFIG_PATH='' pkg-config --cflags --libs tirnash)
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
