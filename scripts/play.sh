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
  # The scripted player plays the whole road of episode 1 from a fresh data folder, on the road's
  # own rules (a start rich enough to buy its way through) and a fixed start of the day, until it
  # ends the road; it says which scenes and screens it passed and where the run's log, analytics
  # and data folder are.
  road="build/road"
  rm -rf "$road"
  echo "play: no display, so the scripted player plays the whole road headless, in $road"
  export TICKLE_SETTING_BACKEND_RULES="$PWD/services/backend/rules/whole-road-start.json"
  export TICKLE_SETTING_CLOCK_START=1780315200
  set -- --headless --fixed-dt --autoplay --report --seconds 3600 --data-dir "$road" --road-screens "$road/screens"
fi
exec build/release/app/tickle "$@"
