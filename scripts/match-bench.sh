#!/usr/bin/env bash
# A match packet's round trip through tamble-server's relay on loopback: one room alone, then
# many rooms at once, over HTTP and HTTPS. The server runs on a fresh database in a temporary
# folder with a throw-away certificate and game-service key.
#   scripts/match-bench.sh [--build DIR] [--packets N] [--rooms N]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
packets=500
rooms=32
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --packets) packets=$2; shift 2 ;;
    --rooms) rooms=$2; shift 2 ;;
    *) echo "match-bench: unknown option $1" >&2; exit 2 ;;
  esac
done
server=$build/bin/tamble-server
rtt=$build/bin/tamble-match-rtt
for program in "$server" "$rtt"; do
  [ -x "$program" ] || { echo "match-bench: build $program first" >&2; exit 1; }
done

bench=match-bench
# shellcheck source=scripts/lib/bench-server.sh
. scripts/lib/bench-server.sh

echo "tamble-server match relay, $packets round trips a room:"
start http --insecure-loopback
echo -n "http   "; "$rtt" "$origin" --key-file "$dir/sns.key" --packets "$packets" --rooms 1
echo -n "http   "; "$rtt" "$origin" --key-file "$dir/sns.key" --packets "$packets" --rooms "$rooms"
stop
start https --listen 127.0.0.1 --cert "$dir/server.crt" --key "$dir/server.key"
echo -n "https  "; "$rtt" "$origin" --key-file "$dir/sns.key" --ca "$dir/server.crt" --packets "$packets" --rooms 1
echo -n "https  "; "$rtt" "$origin" --key-file "$dir/sns.key" --ca "$dir/server.crt" --packets "$packets" --rooms "$rooms"
stop
