#!/usr/bin/env bash
# Builds the game and starts it. With no argument it plays on the placeholder data set.
#   ./run.sh [DATA_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install_deps.sh"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build "$here/build/release" -j"$(nproc)"
data="${1:-}"
if [ -z "$data" ]; then
  data="$here/build/placeholder-data"
  # Built once, and again whenever the tool that makes it has changed.
  if [ ! -f "$data/.complete" ] || [ "$data/.complete" -ot "$here/build/release/quillmoor-data" ]; then
    "$here/build/release/quillmoor-data" build-placeholder "$data"
    touch "$data/.complete"
  fi
  mkdir -p "$data"
fi
data="$(cd "$data" && pwd)"
cd "$data"
exec "$here/build/release/quillmoor"
