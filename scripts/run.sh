#!/usr/bin/env bash
# Runs the game headless for a few seconds. Without `--server URL` a local game server is started on
# loopback for the run (its records in a temporary folder) and the game plays against it.
set -euo pipefail
build=${1:-build}; shift || true

server=""
args=()
frames=(--frames 300)  # a script says itself how long the run lasts
while [ $# -gt 0 ]; do
    if [ "$1" = "--server" ]; then
        server=${2:?--server needs a URL}
        shift 2
    else
        [ "$1" = "--script" ] && frames=()
        args+=("$1")
        shift
    fi
done

if [ -z "$server" ]; then
    work=$(mktemp -d)
    "$build/game-server" --port 0 --db "$work/game-server.db" >"$work/server.out" 2>&1 &
    server_pid=$!
    trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
    for _ in $(seq 50); do
        grep -q "listening on" "$work/server.out" && break
        sleep 0.1
    done
    server=$(sed -n 's/^game-server listening on \([^ ]*\).*/\1/p' "$work/server.out")
    if [ -z "$server" ]; then
        cat "$work/server.out" >&2
        exit 1
    fi
    echo "run: local game server at $server"
fi

SPIDER_SERVER_URL=$server SPIDER_CONNECTIVITY_URL=${SPIDER_CONNECTIVITY_URL:-$server/connectivity} \
    SPIDER_STORE_PAGE_URL=${SPIDER_STORE_PAGE_URL:-$server/store} "$build/spider-game" ${frames[@]+"${frames[@]}"} ${args[@]+"${args[@]}"}
