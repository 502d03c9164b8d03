#!/usr/bin/env bash
# demo.sh GAME OUTDIR [OPTION]...: the headless demo, a tour of the title's panels in English,
# writing demo-boot, demo-lobby, demo-help, demo-panel and demo-end (the advertisement) .png into
# OUTDIR. scripts/play.sh runs it where there is no display; scripts/test.sh checks its pictures.
set -euo pipefail
game=$1 out=$2
shift 2
tour="$(dirname "$0")/../demo/title_tour_en.txt"
mkdir -p "$out"
"$game" --headless --lang en --frames 381 --input "$tour" \
  --shot 40:"$out"/demo-boot.png --shot 106:"$out"/demo-lobby.png --shot 140:"$out"/demo-help.png \
  --shot 195:"$out"/demo-panel.png --shot 380:"$out"/demo-end.png "$@"
