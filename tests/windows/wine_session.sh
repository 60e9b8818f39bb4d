#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A private Wine session for the Windows tests: a headless prefix, the simulated adapter
# (the Linux quorvel-sim) on COM1 with COM2..COM4 silent, every COM port that a test may
# probe mapped to one of its pseudo-terminals, and a persistent wine server so that
# volatile registry keys live from one test program to the next.
#   wine_session.sh start <state dir> <quorvel-sim>
#   wine_session.sh stop <state dir>
# The tests get WINEPREFIX=<state>/prefix, TMPDIR=<state>/tmp and the logs in <state>/log.
set -euo pipefail
action=$1 state=$2
export WINEPREFIX=$state/prefix TMPDIR=$state/tmp WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
wine=${QUORVEL_WINE:-wine}

stop() {
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  # A 32-bit program under emulation that has not reached the server yet escapes -k: end
  # every process still running in this prefix.
  local pid
  # shellcheck disable=SC2013  # the files' names, one process id each
  for pid in $(grep -lsxzF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ | cut -d/ -f3); do
    case $(readlink "/proc/$pid/exe" 2>/dev/null) in
      /usr/lib/wine/*|*/qemu-i386-static) kill -9 "$pid" 2>/dev/null || true ;;
    esac
  done
  if [ -f "$state/sim.pid" ]; then
    kill "$(cat "$state/sim.pid")" 2>/dev/null || true
    rm -f "$state/sim.pid"
  fi
}

case $action in
  start)
    sim=$3
    stop
    rm -rf "$state/prefix" "$state/log" "$state/ports"
    mkdir -p "$state/tmp" "$state/log"
    # The prefix is made headless; every Wine process gets no terminal and no pipe of ours,
    # or the helper processes it leaves behind would hold them open.
    "$wine" wineboot -i </dev/null >"$state/wineboot.log" 2>&1
    wineserver -w
    "$sim" --ports-dir "$state/ports" --log-dir "$state/log" </dev/null >"$state/sim.out" 2>"$state/sim.err" &
    echo $! >"$state/sim.pid"
    for _ in $(seq 50); do [ -e "$state/ports/COM4" ] && break; sleep 0.1; done
    [ -e "$state/ports/COM4" ] || { echo "quorvel-sim did not start: $(cat "$state/sim.err")"; stop; exit 1; }
    # A dosdevices/comN link is rewritten when the server starts; the Ports values are what
    # it is rewritten from. All four, or the machine's own /dev/ttyS0 would be probed.
    for n in 1 2 3 4; do
      "$wine" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /d "$state/ports/COM$n" /f \
        </dev/null >>"$state/wineboot.log" 2>&1
    done
    wineserver -k; wineserver -w || true
    wineserver -p </dev/null >/dev/null 2>&1
    # The first program starts Wine's services (which also write the COM links); they live
    # as long as the server and would inherit the output pipe of whichever test came first.
    "$wine" wineboot </dev/null >>"$state/wineboot.log" 2>&1
    echo "wine session ready in $state"
    ;;
  stop)
    stop
    echo "wine session stopped"
    ;;
  *)
    echo "usage: wine_session.sh start <state dir> <quorvel-sim> | stop <state dir>" >&2
    exit 2
    ;;
esac
