#!/usr/bin/env bash
# Refuses a source file that .clang-format would change, and names each one.
# Usage: check_format.sh [project root]. Exit 1 when any file is not formatted.
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2

if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed (scripts/deps.sh installs it)" >&2
  exit 2
fi

# Our own sources only: the build folders and the test data are not ours to format.
mapfile -t files < <(find bench core display library platform shell tests -type f \
  \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -not -path 'tests/data/*' 2>/dev/null | sort)

# One clang-format for all of them (it names each file it would change); its own failure
# to run is a failure too.
report="$(clang-format --dry-run --Werror "${files[@]}" 2>&1)"
rc=$?
if [ $rc -ne 0 ]; then
  unformatted="$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)"
  if [ -n "$unformatted" ]; then
    printf 'not formatted: %s\n' $unformatted
    echo "(clang-format -i on those files formats them)"
  else
    printf '%s\n' "$report" >&2
  fi
  exit 1
fi
