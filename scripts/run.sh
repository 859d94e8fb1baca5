#!/usr/bin/env bash
# Sets up, builds the release tree and starts the program. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELBA_BUILD_TESTS=OFF
cmake --build "$build" --target quelba
exec "$build/src/quelba" "$@"
