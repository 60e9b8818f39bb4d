#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every option that `quorvel-sim --help` lists has its entry in quorvel-sim(1).
#   sim_manual_test.sh <quorvel-sim> <quorvel-sim.1>
set -uo pipefail
sim=$1 manual=$2
# Entries of the manual page: the first word of each tagged paragraph's tag.
entries=" $(awk 'tag {
    line = $0; sub(/^\.B[IR]? */, "", line); gsub(/\\fB|\\fP|"/, "", line); gsub(/\\-/, "-", line)
    split(line, word, " "); print word[1]
  } { tag = ($0 == ".TP") }' "$manual" | paste -sd' ') "
options=$("$sim" --help | awk '/^Options:/ {on = 1; next} on && $1 ~ /^--/ {print $1}')
[ -n "$options" ] || { echo "FAIL: no options found in quorvel-sim --help"; exit 1; }
failures=0
for option in $options; do
  [[ $entries == *" $option "* ]] || { echo "FAIL: quorvel-sim(1) has no entry for $option"; ((failures++)); }
done
((failures == 0)) && echo "quorvel-sim(1) describes all $(wc -w <<<"$options") options"
exit $((failures > 0))
