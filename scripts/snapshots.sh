#!/usr/bin/env bash
# Plays scripts/snapshot-tour.txt (every screen of a new player's game, with its popups and
# overlays) against a local game server, on the in-process relay, and writes one wireframe
# picture a screen into OUT (BUILD/snapshots by default), the run's log beside them (tour.log).
# Usage: scripts/snapshots.sh [BUILD_DIR [OUT_DIR]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
pictures=${2:-$build/snapshots}
rm -rf "$pictures"
mkdir -p "$pictures"
pictures=$(cd "$pictures" && pwd)
# The tour names its pictures without a folder: they land where the game runs.
cd "$pictures"
if ! bash "$here/scripts/run.sh" "$build" --relay in-process --fast --seed 1 --resources "$here/resources" \
    --script "$here/scripts/snapshot-tour.txt" >tour.log 2>&1; then
    grep "script line" tour.log >&2 || tail -n 20 tour.log >&2
    echo "snapshots: the tour failed; its log is $pictures/tour.log" >&2
    exit 1
fi
echo "snapshots: $(find . -name '*.png' | wc -l) pictures in $pictures"
