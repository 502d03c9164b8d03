#!/usr/bin/env bash
# web-bench.sh [FRAMES]: the game's worst frame (benchmarks/worst_case.h), native and compiled to
# WebAssembly under Node, from one run; prints both times and their ratio (the goal: at most
# 1.5 times native). Builds what it runs (the default preset and scripts/web.sh --build-only).
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-1000}
case $frames in ''|*[!0-9]*) echo "web-bench.sh: FRAMES is a number" >&2; exit 2 ;; esac
scripts/web.sh --build-only >/dev/null
cmake --build --preset default --target tamble-frame-bench >/dev/null
native=$(build/default/bin/tamble-frame-bench "$frames")
web=$(node --no-experimental-fetch build/web/bin/tamble-frame-bench.js "$frames")
node -e '
  const n = JSON.parse(process.argv[1]), w = JSON.parse(process.argv[2]);
  console.log(`worst game frame, ${n.frames} frames: native ${n.ms_per_frame.toFixed(3)} ms ` +
    `(best ${n.best_ms.toFixed(3)}), WebAssembly under Node ${w.ms_per_frame.toFixed(3)} ms ` +
    `(best ${w.best_ms.toFixed(3)}): ${(w.ms_per_frame / n.ms_per_frame).toFixed(2)} times native`);
' "$native" "$web"
