#!/usr/bin/env bash
# Builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install_deps.sh"
build="$here/build/test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
# Fuzz the archive reader for a minute (clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer), seeded with archives of every format made by the archive tool.
fuzz="$here/build/fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DQM_FUZZ=ON -DQM_BENCH=OFF >/dev/null
cmake --build "$fuzz" --target archive_fuzz -j"$(nproc)"
rm -rf "$fuzz/seed-tree" "$fuzz/corpus" && mkdir -p "$fuzz/seed-tree/img/sub" "$fuzz/corpus"
printf 'frame,frame,frame,sheet,1,2,3\n%.0s' 1 2 3 4 5 6 7 8 > "$fuzz/seed-tree/img/Boss00.tga"
printf '\377\000\377abc' > "$fuzz/seed-tree/img/sub/x.png"
printf 'a,b\n' > "$fuzz/seed-tree/t.csv"
for format in 0 1 2 3 4 5 6; do
  "$build/qvk" pack "$fuzz/seed-tree" "$fuzz/corpus/f$format.qvk" --format "$format"
  if [ "$format" -ge 2 ]; then
    "$build/qvk" pack "$fuzz/seed-tree" "$fuzz/corpus/c$format.qvk" --format "$format" --compress
  fi
done
"$fuzz/tests/archive_fuzz" -max_total_time=60 -max_len=4096 -print_final_stats=1 "$fuzz/corpus"

# The test summary comes last.
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
