#!/bin/sh
# Runs a command on a private virtual X display. Xvfb picks a free display number itself
# (-displayfd), so parallel runs never race for one as xvfb-run -a can.
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$dir/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  echo "with_xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=:$(cat "$dir/display") "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
