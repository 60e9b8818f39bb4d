#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version that the manual pages, the AppStream release list, the Debian
# changelog and NEWS name is the project's: a version bump must reach all of them.
#   version_test.sh <project version> <packaging folder>
set -uo pipefail
version=$1 dir=$2
failures=0
check() {  # check <file> <extended regular expression that must match a line>
  grep -Eq "$2" "$1" || { echo "FAIL: $1 does not name version $version"; ((failures++)); }
}
escaped=${version//./\\.}
for page in "$dir"/man/*.1; do check "$page" "^\\.TH .*\"Quorvel $escaped\""; done
check "$dir/org.quorvel.Quorvel.metainfo.xml" "<release version=\"$escaped\""
# The newest entry comes first.
head -n 1 "$dir/debian/changelog" | grep -Eq "^quorvel \\($escaped-[0-9]+\\)" ||
  { echo "FAIL: the first entry of $dir/debian/changelog is not version $version"; ((failures++)); }
grep -m 1 -E '^Version ' "$dir/NEWS" | grep -Eq "^Version $escaped " ||
  { echo "FAIL: the first entry of $dir/NEWS is not version $version"; ((failures++)); }
((failures == 0)) && echo "packaging files name version $version"
exit $((failures > 0))
