#!/usr/bin/env bash
# web.sh [--port N] [--build-only]: builds the game for the browser into build/web/ (the page in
# build/web/page/: index.html, tamble.js, tamble.wasm, tamble.data) and serves that folder on
# http://127.0.0.1:PORT/ (default 8080) until stopped. --build-only just builds.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080 build_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (--port N, --build-only)" >&2; exit 2 ;;
  esac
done
case $port in ''|*[!0-9]*) echo "web.sh: --port takes a number, not $port" >&2; exit 2 ;; esac

scripts/bootstrap.sh
if ! command -v em++ >/dev/null 2>&1; then
  echo "web.sh: em++ (Debian's emscripten) is missing; scripts/bootstrap.sh installs it" >&2
  exit 1
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc 2>/dev/null || echo 2)
jobs=$(( jobs > 4 ? 4 : jobs ))

# The assets come from the native generator; the page packs them.
echo "== assets (native build)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target tamble_assets_res
echo "== web build"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "web.sh: the page is in build/web/page/"
[ "$build_only" = 1 ] && exit 0

echo "web.sh: serving http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 "$port" --directory build/web/page
