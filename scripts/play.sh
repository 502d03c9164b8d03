#!/usr/bin/env bash
# Builds the game and plays it in a window; where there is no display, runs the headless demo
# and says where its screenshots went. Options are passed to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target tamble
game=build/default/bin/tamble

status=0
"$game" "$@" || status=$?
if [ "$status" -eq 3 ]; then
  mkdir -p out
  echo "Running the headless demo instead: 150 frames, screenshots in out/."
  "$game" --headless --frames 150 --input demo/touches.txt \
    --shot 30:out/demo-030.png --shot 149:out/demo-149.png "$@"
  echo "Wrote out/demo-030.png and out/demo-149.png"
  exit 0
fi
exit "$status"
