#!/usr/bin/env bash
# Builds the benchmarks in release mode, in a tree of their own, and runs them all. They run
# with a temporary program folder and configuration folder, never the user's own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELBA_BUILD_TESTS=OFF \
  -DQUELBA_BUILD_BENCH=ON
cmake --build "$build"

bench_home=$(mktemp -d)
trap 'rm -rf "$bench_home"' EXIT
export HOME="$bench_home" QUELBA_HOME="$bench_home/quelba" XDG_DATA_HOME="$bench_home/data" \
  XDG_CONFIG_HOME="$bench_home/config" XDG_CACHE_HOME="$bench_home/cache"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for b in "$build"/bench/bench_*; do "$b"; done
