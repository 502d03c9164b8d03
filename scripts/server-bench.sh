#!/usr/bin/env bash
# Load figures of tamble-server on this machine: requests/s, p50, p99 and errors for kept-alive
# and new connections, over HTTP and HTTPS, then kept-alive HTTPS again while idle and slow
# connections are held open. The server runs on a fresh SQLite database in a temporary folder
# with a throw-away certificate and game-service key.
#   scripts/server-bench.sh [--build DIR] [--clients N] [--requests N] [--held N]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
clients=32
requests=20000
held=500
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    --requests) requests=$2; shift 2 ;;
    --held) held=$2; shift 2 ;;
    *) echo "server-bench: unknown option $1" >&2; exit 2 ;;
  esac
done
server=$build/bin/tamble-server
load=$build/bin/tamble-server-load
for program in "$server" "$load"; do
  [ -x "$program" ] || { echo "server-bench: build $program first" >&2; exit 1; }
done

dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 \
  -keyout "$dir/server.key" -out "$dir/server.crt" 2>/dev/null
(umask 077 && openssl rand -hex 32 >"$dir/sns.key")

# Starts the server with the given options; its endpoint in $url.
start() {
  local extra=()
  if "$server" --help | grep -q -- --sns-key-file; then extra=(--sns-key-file "$dir/sns.key"); fi
  "$server" --port 0 --db "$dir/players-$1.db" "${extra[@]}" ${SERVER_ARGS:-} "${@:2}" >"$dir/out" 2>>"$dir/server.log" &
  pids+=($!)
  for _ in $(seq 100); do
    url=$(sed -n 's/^listening on //p' "$dir/out")
    [ -n "$url" ] && return 0
    sleep 0.1
  done
  echo "server-bench: the server did not start" >&2
  cat "$dir/server.log" >&2
  exit 1
}
# Stops the server started last.
stop() {
  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
}

ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
common=(--clients "$clients" --requests "$requests" --accounts 200 --key-file "$dir/sns.key")
echo "tamble-server, SQLite, $clients clients, $requests requests, 200 accounts:"
start http --insecure-loopback
"$load" "$url" "${common[@]}" || true
"$load" "$url" "${common[@]}" --new-connections || true
stop
start https --listen 127.0.0.1 --cert "$dir/server.crt" --key "$dir/server.key"
"$load" "$url" "${common[@]}" || true
"$load" "$url" "${common[@]}" --new-connections || true
half=$((held / 2))
"$load" "$url" "${common[@]}" --idle "$half" --slow "$((held - half))" \
  --label "https kept-alive +$held held" || true
stop
