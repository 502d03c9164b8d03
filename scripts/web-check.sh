#!/usr/bin/env bash
# web-check.sh: the browser build against the native game. Builds the page (scripts/web.sh
# --build-only), serves it on a free loopback port, and in headless Chromium takes frames= shots
# of the title, the stage selection and a volley (tests/web/volley_en.txt), each beside the
# native headless shot of the same frame at the same size; fails when a pair differs in more
# than 2% of its pixels. Then loads the page as a player would and reports the bytes it
# transferred (at most 12 MB) and when the first frame and the title screen showed.
# Korean mode's title is shot too, with its system-font popup text. Pictures go to
# build/web/check/. Skips, saying so, where emscripten or chromium cannot be had.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
for tool in em++ chromium python3 node; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "web check: skipped: $tool is not installed and could not be installed"
    exit 0
  fi
done

scripts/web.sh --build-only
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build --preset default -j "$jobs" --target tamble >/dev/null

out=build/web/check
rm -rf "$out"
mkdir -p "$out"
serve=$(mktemp -d)
for file in build/web/page/*; do ln -s "$PWD/$file" "$serve/"; done
cp tests/web/volley_en.txt "$serve/"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 "$port" --directory "$serve" >"$out/http.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$serve"' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

browser() { node --experimental-websocket scripts/web/browser.mjs --log "$out/console.log" "$@"; }
width=540 height=960
failures=0
# name, frame, language, touch script (-: none). A page has no server of its own: the native
# run is pointed at none either, so that Korean mode shows the same network popup (its text is
# where the two font rasterisers differ).
while read -r name frame lang script; do
  native=(build/default/bin/tamble --headless --lang "$lang" --screen "${width}x${height}"
    --server http://127.0.0.1:9 --frames $((frame + 1)) --shot "$frame:$out/$name-native.png")
  url="http://127.0.0.1:$port/?lang=$lang&frames=$frame"
  if [ "$script" != - ]; then
    native+=(--input "tests/web/$script")
    url+="&script=$script"
  fi
  "${native[@]}" >"$out/$name-native.log" 2>&1 || { cat "$out/$name-native.log"; exit 1; }
  if ! browser --url "$url" --width "$width" --height "$height" --shot "$out/$name-web.png" \
      >"$out/$name-web.json"; then
    echo "web check: $name: the page did not reach frame $frame: $(cat "$out/$name-web.json")"
    tail -n 20 "$out/console.log"
    failures=$((failures + 1))
    continue
  fi
  result=$(node scripts/web/compare.mjs "$out/$name-web.png" "$out/$name-native.png" \
    --diff "$out/$name-diff.png") || true
  share=$(node -e 'const r = JSON.parse(process.argv[1]); console.log(r.share ?? "none")' "$result")
  echo "web check: $name (frame $frame): $(node -e 'const r = JSON.parse(process.argv[1]);
    console.log(r.error ? r.error : (r.share * 100).toFixed(2) + "% of the pixels differ")' "$result")"
  if [ "$share" = none ] || node -e 'process.exit(Number(process.argv[1]) > 0.02 ? 0 : 1)' "$share"; then
    failures=$((failures + 1))
  fi
done <<'CASES'
title 130 en -
stage-select 120 en volley_en.txt
volley 240 en volley_en.txt
title-ko 160 ko -
CASES

# A player's first load: nothing cached, the real clock; then a first touch, which lets the
# browser start the sound (the effects and the music decoded by then).
audio='JSON.stringify({state: Module.tambleAudio.ctx.state, music: Module.tambleAudio.musicPlaying,
  sounds: Object.keys(Module.tambleAudio.buffers).length})'
if browser --url "http://127.0.0.1:$port/?lang=en" --width "$width" --height "$height" \
    --until title-shown --shot "$out/first-load.png" --click 270,380 --eval "$audio" \
    >"$out/first-load.json"; then
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const a = JSON.parse(r.eval || "{}");
    const mb = r.transferBytes / 1e6;
    console.log(`web check: first load: ${mb.toFixed(2)} MB in ${r.requests} requests; ` +
      `first frame (the logo) at ${(r.firstFrameMs / 1000).toFixed(2)} s, ` +
      `title screen at ${(r.titleShownMs / 1000).toFixed(2)} s`);
    console.log(`web check: sound after the first touch: ${a.state}, ${a.sounds} sounds decoded, ` +
      `music ${a.music ? "playing" : "not playing"}`);
    process.exit(mb <= 12 && a.state === "running" && a.music && a.sounds >= 19 ? 0 : 1);
  ' "$out/first-load.json" || failures=$((failures + 1))
else
  echo "web check: first load: the title screen never showed: $(cat "$out/first-load.json")"
  failures=$((failures + 1))
fi

# Progress survives a reload: the sound switch is saved into the writable folder, which the page
# keeps in IndexedDB, and the reloaded page finds the same files there.
saved='JSON.stringify(FS.readdir("/data").filter((n) => n[0] != ".").sort())'
if browser --url "http://127.0.0.1:$port/?lang=en" --width "$width" --height "$height" \
    --until title-shown --click 486,52 --eval "$saved" --reload 1 >"$out/reload.json"; then
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    console.log(`web check: saved before the reload ${r.eval}, found after it ${r.evalAfterReload}`);
    process.exit(r.eval !== "[]" && r.eval === r.evalAfterReload ? 0 : 1);
  ' "$out/reload.json" || failures=$((failures + 1))
else
  echo "web check: reload: the page did not come back: $(cat "$out/reload.json")"
  failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  echo "web check: $failures failed; pictures and logs in $out"
  exit 1
fi
echo "web check: passed; pictures in $out"
