#!/usr/bin/env bash
# Runs the game headless for a few seconds.
set -euo pipefail
build=${1:-build}; shift || true
exec "$build/spider-game" --frames 300 "$@"
