#!/usr/bin/env bash
# Fuzzes every reader of outside data: builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz, writes their seed corpora with our own encoders and
# the archive tool, and runs each target for SECONDS (default 600), QM_FUZZ_JOBS at a time
# (default 3). New inputs collect in build/fuzz/corpus/TARGET; crashing inputs are written to
# build/fuzz/crashes/ and fail the run. The inputs in tests/fuzz/regressions/TARGET are run first.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
all_targets=(picture sound csv save key_script archive)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
jobs="${QM_FUZZ_JOBS:-3}"
fuzz="$here/build/fuzz"

CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DQM_FUZZ=ON -DQM_BENCH=OFF >/dev/null
cmake --build "$fuzz" --target reader_fuzz -j"${QM_BUILD_JOBS:-$(nproc)}" >/dev/null

# Seeds: our own encoders for pictures, sounds, tables, saves and scripts; the archive tool for
# archives of every format (QVK names a built tool; otherwise a plain build of it is made).
seeds="$fuzz/seeds"
rm -rf "$seeds"
"$fuzz/tests/fuzz_seeds" "$seeds"
if [[ " ${targets[*]} " == *" archive "* ]]; then
  qvk="${QVK:-}"
  if [ -z "$qvk" ]; then
    cmake -S "$here" -B "$here/build/fuzz-tools" -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
    cmake --build "$here/build/fuzz-tools" --target qvk -j"${QM_BUILD_JOBS:-$(nproc)}" >/dev/null
    qvk="$here/build/fuzz-tools/qvk"
  fi
  tree="$fuzz/seed-tree"
  rm -rf "$tree" && mkdir -p "$tree/img/sub" "$seeds/archive"
  printf 'frame,frame,frame,sheet,1,2,3\n%.0s' 1 2 3 4 5 6 7 8 > "$tree/img/Boss00.tga"
  printf '\377\000\377abc' > "$tree/img/sub/x.png"
  printf 'a,b\n' > "$tree/t.csv"
  for format in 0 1 2 3 4 5 6; do
    "$qvk" pack "$tree" "$seeds/archive/f$format.qvk" --format "$format" >/dev/null
    if [ "$format" -ge 2 ]; then
      "$qvk" pack "$tree" "$seeds/archive/c$format.qvk" --format "$format" --compress >/dev/null
    fi
  done
fi

binary_of() {
  case "$1" in
    archive) echo "$fuzz/tests/archive_fuzz" ;;
    *) echo "$fuzz/tests/$1_fuzz" ;;
  esac
}
max_len_of() {
  case "$1" in
    picture | sound) echo 16384 ;;
    save) echo 17000 ;;
    archive) echo 4096 ;;
    *) echo 2048 ;;
  esac
}

mkdir -p "$fuzz/crashes" "$fuzz/logs"
export LSAN_OPTIONS="suppressions=$here/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
run_one() {
  local target="$1"
  local corpus="$fuzz/corpus/$target"
  local regressions="$here/tests/fuzz/regressions/$target"
  mkdir -p "$corpus"
  local dirs=("$corpus" "$seeds/$target")
  [ -d "$regressions" ] && dirs+=("$regressions")
  "$(binary_of "$target")" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" -timeout=20 \
    -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$fuzz/crashes/$target-" "${dirs[@]}" \
    >"$fuzz/logs/$target.log" 2>&1
}

rm -f "$fuzz/crashes/"*
declare -A status
pids=()
names=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then status[${names[$i]}]=ok; else status[${names[$i]}]=FAILED; failed=1; fi
done

printf '%-11s %-7s %12s %7s %7s %s\n' target result executions cov ft corpus
for target in "${targets[@]}"; do
  log="$fuzz/logs/$target.log"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  printf '%-11s %-7s %12s %7s %7s %s\n' "$target" "${status[$target]}" "${execs:-?}" "${cov:-?}" "${ft:-?}" \
    "$(find "$fuzz/corpus/$target" -type f | wc -l) files"
done
if [ "$failed" -ne 0 ]; then
  echo "crashing inputs (logs in $fuzz/logs):"
  ls -l "$fuzz/crashes"
  exit 1
fi
