#!/usr/bin/env bash
# Builds the web game when it is missing or older than its sources, and serves build/web/ on
# a loopback port; open the printed address in a browser. Ctrl+C stops the server.
#   scripts/play-web.sh [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/web/sunrise.html ] || [ ! -f build/web/sunrise.wasm ] ||
   [ -n "$(find src web assets cmake CMakeLists.txt -newer build/web/sunrise.wasm -print -quit)" ]; then
  scripts/web.sh
fi
echo "Sunrise in the browser (Ctrl+C stops):"
exec python3 scripts/serve-web.py "$@" build/web
