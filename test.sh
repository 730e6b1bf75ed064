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
# The tests, then every reader of outside data fuzzed for 30 seconds (clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer, seeded by our own encoders and the archive
# tool, all targets at once), then the input movies. Each runs whatever the others give; any
# failing fails the script.
status=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 300) || status=1
QVK="$build/qvk" QM_FUZZ_JOBS="$(nproc)" "$here/scripts/fuzz.sh" 30 || status=1
# The stored input movies, replayed in a Release build: under the sanitizers they would take hours.
replay="$here/build/replay"
cmake -S "$here" -B "$replay" -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF -DQM_MOVIES=ON >/dev/null
cmake --build "$replay" -j"$(nproc)" --target quillmoor quillmoor-headless quillmoor-data test_whole_game quillmoor-player test_game_memory
(cd "$replay" && ctest --output-on-failure -j"$(nproc)" --timeout 900) || status=1
exit "$status"
