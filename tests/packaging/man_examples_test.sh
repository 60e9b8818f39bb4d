#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page's quorvel-cli examples that set fields, as a user pastes them: zsh, bash
# with failglob and bash with nullglob must hand every word to the program unchanged (no
# "no matches found", no word dropped). Run in a folder holding files a bracket pattern
# could match. Then the program itself must take each example's fields (checked before
# any port is touched: a value made invalid must be refused as a bad value).
#   man_examples_test.sh <quorvel-cli.1> <quorvel-cli>
set -uo pipefail
manual=$1 cli=$2
failures=0
fail() { echo "FAIL: $*"; ((failures++)); }

# Example lines between .EX and .EE, roff escapes undone.
mapfile -t examples < <(awk '/^\.EX/ {on = 1; next} /^\.EE/ {on = 0} on' "$manual" |
  sed 's/\\-/-/g' | grep -E '^quorvel-cli .* set ')
((${#examples[@]} > 0)) || fail "no field examples in $manual"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch openThreshold0=60 speedDial3=0212345678 o s

shells=("zsh -c" "bash -O failglob -c" "bash -O nullglob -c")
for line in "${examples[@]}"; do
  read -ra expected <<<"${line#quorvel-cli }"
  for shell in "${shells[@]}"; do
    got=$($shell "quorvel-cli() { printf '%s\n' \"\$@\"; }; $line" 2>&1)
    [[ $got == "$(printf '%s\n' "${expected[@]}")" ]] ||
      fail "$shell '$line' gave: $got"
  done
  # Every field the example names is one quorvel-cli knows.
  words=("${expected[@]}")
  for ((i = 0; i < ${#words[@]}; i++)); do
    [[ ${words[i]} == *=* ]] || continue
    attempt=("${words[@]:0:i}" "${words[i]%%=*}=x")
    out=$(QUORVEL_PORTS_DIR=$work/none "$cli" "${attempt[@]}" 2>&1)
    [[ $? == 2 && $out != *unknown* ]] || fail "'${words[i]}' is not taken by quorvel-cli: $out"
  done
done

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "manual examples: ${#examples[@]} lines pass through zsh and bash unchanged"
