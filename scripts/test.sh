#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test: the release build's suites, then the same
# suites under AddressSanitizer and UndefinedBehaviorSanitizer (but for the whole road's tests).
#   scripts/test.sh               everything
#   scripts/test.sh --no-sanitize the release suites only
#   scripts/test.sh -R Regex      only tests whose name matches (passed on to ctest)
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
(cd build/release && ctest -j "$jobs" --output-on-failure --timeout 600 "${ctest_args[@]}") || status=1

if [ "$sanitize" = 1 ]; then
  bash scripts/build.sh asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The whole road's tests (label "road") play the episode through several times; under the
  # sanitizers they would take most of CI's time, so they run in the release pass only.
  (cd build/asan && ctest -j "$jobs" --output-on-failure --timeout 900 -LE road "${ctest_args[@]}") || status=1
fi
exit $status
