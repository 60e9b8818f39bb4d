#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes docs/data-comm-aodi.png and docs/data-comm-mlppp.png from the real program under
# a real X server (Xvfb): the simulated adapter of each model on a private ports folder,
# the program started against it, Ctrl+D typed, the window grabbed, Escape typed.
# Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh installs them).
# Usage: resources/tools/take-dialog-screenshots.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
if [ -z "${QUORVEL_IN_XVFB:-}" ]; then
  QUORVEL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
mkdir -p docs
for model in aodi mlppp; do
  work=$(mktemp -d)
  "$build/sim/quorvel-sim" --ports-dir "$work/ports" --port COM2 --model "$model" >/dev/null &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$work/ports/COM2" ] && break; sleep 0.1; done
  QUORVEL_PORTS_DIR="$work/ports" QUORVEL_REGISTRY_DIR="$work/registry" "$build/app/quorvel" &
  program_pid=$!
  main=$(xdotool search --sync --name '^ISDN MODEM Setup$' | head -1)
  sleep 1.5  # the start-up picture's second
  xdotool windowfocus --sync "$main" key ctrl+d
  dialog=$(xdotool search --sync --name '^데이타 통신 설정$' | head -1)
  sleep 0.5
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  import -window "$dialog" "docs/data-comm-$model.png"
  xdotool key Escape
  kill "$program_pid" "$sim_pid" 2>/dev/null || true
  wait "$program_pid" "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
  echo "docs/data-comm-$model.png written"
done
