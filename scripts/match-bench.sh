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

dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$dir/server.key" -out "$dir/server.crt" 2>/dev/null
(umask 077 && openssl rand -hex 32 >"$dir/sns.key")

# Starts the server with the given options; its origin in $url.
start() {
  "$server" --port 0 --db "$dir/players-$1.db" --sns-key-file "$dir/sns.key" "${@:2}" \
    >"$dir/out" 2>>"$dir/server.log" &
  pid=$!
  for _ in $(seq 100); do
    url=$(sed -n 's|^listening on \(https\?://[^/]*\).*|\1|p' "$dir/out")
    [ -n "$url" ] && return 0
    sleep 0.1
  done
  echo "match-bench: the server did not start" >&2
  cat "$dir/server.log" >&2
  exit 1
}
stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

echo "tamble-server match relay, $packets round trips a room:"
start http --insecure-loopback
echo -n "http   "; "$rtt" "$url" --key-file "$dir/sns.key" --packets "$packets" --rooms 1
echo -n "http   "; "$rtt" "$url" --key-file "$dir/sns.key" --packets "$packets" --rooms "$rooms"
stop
start https --listen 127.0.0.1 --cert "$dir/server.crt" --key "$dir/server.key"
echo -n "https  "; "$rtt" "$url" --key-file "$dir/sns.key" --ca "$dir/server.crt" --packets "$packets" --rooms 1
echo -n "https  "; "$rtt" "$url" --key-file "$dir/sns.key" --ca "$dir/server.crt" --packets "$packets" --rooms "$rooms"
stop
