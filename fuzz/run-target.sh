#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One short fuzzing run of a target over its seed corpus, for ctest:
#   run-target.sh <target> <seed corpus> <seconds>
# New inputs go to a scratch folder, never into the seeds kept in the tree. Any crash,
# leak, sanitizer report or time-out fails the run. The seed is fixed so that a run can be
# repeated exactly; scripts/fuzz-campaign explores with fresh ones.
set -euo pipefail
target=$1 seeds=$2 seconds=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
exec "$target" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$scratch/" "$scratch" "$seeds"
