#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a silent installer under Wine and prints what it reported: its result file, then its
# exit status (SetErrorLevel), which is also this script's.
#   run_installer.sh <wine loader> <setup.exe> <result file>
set -uo pipefail
wine=$1 setup=$2 result=$3
rm -f "$result"
start=$(date +%s.%N)
"$wine" "$setup" </dev/null
status=$?
cat "$result" 2>/dev/null || echo "no result file"
echo "exit=$status"
echo "seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')"
exit $status
