#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of quorvel-cli, as bash-completion loads it: a table of command
# lines and what they offer; then every field name it offers must be one that
# quorvel-cli knows (checked before any port is touched, so no adapter is needed), and
# every command that `quorvel-cli --help` lists must be offered and have its entry in
# the manual page.
#   completion_test.sh <completion file> <quorvel-cli> <quorvel-cli.1>
set -uo pipefail
completion=$1 cli=$2 manual=$3
# shellcheck source=/dev/null  # the system's and the build's, known only when run
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$completion"

# Completes LINE as if Tab were pressed at its end; prints the offers, sorted, one line.
offers() {
  COMP_LINE=$1 COMP_POINT=${#1}
  read -ra COMP_WORDS <<<"$COMP_LINE"
  [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quorvel_cli quorvel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

failures=0
expect() {  # expect LINE OFFERS
  local got
  got=$(offers "$1")
  if [[ $got != "$2" ]]; then
    echo "FAIL: '$1' offers '$got', expected '$2'"
    ((failures++))
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/adapter.json" "$work/firmware.bin"

expect "quorvel-cli " "--help --json --port --speed --version backup clock console datacomm detect flash history phone port ports reset restore speed undo"
expect "quorvel-cli history " "diff restore show"
expect "quorvel-cli d" "datacomm detect"
expect "quorvel-cli --json d" "datacomm detect"
expect "quorvel-cli --" "--help --json --port --speed --version"
expect "quorvel-cli --port " "COM1 COM2 COM3 COM4 TELNET"
expect "quorvel-cli --speed 1" "112K 115200 19200"
expect "quorvel-cli --port COM2 --speed 56K d" "datacomm detect"
expect "quorvel-cli ports " "set unset"
expect "quorvel-cli ports set " "COM1 COM2 COM3 COM4 TELNET"
expect "quorvel-cli console --" "--help --image --json --log --port --raw --speed --version"
expect "quorvel-cli console --image $work/fi" "$work/firmware.bin"
expect "quorvel-cli port " "1 2 3 4"
expect "quorvel-cli port 2 " ""
expect "quorvel-cli speed " "115200 230400 57600"
expect "quorvel-cli reset " "--yes"
expect "quorvel-cli datacomm " "set show"
expect "quorvel-cli datacomm show " ""
expect "quorvel-cli datacomm set openT" "openThreshold.0= openThreshold.1= openThreshold.2="
expect "quorvel-cli datacomm set openThreshold.0=5 openThreshold." "openThreshold.1= openThreshold.2="
expect "quorvel-cli datacomm set callBump=" ""
expect "quorvel-cli phone " "set show"
expect "quorvel-cli phone set " "1 2"
expect "quorvel-cli phone show 1 " ""
expect "quorvel-cli phone set 2 pcm" "pcmLaw="
expect "quorvel-cli phone set 2 speedDial.1" "speedDial.1="
expect "quorvel-cli backup $work/ad" "$work/adapter.json"
expect "quorvel-cli restore $work/ad" "$work/adapter.json"
expect "quorvel-cli restore $work/adapter.json --" "--diff --dry-run --help --json"
expect "quorvel-cli flash $work/fi" "$work/firmware.bin"
expect "quorvel-cli flash $work/firmware.bin --" "--help --json --port --send --speed --version --wait"
expect "quorvel-cli flash $work/firmware.bin --wait " ""

# Every offered field is known: a value that is not a number must be refused as a bad
# value, never as an unknown field.
export QUORVEL_PORTS_DIR=$work/ports QUORVEL_REGISTRY_DIR=$work/registry
mkdir -p "$QUORVEL_PORTS_DIR" "$QUORVEL_REGISTRY_DIR"
check_fields() {  # check_fields "<line to complete>" <command words...>
  local line=$1 field out status
  shift
  for field in $(offers "$line"); do
    out=$("$cli" "$@" "${field}x" 2>&1)
    status=$?
    if [[ $status != 2 || $out == *unknown* ]]; then
      echo "FAIL: offered field ${field%=} is not accepted by '$*' (exit $status): $out"
      ((failures++))
    fi
  done
}
check_fields "quorvel-cli datacomm set " datacomm set
check_fields "quorvel-cli phone set 1 " phone set 1

# Entries of the manual page: the first word of each tagged paragraph's tag.
entries=" $(awk 'tag {
    line = $0; sub(/^\.B[IR]? */, "", line); gsub(/\\fB|\\fP|"/, "", line)
    split(line, word, " "); print word[1]
  } { tag = ($0 == ".TP") }' "$manual" | paste -sd' ') "
offered=" $(offers "quorvel-cli ") "
# The commands: lines of the block after the "commands" heading that start with two
# spaces and a word (deeper indented lines continue a description).
commands=$("$cli" --help | sed -n '/^[Cc]ommands/,/^$/p' | awk '/^  [a-z]/ {print $1}' | sort -u)
[ -n "$commands" ] || { echo "FAIL: no commands found in quorvel-cli --help"; ((failures++)); }
for command in $commands; do
  [[ $offered == *" $command "* ]] || { echo "FAIL: the completion does not offer '$command'"; ((failures++)); }
  [[ $entries == *" $command "* ]] || { echo "FAIL: the manual page has no entry for '$command'"; ((failures++)); }
done

if ((failures)); then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "completion: all cases passed"
