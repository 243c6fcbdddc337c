#!/usr/bin/env bash
# The random player (tickle --monkey) over many seeds, for longer than CI plays it:
#   scripts/monkey.sh               seeds 1 to 8, 30 minutes of game time each
#   scripts/monkey.sh 1-20 10       seeds 1 to 20, 10 minutes each
#   scripts/monkey.sh 5 60          seed 5 alone, an hour
# Each seed plays headless with --fixed-dt from a fresh data folder, build/monkey/SEED, which
# keeps its output (out.txt), its log and its analytics; MONKEY_JOBS seeds play at once (default
# 4). The settings of the environment hold (TICKLE_SETTING_BACKEND_RULES=... plays other rules).
# At the end: each seed's summary, the findings with their replays, and the status (1 when any
# seed made a finding).
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-1-8}"
minutes="${2:-30}"
jobs="${MONKEY_JOBS:-4}"
case "$seeds" in
  *-*) list=$(seq "${seeds%-*}" "${seeds#*-}") ;;
  *) list="$seeds" ;;
esac
bash scripts/build.sh release tickle >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
root=build/monkey
mkdir -p "$root"
play() {
  local seed="$1" dir="$root/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  local begun=$SECONDS
  build/release/app/tickle --headless --fixed-dt --monkey "$seed" --seconds "$((minutes * 60))" \
    --data-dir "$dir" >"$dir/out.txt" 2>"$dir/err.txt" || true
  echo "seed $seed: $((SECONDS - begun)) s on the wall clock"
}
export -f play
export root minutes
echo "monkey: seeds $seeds, $minutes minutes of game time each, $jobs at once, in $root"
printf '%s\n' $list | xargs -P "$jobs" -I{} bash -c 'play {}'
status=0
for seed in $list; do
  out="$root/$seed/out.txt"
  echo
  grep '^tickle: monkey \(seed\|scenes\|screens\|actions\|games\|purchases\|books\|expected\|findings\|finding in\|replay\)' "$out" |
    awk '!seen[$0]++' || true
  grep -h 'tickle: monkey finding in' "$root/$seed/err.txt" 2>/dev/null || true
  if ! grep -q '^tickle: monkey findings: none' "$out"; then status=1; fi
done
exit $status
