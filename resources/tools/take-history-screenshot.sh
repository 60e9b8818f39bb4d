#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes docs/settings-history.png from the real program under a real X server (Xvfb): the
# simulated adapter on a private ports folder, three writes by the command line so that
# the history holds entries, the program started against it, Setup › 설정 기록 opened by
# its keys (Alt+S, H), the window grabbed, Escape typed.
# Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh installs them).
# Usage: resources/tools/take-history-screenshot.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
if [ -z "${QUORVEL_IN_XVFB:-}" ]; then
  QUORVEL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
# shellcheck source=resources/tools/x-window.sh
source resources/tools/x-window.sh
# QUORVEL_LANG=en takes the English window, beside the other English screenshots.
if [ "${QUORVEL_LANG:-ko}" = en ]; then
  shot=docs/screenshots/english-settings-history.png title='Settings History'
else
  shot=docs/settings-history.png title='설정 기록'
fi
mkdir -p docs/screenshots
work=$(mktemp -d)
trap 'kill "${program_pid:-}" "${sim_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/sim/quorvel-sim" --ports-dir "$work/ports" --port COM2 >/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -e "$work/ports/COM2" ] && break; sleep 0.1; done
export QUORVEL_PORTS_DIR="$work/ports" QUORVEL_REGISTRY_DIR="$work/registry"
export XDG_STATE_HOME="$work/state"
cli=$build/cli/quorvel-cli
"$cli" phone set 1 forwardNumber=0512345678 forwardWait=12 >/dev/null
"$cli" datacomm set callBump=1 idleDisconnect=2 >/dev/null
"$cli" phone set 2 subNumber=7 >/dev/null
"$cli" phone set 1 forwardNumber=0311112222 >/dev/null
"$build/app/quorvel" &
program_pid=$!
main=$(window 'ISDN MODEM Setup')
sleep 1.5  # the start-up picture's second
xdotool windowfocus --sync "$main" key alt+s
sleep 0.3
xdotool key h
dialog=$(window "$title")
xdotool key Down  # the second entry: its differences from the adapter now
sleep 0.5
import -window "$dialog" "$shot"
xdotool key Escape
echo "$shot written"
