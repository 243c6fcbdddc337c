#!/usr/bin/env bash
# Refuses an include that goes up a floor: each folder of the product may include only itself and
# folders on lower floors. Prints every such include and exits 1; exits 0 when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A floor=(
  [engine]=1
  [core]=2 [services]=2
  [ui]=3
  [delivery]=4
  [media]=5
  [online]=6
  [scene_switch]=7
  [login_scene]=8 [shop]=8
  [games]=9
  [hub]=10
  [girl_scene]=11 [menu_scene]=11
  [app]=12
)

bad=0
for dir in "${!floor[@]}"; do
  [ -d "$dir" ] || { echo "check-floors: the folder $dir/ is missing" >&2; bad=1; continue; }
done
for dir in */; do
  dir="${dir%/}"
  case "$dir" in build|tests|bench|fuzz|scripts|resources|cmake|content-pack) continue ;; esac
  if [ -z "${floor[$dir]:-}" ] && find "$dir" -name '*.h' -o -name '*.cpp' | grep -q .; then
    echo "check-floors: $dir/ holds code but has no floor (give it one in $0)" >&2
    bad=1
  fi
done
for dir in "${!floor[@]}"; do
  [ -d "$dir" ] || continue
  while IFS=: read -r file _ line; do
    target="${line#*\"}"
    target="${target%%/*}"
    [ "$target" = "$dir" ] && continue
    [ -n "${floor[$target]:-}" ] || continue
    if [ "${floor[$target]}" -ge "${floor[$dir]}" ]; then
      echo "check-floors: $file includes $target/ (floor ${floor[$target]}) from $dir/ (floor ${floor[$dir]}): ${line}" >&2
      bad=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$dir" || true)
done
exit "$bad"
