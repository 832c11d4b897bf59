#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ one after another, each for SECONDS (180
# unless told), or only the targets named:
#   scripts/fuzz.sh [SECONDS] [TARGET...]      TARGET: title, settings, ...
# Builds build-fuzz/ first (clang-14, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer). Each target starts from the inputs kept in
# fuzz/corpus/NAME and from what earlier runs found, which it keeps in
# fuzz/corpus-run/NAME; an input that breaks a property or crashes lands in
# fuzz/crashes/. Prints each target's executions and coverage; the status is
# 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
all=(title settings command-line reg-import registry-store spool-check text-map cups-options title-filter office-site
     user-dirs)
targets=("${all[@]}")
[ $# -eq 0 ] || targets=("$@")
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;; esac

scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DTOLVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
fi
cmake --build build-fuzz --target fuzzers -j"$(nproc)"

mkdir -p build-fuzz/logs fuzz/crashes
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
found=0
for t in "${targets[@]}"; do
  program=build-fuzz/fuzz/fuzz-$t
  [ -x "$program" ] || { echo "no fuzz target $t (${all[*]})" >&2; exit 2; }
  mkdir -p "fuzz/corpus-run/$t"
  log=build-fuzz/logs/$t.log
  status=0
  "$program" -max_total_time="$seconds" -timeout=30 -max_len=8192 -print_final_stats=1 \
             -artifact_prefix="fuzz/crashes/$t-" "fuzz/corpus-run/$t" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-15s %10s executions  cov %s  %s\n' "$t" "${runs:-?}" "${cov:-?}" \
         "$([ "$status" -eq 0 ] && echo ok || echo "FOUND SOMETHING (status $status), see $log")"
  if [ "$status" -ne 0 ]; then
    found=1
    grep -E '^==== |ERROR|SUMMARY' "$log" | head -5 >&2 || true
  fi
done
exit "$found"
