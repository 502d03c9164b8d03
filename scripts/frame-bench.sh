#!/usr/bin/env bash
# frame-bench.sh [GAME] [RUNS]: the headless runner's costs at 1080x1920, each the median of RUNS
# (default 5) runs: a game frame's CPU time (stage 1 played by demo/game_over_en.txt, frames 260
# to 560 against the first 260), the wall time to the first title frame in English and to the
# first frame, one --shot's wall time, the peak resident memory at the title beside that of the
# headless GL alone (tamble-gl-floor, next to GAME), the difference of the two (the game's own
# share) and the peak over the 560 frames of play, and, where xvfb-run is installed, the window's
# peak resident memory over its first 200 frames (the title).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/default/bin/tamble}
runs=${2:-5}
input=$here/demo/game_over_en.txt
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One run: "wall cpu peak_kb" of the game with the given arguments.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$tmp/t" "$game" --headless --lang en "$@" >/dev/null 2>&1
  awk '{printf "%.4f %.4f %d\n", $1, $2 + $3, $4}' "$tmp/t"
}
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# One run of a command: its peak resident memory in MB appended to file $1, nothing if it fails.
peak_mb() {
  local out=$1
  shift
  if /usr/bin/time -f '%M' -o "$tmp/m" "$@" >/dev/null 2>&1; then
    awk '{printf "%.1f\n", $1 / 1024}' "$tmp/m" >>"$out"
  fi
}

: >"$tmp/frame"
: >"$tmp/boot"
: >"$tmp/shot"
: >"$tmp/peak"
: >"$tmp/play"
: >"$tmp/first"
: >"$tmp/window"
: >"$tmp/floor"
floor=$(dirname "$game")/tamble-gl-floor
for _ in $(seq "$runs"); do
  short=$(measure --frames 260 --input "$input")
  long=$(measure --frames 560 --input "$input")
  echo "$short $long" | awk '{printf "%.2f\n", ($5 - $2) / 300 * 1000}' >>"$tmp/frame"
  echo "$long" | awk '{printf "%.1f\n", $3 / 1024}' >>"$tmp/play"
  # The first title frame is frame 96 (the boot screen shows for two virtual seconds).
  boot=$(measure --frames 97)
  echo "$boot" | awk '{print $1}' >>"$tmp/boot"
  echo "$boot" | awk '{printf "%.1f\n", $3 / 1024}' >>"$tmp/peak"
  shot=$(measure --frames 97 --shot 96:"$tmp/shot.png")
  echo "$shot $boot" | awk '{printf "%.1f\n", ($1 - $4) * 1000}' >>"$tmp/shot"
  measure --frames 1 | awk '{print $1}' >>"$tmp/first"
  if [ -x "$floor" ]; then peak_mb "$tmp/floor" "$floor"; fi
  if command -v xvfb-run >/dev/null 2>&1; then
    # The window keeps to 30 frames a second: 200 frames are the boot screen and the title.
    peak_mb "$tmp/window" xvfb-run -a "$game" --lang en --frames 200
  fi
done
echo "game frame CPU:        $(median <"$tmp/frame") ms (frames 260-560 of demo/game_over_en.txt)"
echo "boot to title (wall):  $(median <"$tmp/boot") s (97 frames, English)"
echo "first frame (wall):    $(median <"$tmp/first") s (--frames 1)"
echo "one --shot (wall):     $(median <"$tmp/shot") ms (the same run with a shot of frame 96)"
peak=$(median <"$tmp/peak")
echo "peak memory at title:  $peak MB (maximum resident set)"
if [ -s "$tmp/floor" ]; then
  floor_mb=$(median <"$tmp/floor")
  echo "headless GL alone:     $floor_mb MB (tamble-gl-floor: the screen, one picture)"
  echo "the game's own share:  $(awk -v p="$peak" -v f="$floor_mb" 'BEGIN {printf "%.1f", p - f}') MB" \
    "(the peak at the title less the GL alone)"
else
  echo "headless GL alone:     skipped (no tamble-gl-floor beside the game, or it failed)"
fi
echo "peak memory in play:   $(median <"$tmp/play") MB (560 frames: the stage selection, stage 1)"
if [ -s "$tmp/window" ]; then
  echo "window peak memory:    $(median <"$tmp/window") MB (200 frames under xvfb-run)"
else
  echo "window peak memory:    skipped (no xvfb-run, or the window did not open)"
fi
