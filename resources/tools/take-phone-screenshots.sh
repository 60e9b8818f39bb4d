#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes docs/phone-1.png and docs/phone-2.png from the real program on a virtual X display:
# the simulated adapter on a private ports folder, the program at twice the size, the
# telephone window opened with Ctrl+1 and Ctrl+2 (key presses through the X server) and
# photographed with ImageMagick's import.
# Usage: resources/tools/take-phone-screenshots.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
if [ -z "${QUORVEL_IN_XVFB:-}" ]; then
  exec env QUORVEL_IN_XVFB=1 xvfb-run -a -s "-screen 0 2400x1800x24" "$0" "$build"
fi
work=$(mktemp -d)
trap 'kill "${program_pid:-}" "${sim_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/sim/quorvel-sim" --ports-dir "$work/ports" --port COM2 >/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -e "$work/ports/COM2" ] && break; sleep 0.1; done

export QUORVEL_PORTS_DIR="$work/ports" QUORVEL_REGISTRY_DIR="$work/registry"
# Some settings to show, put in through the command line.
"$build/cli/quorvel-cli" phone set 1 dialingMode=0 speedDialOn=1 'speedDial[0]=0212345678' \
  'speedDial[1]=0517778642' forwardNumber=01012345678 forwardWait=15 callWaitingMode=2 >/dev/null
"$build/cli/quorvel-cli" phone set 2 priorityRing=1 multipleNumber=7778643 ownThreeParty=1 >/dev/null

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$build/app/quorvel" &
program_pid=$!

# shellcheck source=resources/tools/x-window.sh
source resources/tools/x-window.sh

mkdir -p docs
main=$(window "ISDN MODEM Setup")
sleep 1  # the start-up picture goes first
for port in 1 2; do
  xdotool windowfocus --sync "$main"
  xdotool key "ctrl+$port"
  phone=$(window "전화 설정")
  sleep 0.5
  import -window "$phone" "docs/phone-$port.png"
  xdotool key Escape
  sleep 0.5
  echo "docs/phone-$port.png written"
done
