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

bench=server-bench
# shellcheck source=scripts/lib/bench-server.sh
. scripts/lib/bench-server.sh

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
