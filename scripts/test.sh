#!/usr/bin/env bash
# Sets up, builds the debug tree with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/test
# Line tables are enough for sanitizer stack traces and keep the debug build quick.
# Precompiled headers are off here: with the sanitizers each unit loading the large
# precompiled image cost more than parsing its own headers (about 90 against 55 minutes
# of processor time for the whole tree).
# The benchmarks are only compiled here, so the peer libraries they compare with are not
# fetched: the test run needs no network.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DQUELBA_SANITIZE=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DQUELBA_BENCH_FETCH_PEERS=OFF
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
# The tests run with HOME on an empty folder that they must leave empty: each test
# executable works in a temporary home of its own, never in the user's folders.
probe_home=$(mktemp -d)
trap 'rm -rf "$probe_home"' EXIT
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u QUELBA_HOME HOME="$probe_home" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
if [ -n "$(ls -A "$probe_home")" ]; then
  echo "The test run wrote into its home folder:" >&2
  find "$probe_home" >&2
  exit 1
fi
