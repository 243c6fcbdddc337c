#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: in a window when there is a display,
# otherwise a headless play-through on the embedded backend. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release tickle
exec build/release/app/tickle "$@"
