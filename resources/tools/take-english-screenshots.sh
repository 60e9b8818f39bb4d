#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes docs/screenshots/english-<window>.png: every window of the real program in English
# (--lang en), at the size it was drawn for (1024 x 768) and on the small screen
# (1024 x 600), under Xvfb against the simulated adapter, each window opened by its keys
# and the whole screen photographed.
# Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh).
# Usage: resources/tools/take-english-screenshots.sh [build folder]
#   DISPLAY_NUMBER picks the Xvfb display (default: a random one).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
mkdir -p docs/screenshots

# shellcheck source=resources/tools/x-window.sh
source resources/tools/x-window.sh

shoot() {  # shoot <file>: the whole screen
  sleep 0.7
  import -window root "docs/screenshots/english-$1.png"
  echo "docs/screenshots/english-$1.png written"
}

for screen in "1024x768 1024x768x24" "1024x600 1024x600x24"; do
  read -r name geometry <<<"$screen"
  display=:${DISPLAY_NUMBER:-$((60 + RANDOM % 200))}
  Xvfb "$display" -screen 0 "$geometry" -nolisten tcp &
  xvfb_pid=$!
  sleep 1
  export DISPLAY=$display
  for model in aodi mlppp; do
    work=$(mktemp -d)
    "$build/sim/quorvel-sim" --ports-dir "$work/ports" --port COM2 --model "$model" >/dev/null &
    sim_pid=$!
    for _ in $(seq 50); do [ -e "$work/ports/COM2" ] && break; sleep 0.1; done
    QT_QPA_PLATFORM=xcb QUORVEL_PORTS_DIR="$work/ports" QUORVEL_REGISTRY_DIR="$work/registry" \
      "$build/app/quorvel" --lang en &
    program_pid=$!
    if [ "$model" = aodi ] && [ "$name" = 1024x768 ]; then
      sleep 0.8  # the first search tries COM1 for over a second: the picture is up
      shoot "start-up-picture"
    fi
    main=$(window "ISDN MODEM Setup")
    sleep 1.5
    if [ "$model" = aodi ]; then
      [ "$name" = 1024x768 ] && shoot "main-window"
      for port in 1 2; do
        xdotool windowfocus --sync "$main" key ctrl+$port
        phone=$(window "Phone Settings")
        shoot "$name-phone-$port"
        xdotool windowfocus --sync "$phone" key Escape
      done
      xdotool windowfocus --sync "$main" key alt+s m
      console=$(window "Monitor Dialog")
      sleep 0.5
      xdotool windowfocus --sync "$console" type help
      xdotool windowfocus --sync "$console" key Return
      if [ "$name" = 1024x768 ]; then
        shoot "monitor"
        eval "$(xdotool getwindowgeometry --shell "$console")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
        shoot "monitor-menu"
        xdotool key Escape
      fi
      xdotool windowfocus --sync "$console" key Escape
      if [ "$name" = 1024x768 ]; then
        xdotool windowfocus --sync "$main" key alt+s s
        chooser=$(window "Save Settings")
        shoot "settings-file-box"
        xdotool windowfocus --sync "$chooser" key Escape
        xdotool windowfocus --sync "$main" key alt+s r
        question=$(window "WARNING!!")
        shoot "message-box"
        xdotool windowfocus --sync "$question" key Escape
        xdotool windowfocus --sync "$main" key alt+h a
        about=$(window "About Quorvel")
        shoot "about-box"
        xdotool windowfocus --sync "$about" key Escape
        # Saved, one setting changed on the adapter, loaded again: the difference window.
        xdotool windowfocus --sync "$main" key alt+s s
        chooser=$(window "Save Settings")
        xdotool windowfocus --sync "$chooser" type "$work/saved.json"
        xdotool windowfocus --sync "$chooser" key Return
        told=$(window "Quorvel Program")
        shoot "saved-box"
        xdotool windowfocus --sync "$told" key Return
        QUORVEL_PORTS_DIR="$work/ports" QUORVEL_REGISTRY_DIR="$work/registry" \
          "$build/cli/quorvel-cli" phone set 1 forwardWait=15 speedDial[2]=123 >/dev/null
        xdotool windowfocus --sync "$main" key alt+s l
        chooser=$(window "Load Settings")
        xdotool windowfocus --sync "$chooser" type "$work/saved.json"
        xdotool windowfocus --sync "$chooser" key Return
        differences=$(window "Load Settings - saved.json")
        shoot "difference-window"
        xdotool windowfocus --sync "$differences" key Escape
      fi
    fi
    xdotool windowfocus --sync "$main" key ctrl+d
    datacomm=$(window "Data Communication Settings")
    shoot "$name-data-comm-$model"
    xdotool windowfocus --sync "$datacomm" key Escape
    if [ "$model" = aodi ] && [ "$name" = 1024x768 ]; then
      # The console's own line when the adapter goes away.
      xdotool windowfocus --sync "$main" key alt+s m
      console=$(window "Monitor Dialog")
      sleep 0.5
      kill "$sim_pid" 2>/dev/null || true
      sleep 1
      shoot "monitor-line-dropped"
      xdotool windowfocus --sync "$console" key Escape
    fi
    kill "$program_pid" "$sim_pid" 2>/dev/null || true
    wait "$program_pid" "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
  done
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
done
