#!/usr/bin/env bash
# Times the converter on a PostScript file of 50 pages against Ghostscript
# alone on the same file with the same switches, in one run, and reports the
# converter's cost beyond Ghostscript and the waits it makes on purpose.
# Usage: bench/converter.sh [runs]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "%!PS-Adobe-3.0"; echo "%%Title: Bench"; echo "%%Pages: 50"
  for p in $(seq 1 50); do
    echo "%%Page: $p $p"
    echo "/Helvetica findfont 12 scalefont setfont"
    for l in $(seq 1 40); do echo "72 $((760 - l * 17)) moveto (Page $p line $l: the quick brown fox jumps over the lazy dog) show"; done
    echo "showpage"
  done
} > "$work/bench.ps"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export TOLVANE_UNATTENDED=1
mkdir -m 700 "$work/run" && export XDG_RUNTIME_DIR="$work/run"
now() { date +%s.%N; }
gs_total=0; conv_total=0
for i in $(seq 1 "$runs"); do
  t0=$(now)
  gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite -dConvertCMYKImagesToRGB#false -dAutoRotatePages#/PageByPage \
     -dPDFSETTINGS=/prepress -dCompatibilityLevel#1.3 -r600 -dGreyImageResolution=600 -dColorImageResolution=600 \
     -sOutputFile#"$work/gs.pdf" -f "$work/bench.ps"
  t1=$(now)
  cp "$work/bench.ps" "$work/conv.ps"
  build/converter/Tolvane "$work/conv.ps" /a >/dev/null 2>&1
  t2=$(now)
  gs_total=$(awk "BEGIN {print $gs_total + $t1 - $t0}")
  conv_total=$(awk "BEGIN {print $conv_total + $t2 - $t1}")
done
gs_avg=$(awk "BEGIN {print $gs_total / $runs}")
conv_avg=$(awk "BEGIN {print $conv_total / $runs}")
printf 'pages: 50, runs: %d\n' "$runs"
printf 'Ghostscript alone:        %6.3f s\n' "$gs_avg"
printf 'Tolvane /a (unattended):  %6.3f s\n' "$conv_avg"
printf 'beyond Ghostscript:       %6.3f s\n' "$(awk "BEGIN {print $conv_avg - $gs_avg}")"
printf 'of which prescribed waits: 2.500 s countdown, and the task checks every 500 ms from 1 s after the\n'
printf 'start: a run shorter than 1 s is seen to end at 1.0 s, a longer one up to 0.5 s after its end\n'
printf 'the rest (start-up, Ghostscript probe, settings, checks): %6.3f s\n' \
  "$(awk "BEGIN {w = ($gs_avg < 1.0) ? 3.5 : 2.5 + int($gs_avg / 0.5 + 1) * 0.5; print $conv_avg - w}")"
