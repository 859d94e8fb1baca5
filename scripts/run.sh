#!/usr/bin/env bash
# Sets up, builds the release tree and starts the program. Arguments go to the program.
# A user without a program folder of their own gets a sample one built under the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELBA_BUILD_BENCH=OFF
cmake --build "$build" --target quelba quelba_sample_data

user_folder="${XDG_DATA_HOME:-$HOME/.local/share}/quelba"
if [ -z "${QUELBA_HOME:-}" ] && [ ! -d "$user_folder" ]; then
  export QUELBA_HOME="$PWD/$build/sample-home"
  if [ ! -f "$QUELBA_HOME/Kabu.lst" ]; then
    "$build/tests/quelba_sample_data" "$QUELBA_HOME"
  fi
  echo "Using the sample program folder $QUELBA_HOME (set QUELBA_HOME to use your own)."
fi
exec "$build/src/quelba" "$@"
