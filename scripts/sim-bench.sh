#!/usr/bin/env bash
# sim-bench.sh [SIM] [JOBS] [FIRST] [LAST]: the bot plays every stage, JOBS at a time (default:
# every core), and the wall time is printed with one hash of all the results, so that a faster
# build can be shown to play the same games.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/default/bin/tamble-sim}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
first=${3:-1} last=${4:-300}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
TIMEFORMAT='%R %U %S'
{ time seq "$first" "$last" |
  xargs -P "$jobs" -I{} sh -c '"$1" --stage "$2" --bot --seed 3 >"$3/$2.json" 2>"$3/$2.err"' \
    _ "$sim" {} "$out"; } 2>"$out/time" || { cat "$out"/*.err | head -n 5 >&2; exit 1; }
read -r wall user sys <"$out/time"
hash=$(for s in $(seq "$first" "$last"); do cat "$out/$s.json"; done | sha256sum | cut -c1-16)
# CPU time tells more than wall time on a machine that others share.
printf 'stages %d-%d on %d jobs: %.2f s wall, %.1f s CPU, results %s\n' "$first" "$last" \
  "$jobs" "$wall" "$(echo "$user + $sys" | bc)" "$hash"
