#!/usr/bin/env bash
# Sets up, builds the release tree and starts the program. Arguments go to the program.
# A user without a program folder of their own gets a sample one built under the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELBA_BUILD_BENCH=OFF
cmake --build "$build" --target quelba quelba_sample_data

# A program folder is the user's own once it holds an issue master list (Kabu.lst, in any
# case); until then the program starts on the sample folder.
has_master_list() {
  [ -d "$1" ] && [ -n "$(find "$1" -maxdepth 1 -type f -iname kabu.lst -print -quit)" ]
}

if [ -n "${QUELBA_HOME:-}" ]; then
  echo "Starting on the program folder $QUELBA_HOME (from QUELBA_HOME)."
else
  user_folder="${XDG_DATA_HOME:-$HOME/.local/share}/quelba"
  if has_master_list "$user_folder"; then
    export QUELBA_HOME="$user_folder"
    echo "Starting on your program folder $QUELBA_HOME."
  else
    export QUELBA_HOME="$PWD/$build/sample-home"
    if ! has_master_list "$QUELBA_HOME"; then
      "$build/tests/quelba_sample_data" "$QUELBA_HOME"
    fi
    echo "Starting on the sample program folder $QUELBA_HOME: $user_folder holds no Kabu.lst yet" \
         "(set QUELBA_HOME to use another folder)."
  fi
fi
exec "$build/src/quelba" "$@"
