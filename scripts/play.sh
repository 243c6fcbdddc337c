#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: in a window when there is a display,
# otherwise a headless play-through on the embedded backend. Extra arguments go to the game
# (and replace the play-through's own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The demo content is what the embedded content server serves.
bash scripts/build.sh release tickle content_pack
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # The scripted player walks the road as far as it goes, then the run ends; it says which
  # scenes it reached and where the run's log, analytics and data folder are.
  echo "play: no display, so the scripted player plays the road headless (to the girl scene)"
  set -- --headless --fixed-dt --autoplay --until-scene GirlScene --report
fi
exec build/release/app/tickle "$@"
