#!/usr/bin/env bash
# Builds and runs every test: once with warnings as errors, once more under AddressSanitizer and
# UndefinedBehaviorSanitizer; then runs each libFuzzer harness for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

jobs=$(nproc 2>/dev/null || echo 2)
for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = default ]; then
    check=$PWD/build/default/tests/demo/demo_shot_check
    scratch=$(mktemp -d)
    # The README's first command as a newcomer meets it: a copy of the sources with no build
    # and no display. Its demo must show the title, not black pictures.
    echo "== first run: scripts/play.sh on a fresh copy of the sources, without a display"
    git ls-files -z --cached --others --exclude-standard |
      tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$scratch"
    (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY scripts/play.sh >play.log 2>&1) ||
      { tail -n 40 "$scratch/play.log"; exit 1; }
    "$check" "$scratch/out"
    # The package as a player gets it: unpacked into an empty folder, it plays the same demo.
    echo "== package: the .deb, unpacked into an empty folder, plays the demo"
    cpack --config build/default/CPackConfig.cmake -B "$scratch/pkg" >/dev/null
    dpkg-deb -x "$scratch"/pkg/vorel-tamble_*.deb "$scratch/unpacked"
    scripts/demo.sh "$scratch/unpacked/usr/bin/tamble" "$scratch/deb-out" >"$scratch/deb.log" 2>&1 ||
      { tail -n 20 "$scratch/deb.log"; exit 1; }
    "$check" "$scratch/deb-out"
    rm -rf "$scratch"
    # The game in headless Chromium beside the native shots (skipped without emscripten).
    echo "== web: the browser build against the native pictures"
    scripts/web-check.sh
  fi
done

# FUZZ_SECONDS=0 leaves the fuzzers out.
seconds=${FUZZ_SECONDS:-15}
if [ "$seconds" -gt 0 ]; then
  echo "== fuzz build"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  echo "== fuzz runs, ${seconds} s each"
  for fuzzer in build/fuzz/fuzz/fuzz_*; do
    name=$(basename "$fuzzer")
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    # Starting inputs: the seeds the fuzz build made (build/fuzz/seeds/<fuzzer>/) and the committed
    # ones (fuzz/corpus/<harness>/), with the committed dictionary (fuzz/<harness>.dict), if any;
    # new inputs go to the build's corpus only.
    flags=() seeds=()
    [ -d "build/fuzz/seeds/$name" ] && seeds+=("build/fuzz/seeds/$name")
    [ -f "fuzz/${name#fuzz_}.dict" ] && flags+=(-dict="fuzz/${name#fuzz_}.dict")
    [ -d "fuzz/corpus/${name#fuzz_}" ] && seeds+=("fuzz/corpus/${name#fuzz_}")
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 "${flags[@]}" "$corpus" "${seeds[@]}" \
        >"build/fuzz/$name.log" 2>&1; then
      tail -n 40 "build/fuzz/$name.log"
      echo "$name found a fault (its input is in the log above)" >&2
      exit 1
    fi
    echo "$name: no fault"
  done
fi
