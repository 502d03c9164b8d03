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
  echo "Running the headless demo instead: a tour of the title's panels, screenshots in out/."
  "$game" --headless --lang en --frames 381 --input demo/title_tour_en.txt \
    --shot 40:out/demo-boot.png --shot 106:out/demo-lobby.png --shot 140:out/demo-help.png \
    --shot 200:out/demo-panel.png --shot 380:out/demo-end.png "$@"
  echo "Wrote out/demo-boot.png, demo-lobby.png, demo-help.png, demo-panel.png and demo-end.png"
  exit 0
fi
exit "$status"
