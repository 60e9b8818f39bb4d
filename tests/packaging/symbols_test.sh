#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian symbols file of libtirnash1 names exactly the functions the library exports.
#   symbols_test.sh <libtirnash.so> <libtirnash1.symbols>
set -uo pipefail
exported=$(nm -D --defined-only "$1" | awk '$2 == "T" {print $3}' | sort)
listed=$(awk '/^ / {sub(/@.*/, "", $1); print $1}' "$2" | sort)
if [ "$exported" != "$listed" ]; then
  echo "FAIL: the library exports"; echo "  ${exported//$'\n'/$'\n'  }"
  echo "but $2 lists"; echo "  ${listed//$'\n'/$'\n'  }"
  exit 1
fi
echo "symbols file lists the $(wc -l <<<"$exported") exports"
