# SPDX-License-Identifier: MIT
# Sourced by the screenshot scripts.
# window <name>: the id of the visible window with that name, waiting up to 20 s for it.
window() {
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window '$1'" >&2
  return 1
}
