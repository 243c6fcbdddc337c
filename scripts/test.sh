#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test: the release build's suites, then the same
# suites under AddressSanitizer and UndefinedBehaviorSanitizer (but for the whole road's tests).
#   scripts/test.sh               everything
#   scripts/test.sh --no-sanitize the release suites only
#   scripts/test.sh -R Regex      only tests whose name matches (passed on to ctest)
# The random player (--monkey) plays its fixed seeds in the release pass and one of them under the
# sanitizers (ctest label "monkey"; tests/app/MonkeyRunTest.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=1
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-sanitize) sanitize=0 ;;
    *) ctest_args+=("$1") ;;
  esac
  shift
done
jobs="$(nproc)"

bash scripts/install-deps.sh
bash scripts/build.sh release

# Tests never need a display or a sound card: SDL runs on its dummy drivers.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
failed=()
flaky=()
# Runs ctest in build/$1 with the rest as arguments. A test that fails is run once more: one that
# passes then is named at the end as flaky (it does not fail the run); one that fails twice fails
# it, and is named at the end too, so that the end of a long log says what went wrong.
run_pass() {
  local dir="build/$1"
  shift
  local log="$dir/ctest-output.txt"
  local rc=0
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --repeat until-pass:2 "$@") 2>&1 | tee "$log" || rc=1
  while IFS= read -r name; do
    flaky+=("$dir: $name")
  done < <(sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*$/\1/p' "$log" | sort -u)
  if [ "$rc" != 0 ]; then
    status=1
    local list="$dir/Testing/Temporary/LastTestsFailed.log"
    if [ -s "$list" ]; then
      while IFS= read -r line; do failed+=("$dir: $line"); done < "$list"
    else
      failed+=("$dir: ctest failed")
    fi
  fi
}

run_pass release --timeout 600 "${ctest_args[@]}"

if [ "$sanitize" = 1 ]; then
  bash scripts/build.sh asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The whole road's tests (label "road") play the episode through several times; under the
  # sanitizers they would take most of CI's time, so they run in the release pass only. The random
  # player plays one of its seeds here (the others have the label "monkey-release").
  run_pass asan --timeout 900 -LE 'road|monkey-release' "${ctest_args[@]}"
fi
if [ "${#flaky[@]}" -gt 0 ]; then
  echo "Tests that failed on a first run (each ran again; the failed ones are listed below):"
  printf '  %s\n' "${flaky[@]}"
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Failed tests:"
  printf '  %s\n' "${failed[@]}"
fi
exit $status
