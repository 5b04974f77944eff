#!/usr/bin/env bash
# Runs the game headless for a few seconds. Without `--server URL` a local game server is started on
# loopback for the run (its records in a temporary folder) and the game plays against it; without
# `--relay HOST:PORT` a local relay server is started on a free loopback port for its online matches;
# `--relay in-process` keeps them on the game's own in-process relay, which `--fast` frames never
# outrun (a scripted fight against the robot plays the same every time).
set -euo pipefail
build=${1:-build}; shift || true

server=""
relay=""
args=()
frames=(--frames 300)  # a script says itself how long the run lasts
while [ $# -gt 0 ]; do
    case "$1" in
        --server) server=${2:?--server needs a URL}; shift 2 ;;
        --relay) relay=${2:?--relay needs HOST:PORT}; shift 2 ;;
        *) [ "$1" = "--script" ] && frames=(); args+=("$1"); shift ;;
    esac
done

work=$(mktemp -d)
pids=()
trap 'for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# shellcheck source=scripts/local-services.sh
source "$(dirname "$0")/local-services.sh"

if [ -z "$server" ]; then
    start_local game-server "$build/game-server" --port 0 --db "$work/game-server.db"
    server=$address
    echo "run: local game server at $server"
fi
if [ "$relay" = in-process ]; then
    relay=""
    echo "run: online matches on the in-process relay"
elif [ -z "$relay" ]; then
    start_local relay-server "$build/relay-server" --port 0
    relay=$address
    echo "run: local relay server at $relay"
fi

SPIDER_SERVER_URL=$server SPIDER_CONNECTIVITY_URL=${SPIDER_CONNECTIVITY_URL:-$server/connectivity} \
    SPIDER_STORE_PAGE_URL=${SPIDER_STORE_PAGE_URL:-$server/store} SPIDER_RELAY_ADDRESS=$relay \
    "$build/spider-game" ${frames[@]+"${frames[@]}"} ${args[@]+"${args[@]}"}
