# Sourced by the server's bench scripts: a temporary folder with a throw-away certificate and
# game-service key, and start/stop of tamble-server on a fresh database in it.
# Needs: $server (the program) and $bench (the script's name, for messages).

dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$dir/server.key" -out "$dir/server.crt" 2>/dev/null
(umask 077 && openssl rand -hex 32 >"$dir/sns.key")

# start NAME [OPTION...]: the server on the database players-NAME.db; its endpoint in $url and
# its scheme and address alone in $origin.
start() {
  local extra=()
  # Builds from before the key file existed take no such option; the figures compare with them.
  if "$server" --help | grep -q -- --sns-key-file; then extra=(--sns-key-file "$dir/sns.key"); fi
  "$server" --port 0 --db "$dir/players-$1.db" "${extra[@]}" ${SERVER_ARGS:-} "${@:2}" \
    >"$dir/out" 2>>"$dir/server.log" &
  pids+=($!)
  for _ in $(seq 100); do
    url=$(sed -n 's/^listening on //p' "$dir/out")
    if [ -n "$url" ]; then
      origin=$(sed -n 's|^\(https\?://[^/]*\).*|\1|p' <<<"$url")
      return 0
    fi
    sleep 0.1
  done
  echo "$bench: the server did not start" >&2
  cat "$dir/server.log" >&2
  exit 1
}
# Stops the server started last.
stop() {
  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
}
