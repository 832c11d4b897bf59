#!/usr/bin/env bash
# Times the converter on a PostScript file of 50 pages against Ghostscript
# alone on the same file with the same switches, in one run: the converter
# unattended (no countdown, no 500-ms checks), once with the answer of its
# Ghostscript probe kept in the cache folder and once with that cache
# emptied first, and reports what it costs beyond Ghostscript.
# Usage: bench/converter.sh [runs] [other-Tolvane]   (after scripts/build.sh)
# With another build's converter (say, of an earlier commit), that one is
# timed in the same run too.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
other=${2:-}
testbed=build/tests/tolvane-testbed
[ -x "$testbed" ] || { echo "build first: scripts/build.sh" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$testbed" postscript Bench 50 40 ": the quick brown fox jumps over the lazy dog" >"$work/bench.ps"
# The converter runs in a test home, as the end-to-end tests run it: its
# environment (the probe cache in its home) and nothing of this shell's.
mapfile -t in_home < <("$testbed" home-command "$work")
cache="$work/home/.cache"
now() { date +%s.%N; }
add() { awk "BEGIN {print $1 + $3 - $2}"; }
convert() {
  cp "$work/bench.ps" "$work/conv.ps"
  "${in_home[@]}" "${1:-build/converter/Tolvane}" "$work/conv.ps" /a >/dev/null 2>&1
  [ -s "$work/conv.pdf" ] || { echo "no PDF from the converter" >&2; exit 1; }
  rm -f "$work/conv.pdf"
}
gs_total=0; warm_total=0; cold_total=0; other_total=0
convert  # settings file and cache filled once, outside the figures
for i in $(seq 1 "$runs"); do
  t0=$(now)
  gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite -dConvertCMYKImagesToRGB#false -dAutoRotatePages#/PageByPage \
     -dPDFSETTINGS=/prepress -dCompatibilityLevel#1.3 -r600 -dGreyImageResolution=600 -dColorImageResolution=600 \
     -sOutputFile#"$work/gs.pdf" -f "$work/bench.ps"
  t1=$(now)
  convert
  t2=$(now)
  rm -f "$cache/tolvane/ghostscript-probe"
  t3=$(now)
  convert
  t4=$(now)
  if [ -n "$other" ]; then
    t5=$(now)
    convert "$other"
    other_total=$(add "$other_total" "$t5" "$(now)")
  fi
  gs_total=$(add "$gs_total" "$t0" "$t1")
  warm_total=$(add "$warm_total" "$t1" "$t2")
  cold_total=$(add "$cold_total" "$t3" "$t4")
done
avg() { awk "BEGIN {print $1 / $runs}"; }
gs_avg=$(avg "$gs_total"); warm_avg=$(avg "$warm_total"); cold_avg=$(avg "$cold_total")
printf 'pages: 50, runs: %d\n' "$runs"
printf 'Ghostscript alone:                          %6.3f s\n' "$gs_avg"
printf 'Tolvane /a unattended, probe answer kept:   %6.3f s\n' "$warm_avg"
printf 'Tolvane /a unattended, probe asked:         %6.3f s\n' "$cold_avg"
printf 'beyond Ghostscript, answer kept:            %6.3f s\n' "$(awk "BEGIN {print $warm_avg - $gs_avg}")"
printf 'beyond Ghostscript, probe asked:            %6.3f s\n' "$(awk "BEGIN {print $cold_avg - $gs_avg}")"
if [ -n "$other" ]; then
  printf 'the other converter, unattended:            %6.3f s  (%s)\n' "$(avg "$other_total")" "$other"
fi
printf 'goal (Ghostscript + 0.3 s) kept:            %s\n' \
  "$(awk "BEGIN {print ($warm_avg <= $gs_avg + 0.3) ? \"yes\" : \"no\"}")"
