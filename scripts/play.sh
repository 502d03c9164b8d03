#!/usr/bin/env bash
# Builds the game and plays it in a window; where there is no display, runs the headless demo
# and says where its screenshots went. Options are passed to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

cmake --preset default >/dev/null
# The game's target depends on the asset generator's, so this draws the resource folder too.
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target tamble
game=build/default/bin/tamble

status=0
"$game" "$@" || status=$?
if [ "$status" -eq 3 ]; then
  echo "Running the headless demo instead: a tour of the title's panels, screenshots in out/."
  scripts/demo.sh "$game" out "$@"
  echo "Wrote out/demo-boot.png, demo-lobby.png, demo-help.png, demo-panel.png and demo-end.png"
  exit 0
fi
exit "$status"
