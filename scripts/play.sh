#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target sunrise
exec build/release/sunrise "$@"
