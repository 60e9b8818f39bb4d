#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --version and --help of the programs: one line "NAME VERSION" and exit 0; the help on
# stdout, exit 0, within 80 columns. The window program answers both without a display
# (no DISPLAY, and the xcb platform forced: opening a window would fail).
#   manners_test.sh VERSION quorvel-cli quorvel-sim [quorvel]
set -uo pipefail
version=$1 cli=$2 sim=$3 gui=${4:-}
failures=0
fail() { echo "FAIL: $*"; ((failures++)); }

check_version() {  # check_version NAME PROGRAM [environment...]
  local name=$1 program=$2 out status
  shift 2
  out=$(env "$@" "$program" --version 2>/dev/null)
  status=$?
  [[ $status == 0 ]] || fail "$name --version exits with $status"
  [[ $out == "$name $version" ]] || fail "$name --version says '$out', not '$name $version'"
}

check_help() {  # check_help NAME PROGRAM [environment...]
  local name=$1 program=$2 out status long
  shift 2
  out=$(env "$@" "$program" --help 2>/dev/null)
  status=$?
  [[ $status == 0 ]] || fail "$name --help exits with $status"
  [[ $out == *usage* || $out == *Usage* ]] || fail "$name --help prints no usage on stdout"
  long=$(LC_ALL=C.UTF-8 awk 'length($0) > 80' <<<"$out")
  [[ -z $long ]] || fail "$name --help has lines over 80 columns:"$'\n'"$long"
}

no_display=(-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb)
check_version quorvel-cli "$cli"
check_help quorvel-cli "$cli"
check_version quorvel-sim "$sim"
check_help quorvel-sim "$sim"
if [[ -n $gui ]]; then
  check_version quorvel "$gui" "${no_display[@]}"
  check_help quorvel "$gui" "${no_display[@]}"
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "manners: all cases passed"
