#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS seconds on a copy of its seed corpus.
# Builds them first (clang, into build/fuzz) when needed; installs nothing.
# Exits non-zero when a target crashes or finds a mismatch, naming the reproducer.
set -uo pipefail
seconds=${1:?usage: tests/fuzz/run.sh SECONDS}
cd "$(dirname "$0")/../.."
root=$(pwd)
build=$root/build/fuzz
targets=(fuzz_banks fuzz_integer fuzz_journal fuzz_phone_request)
declare -A options=([fuzz_banks]="" [fuzz_integer]="-max_len=128" [fuzz_journal]="-max_len=8192" [fuzz_phone_request]="-max_len=9000")

compiler=$(command -v clang++-14 || command -v clang++) || {
  echo "run.sh: no clang++ found (clang++-14 and libclang-rt-14-dev are needed)" >&2
  exit 1
}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null || exit 1
fi
cmake --build "$build" --parallel 2 >/dev/null 2>"$build/build.log" || {
  cat "$build/build.log" >&2
  echo "run.sh: building the fuzz targets failed" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
for target in "${targets[@]}"; do
  # The corpus grows in the temporary copy; reproducers stay in the build folder.
  cp -r "tests/fuzz/corpus/$target" "$work/$target"
  crashes=$build/crashes/$target
  mkdir -p "$crashes"
  echo "== $target (${seconds}s)"
  # shellcheck disable=SC2086
  "$build/$target" "$work/$target" -max_total_time="$seconds" -timeout=10 ${options[$target]} \
    -artifact_prefix="$crashes/" -print_final_stats=1 >"$work/$target.log" 2>&1
  rc=$?
  if [ "$rc" -eq 0 ] && [ "$target" = fuzz_banks ]; then
    # The seeds once more through a real file and the banks' item reading (slow under ASan).
    FUZZ_BANKS_FILES=1 "$build/$target" -runs=0 -timeout=30 -artifact_prefix="$crashes/" \
      "tests/fuzz/corpus/$target" >>"$work/$target.log" 2>&1
    rc=$?
  fi
  grep -m1 -E '^#[0-9]+\s+DONE' "$work/$target.log"
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$work/$target.log" | head -n 2
  if [ "$rc" -ne 0 ]; then
    status=1
    # From the first sign of trouble: the mismatch or the sanitizer's report and its stack.
    sed -n '/MISMATCH\|failed:\|ERROR:\|runtime error:/,$p' "$work/$target.log" | head -n 40 >&2
    reproducer=$(grep -oE "Test unit written to [^ ]+" "$work/$target.log" | tail -1 |
      sed 's/Test unit written to //')
    echo "run.sh: $target failed (exit $rc); reproducer: ${reproducer:-none written}" >&2
    [ -n "$reproducer" ] && echo "run.sh: repeat with $build/$target $reproducer" >&2
  fi
done
exit "$status"
