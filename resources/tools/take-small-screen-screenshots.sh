#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes docs/screenshots/<screen>-<window>.png: every window of the real program on a
# small screen (1024 x 600), on a 1600 x 1000 screen at a scale of 2 and on the small screen
# under a dark desktop theme (GTK's dark Adwaita through Qt's gtk3 theme), under Xvfb against
# the simulated adapter, each window opened by its keys and the whole screen photographed,
# so that what lies past the screen's edge would show as missing.
# Needs xvfb, xdotool, imagemagick and qt6-gtk-platformtheme (scripts/install-deps.sh).
# Usage: resources/tools/take-small-screen-screenshots.sh [build folder [screen name...]]
#   (default: build, every screen: 1024x600 1600x1000-scale-2 1024x600-dark)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
shift || true
wanted=("$@")
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
mkdir -p docs/screenshots

# shellcheck source=resources/tools/x-window.sh
source resources/tools/x-window.sh

shoot() {  # shoot <file>: the whole screen
  sleep 0.7
  import -window root "docs/screenshots/$1.png"
  echo "docs/screenshots/$1.png written"
}

# screen name, Xvfb screen, scale
for screen in "1024x600 1024x600x24 1 -" "1600x1000-scale-2 1600x1000x24 2 -" \
  "1024x600-dark 1024x600x24 1 dark"; do
  read -r name geometry scale theme <<<"$screen"
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
  if [ "$theme" = dark ]; then
    export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
  else
    unset QT_QPA_PLATFORMTHEME GTK_THEME
  fi
  display=:$((60 + RANDOM % 200))
  Xvfb "$display" -screen 0 "$geometry" -nolisten tcp &
  xvfb_pid=$!
  sleep 1
  export DISPLAY=$display
  for model in aodi mlppp; do
    work=$(mktemp -d)
    "$build/sim/quorvel-sim" --ports-dir "$work/ports" --port COM2 --model "$model" >/dev/null &
    sim_pid=$!
    for _ in $(seq 50); do [ -e "$work/ports/COM2" ] && break; sleep 0.1; done
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale QUORVEL_PORTS_DIR="$work/ports" \
      QUORVEL_REGISTRY_DIR="$work/registry" "$build/app/quorvel" &
    program_pid=$!
    if [ "$model" = aodi ]; then
      sleep 0.8  # the first search tries COM1 for over a second: the picture is up
      shoot "$name-start-up-picture"
    fi
    main=$(window "ISDN MODEM Setup")
    if [ "$model" = aodi ]; then
      sleep 1.5
      shoot "$name-main-window"
      xdotool windowfocus --sync "$main" key Tab
      shoot "$name-main-window-focus-on-phone-1"
      xdotool windowfocus --sync "$main" key ctrl+1
      phone=$(window "전화 설정")
      shoot "$name-phone"
      xdotool windowfocus --sync "$phone" key Escape
      xdotool windowfocus --sync "$main" key alt+s m
      console=$(window "Monitor Dialog")
      sleep 0.5
      xdotool windowfocus --sync "$console" type help
      xdotool windowfocus --sync "$console" key Return
      shoot "$name-monitor"
      xdotool windowfocus --sync "$console" key Escape
      xdotool windowfocus --sync "$main" key alt+s s
      chooser=$(window "설정 저장")
      shoot "$name-settings-file-box"
      xdotool windowfocus --sync "$chooser" key Escape
      xdotool windowfocus --sync "$main" key alt+s r
      question=$(window "WARNING!!")
      shoot "$name-message-box"
      xdotool windowfocus --sync "$question" key Escape
      # Saved, one setting changed on the adapter, loaded again: the difference window.
      xdotool windowfocus --sync "$main" key alt+s s
      chooser=$(window "설정 저장")
      xdotool windowfocus --sync "$chooser" type "$work/saved.json"
      xdotool windowfocus --sync "$chooser" key Return
      told=$(window "Quorvel Program")
      xdotool windowfocus --sync "$told" key Return
      QUORVEL_PORTS_DIR="$work/ports" QUORVEL_REGISTRY_DIR="$work/registry" \
        "$build/cli/quorvel-cli" phone set 1 forwardWait=15 >/dev/null
      xdotool windowfocus --sync "$main" key alt+s l
      chooser=$(window "설정 불러오기")
      xdotool windowfocus --sync "$chooser" type "$work/saved.json"
      xdotool windowfocus --sync "$chooser" key Return
      differences=$(window "설정 불러오기 - saved.json")
      shoot "$name-difference-window"
      xdotool windowfocus --sync "$differences" key Escape
    else
      sleep 1.5
    fi
    xdotool windowfocus --sync "$main" key ctrl+d
    datacomm=$(window "데이타 통신 설정")
    shoot "$name-data-comm-$model"
    xdotool windowfocus --sync "$datacomm" key Escape
    kill "$program_pid" "$sim_pid" 2>/dev/null || true
    wait "$program_pid" "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
  done
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
done
