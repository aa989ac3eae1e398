#!/usr/bin/env bash
# Whole-file benchmark: wexa --once on generated spectra of 2^18, 2^22 and 2^24
# bins (about 6 MB, 90 MB and 360 MB of text), against a baseline measured in
# the same run on the same file: copying it, plus the bare parse of its text
# (the parse of bench_store_conversion: 1 MiB reads, std::from_chars on every
# field). Wall times are the fastest of REPEATS runs; peak resident memory
# comes from /usr/bin/time -v.
#
# Targets: wexa / baseline at most 1.5; wexa's peak memory flat in the file
# size (at 2^24 bins within 4 MiB of the figure at 2^18).
#
#   bench/whole_file.sh                 after the release build (build/)
#   BUILD=build-x SIZES="18 20" REPEATS=5 bench/whole_file.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
sizes=${SIZES:-"18 22 24"}
repeats=${REPEATS:-3}
max_ratio=1.5
flat_mib=4

wexa=$build/wexa
synth=$build/opera-synth
parser=$build/bench_store_conversion
for program in "$wexa" "$synth" "$parser" /usr/bin/time; do
  [ -x "$program" ] || { echo "whole_file: $program is missing (build the release first)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wexa-whole-file.XXXXXX")
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }

# Seconds [s] of one run of a command, with 6 decimals.
seconds_of() {
  local start end
  start=$(now_ns)
  "$@" >/dev/null 2>&1
  end=$(now_ns)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.6f", ns / 1e9 }'
}

fastest() { tr ' ' '\n' | sort -g | head -1; }

# [s] of the bare parse of one file: fastest of bench_store_conversion's five runs.
bare_parse_s() {
  "$parser" --bare-parse "$1" | awk '/^bare_parse_seconds/ { print $2 }'
}

# A working folder that takes the spectrum again on every run (emptydirdone).
make_station() {
  local station=$1 spectrum=$2
  mkdir -p "$station/spectra"
  printf 'sourcepath=spectra/\r\npattern=*.txt\r\nsleeptime=0\r\nsettletime=0\r\nmyqth=JO22DC\r\nemptydirdone=\r\n' \
    >"$station/wexa.ini"
  printf 'Q1XYZ AB12CD\r\nQ2ABC JO33AA\r\nQ3DEF IO91WM\r\n' >"$station/callsloc.txt"
  ln -f "$spectrum" "$station/spectra/spectrum.txt" 2>/dev/null || cp "$spectrum" "$station/spectra/spectrum.txt"
}

run_wexa() { (cd "$1" && "$OLDPWD/$wexa" --once </dev/null >log.txt 2>&1); }

echo "whole-file benchmark: $wexa --once, fastest of $repeats runs"
printf '%-6s %10s %9s %9s %11s %9s %7s %9s\n' bins text_MB copy_s parse_s baseline_s wexa_s ratio peak_MiB

verdict=0
first_rss=""
for power in $sizes; do
  bins=$((1 << power))
  spectrum=$work/spectrum-$power.txt
  "$synth" --out "$spectrum" --bins "$bins" --seed "$power" \
    --beacon Q1XYZ,137550.2,-40,60 --beacon Q2ABC,137560.7,-38,100 --carrier 137540.3,-30
  bytes=$(stat -c %s "$spectrum")
  station=$work/station-$power
  make_station "$station" "$spectrum"

  copies="" runs=""
  for _ in $(seq "$repeats"); do
    copies+="$(seconds_of cp "$spectrum" "$work/copy.txt") "
    rm -f "$work/copy.txt"
    runs+="$(seconds_of run_wexa "$station") "
  done
  copy_s=$(echo $copies | fastest)
  wexa_s=$(echo $runs | fastest)
  parse_s=$(bare_parse_s "$spectrum")
  baseline_s=$(awk -v c="$copy_s" -v p="$parse_s" 'BEGIN { printf "%.6f", c + p }')
  ratio=$(awk -v w="$wexa_s" -v b="$baseline_s" 'BEGIN { printf "%.2f", w / b }')

  /usr/bin/time -v -o "$work/time.txt" bash -c "cd '$station' && '$PWD/$wexa' --once </dev/null >log.txt 2>&1"
  rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  rss_mib=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
  [ -n "$first_rss" ] || first_rss=$rss_mib

  printf '%-6s %10.1f %9.3f %9.3f %11.3f %9.3f %7s %9s\n' "2^$power" \
    "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$copy_s" "$parse_s" "$baseline_s" "$wexa_s" \
    "$ratio" "$rss_mib"
  if awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { exit !(r > m) }'; then verdict=1; fi
  rm -f "$spectrum" "$station/fft.txt" "$station/fft.dat"
done

growth=$(awk -v a="$rss_mib" -v b="$first_rss" 'BEGIN { printf "%.1f", a - b }')
echo "time: wexa / (copy + bare parse) at most $max_ratio: $([ $verdict -eq 0 ] && echo ok || echo MISSED)"
if awk -v g="$growth" -v f="$flat_mib" 'BEGIN { exit !(g > f) }'; then
  echo "memory: grows by $growth MiB from the smallest to the largest file (flat: within $flat_mib MiB): MISSED"
  verdict=1
else
  echo "memory: grows by $growth MiB from the smallest to the largest file (flat: within $flat_mib MiB): ok"
fi
exit $verdict
