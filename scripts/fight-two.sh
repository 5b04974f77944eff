#!/usr/bin/env bash
# Two games fight each other in real time over one local relay server and one local game server:
# the first makes the room (player 1) and walks its spider into the other's, wins the punch race
# and stops its dial, exchange after exchange; the second joins two seconds later and punches too
# slowly. Each game has a store of its own, so each is a device of its own. Prints both results and
# fails unless the first game won and the second lost. Takes about two and a half minutes.
# Usage: scripts/fight-two.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
cd "$here"  # the game finds its resources here
work=$(mktemp -d)
pids=()
trap 'for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# The care screen of a starter spider, a potion for full strength, the fight button.
to_the_fight() { printf 'wait 3\ntap-node spider\nwait 0.5\ntap 540 565\nwait 1\ntap 260 1015\n'; }
result() { printf 'dump\nwait 1\ntap 540 590\nwait 1\ndump\n'; }
taps() { for _ in $(seq "$1"); do printf 'tap 950 130\nwait %s\n' "$2"; done; }
{
    to_the_fight
    echo "wait 6"
    # Up the stick until the spiders meet, the pose, the punches, the dial's stop, the exchange.
    for _ in $(seq 9); do
        printf 'hold 140 190 3\nwait 1.4\n'
        taps 32 0.05
        printf 'wait 0.5\ntap 540 910\nwait 6\n'
    done
    result
} >"$work/player1.txt"
{
    to_the_fight
    echo "wait 10"
    for _ in $(seq 9); do
        taps 10 0.3
        echo "wait 11"
    done
    result
} >"$work/player2.txt"

# shellcheck source=scripts/local-services.sh
source "$here/scripts/local-services.sh"
start_local game-server "$build/game-server" --port 0 --db "$work/game-server.db"
server=$address
start_local relay-server "$build/relay-server" --port 0
export SPIDER_SERVER_URL=$server SPIDER_CONNECTIVITY_URL=$server/connectivity \
    SPIDER_STORE_PAGE_URL=$server/store SPIDER_RELAY_ADDRESS=$address

"$build/spider-game" --store "$work/player1.db" --script "$work/player1.txt" >"$work/player1.out" 2>&1 &
first=$!
sleep 2
"$build/spider-game" --store "$work/player2.db" --script "$work/player2.txt" >"$work/player2.out" 2>&1 &
second=$!
wait "$first" && wait "$second"

# The fighting spider's counters as each game saved them after its result.
outcome() { grep -o '"fight\(Won\|Lost\)":"1"' "$work/$1.out" | head -1; }
for player in player1 player2; do
    echo "$player: $(grep -o 'The fight begins: [a-z0-9 ]*' "$work/$player.out") -> $(outcome "$player")"
done
if [ -n "${FIGHT_TWO_LOGS:-}" ]; then mkdir -p "$FIGHT_TWO_LOGS" && cp "$work"/*.out "$work"/*.txt "$FIGHT_TWO_LOGS"; fi
[ "$(outcome player1)" = '"fightWon":"1"' ] && [ "$(outcome player2)" = '"fightLost":"1"' ]
