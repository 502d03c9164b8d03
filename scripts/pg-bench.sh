#!/usr/bin/env bash
# Load figures for tamble-server on PostgreSQL: one server, then three servers on one database,
# with kept-alive and new connections; SQLite with one server beside them. The database is a
# private cluster in a temporary folder with PostgreSQL's default durability (fsync on).
# Needs a default build (tamble-server, tamble-server-load) and the postgresql package.
#   scripts/pg-bench.sh [REQUESTS] [CLIENTS]
set -euo pipefail
cd "$(dirname "$0")/.."

requests=${1:-20000}
clients=${2:-32}
bin=build/default/bin
pgbin=${TAMBLE_PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
if [ ! -x "$bin/tamble-server" ] || [ ! -x "$bin/tamble-server-load" ]; then
  echo "pg-bench: build first (cmake --preset default && cmake --build --preset default)" >&2
  exit 1
fi
if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
  echo "pg-bench: PostgreSQL's initdb is missing (scripts/bootstrap.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
(umask 077 && openssl rand -hex 32 >"$work/sns.key")
pids=()
as_owner=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -d "$work/pg/data" ]; then
    "${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -w -s -m fast stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# PostgreSQL refuses to run as root: then the cluster belongs to the postgres user.
mkdir -p "$work/pg"
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$work"
  chown postgres "$work/pg"
  as_owner=(runuser -u postgres --)
fi
(cd "$work/pg" && "${as_owner[@]}" "$pgbin/initdb" -D "$work/pg/data" -U tamble --auth=trust \
  -E UTF8 >"$work/initdb.log" 2>&1)
(cd "$work/pg" && "${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" \
  -w -s -o "-k $work/pg -c listen_addresses= -c max_connections=200" start)
url="postgresql:///postgres?host=$work/pg&user=tamble"

# Starts N servers on the database $1; their endpoints go to the array `urls`.
start_servers() {
  local db=$1 count=$2 i line
  urls=()
  for ((i = 0; i < count; i++)); do
    exec {out}< <("$bin/tamble-server" --insecure-loopback --port 0 --db "$db" \
      --sns-key-file "$work/sns.key" 2>>"$work/servers.log")
    pids+=($!)
    read -r -t 30 line <&"$out"
    urls+=("${line#listening on }")
  done
}
stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}
measure() {
  local label=$1
  shift
  "$bin/tamble-server-load" "$@" --requests "$requests" --clients "$clients" \
    --key-file "$work/sns.key" --label "$label" || true
}

for servers in 1 3; do
  start_servers "$url" "$servers"
  measure "PostgreSQL, $servers server(s), kept-alive" "${urls[@]}"
  measure "PostgreSQL, $servers server(s), new conn." "${urls[@]}" --new-connections
  stop_servers
done
start_servers "$work/players.db" 1
measure "SQLite, 1 server, kept-alive" "${urls[@]}"
measure "SQLite, 1 server, new conn." "${urls[@]}" --new-connections
stop_servers
