#!/usr/bin/env bash
# Checks C++ layout against the repo's .clang-format. With no arguments every tracked C++
# file under src/ tests/ tools/ bench/ is checked; otherwise only the files named.
# Prints each file that differs (and the first lines of the difference); exits 1 if any.
# Fix a file with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$fmt" ]; then
  echo "check-format: clang-format not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  # A list that cannot be had (no git, not a clone) is a failure, not a clean tree.
  if ! listing=$(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h') || [ -z "$listing" ]; then
    echo "check-format: cannot list the tracked C++ files (git ls-files; scripts/install-deps.sh installs git)" >&2
    exit 2
  fi
  mapfile -t files <<<"$listing"
fi
bad=0
for f in "${files[@]}"; do
  case "$f" in *.cpp|*.h) ;; *) continue ;; esac
  [ -f "$f" ] || continue
  if ! diff -q <("$fmt" --style=file "$f") "$f" >/dev/null; then
    echo "not formatted: $f"
    diff -u "$f" <("$fmt" --style=file "$f") | sed -n '3,12p' || true
    bad=1
  fi
done
if [ $bad -ne 0 ]; then
  echo "check-format: run clang-format -i on the files above" >&2
fi
exit $bad
