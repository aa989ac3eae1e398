#!/usr/bin/env bash
# Whole-file benchmark: wexa --once on generated spectra of 2^18, 2^22 and 2^24
# bins (about 6 MB, 90 MB and 360 MB of text), on all cores (threads=0) and on
# one thread (threads=1), against a baseline measured in the same run on the
# same file: copying it, plus the bare single-thread parse of its text (the
# parse of bench_store_conversion: 1 MiB reads, std::from_chars on every
# field). Wall times are the fastest of REPEATS runs, the runs of both thread
# settings and of the copy taking turns; peak resident memory comes from
# /usr/bin/time -v.
#
# Targets, wexa / baseline: on all cores at most 0.50 at 2^22 bins and 0.40 at
# 2^24; on one thread at most 0.80 at 2^24. Peak memory flat in the file size
# (at 2^24 bins within 10 % of the figure at 2^18, for each thread setting),
# at most 64 MiB on all cores and 32 MiB on one thread.
#
#   bench/whole_file.sh                 after the release build (build/)
#   BUILD=build-x SIZES="18 20" REPEATS=5 bench/whole_file.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
sizes=${SIZES:-"18 22 24"}
repeats=${REPEATS:-3}
flat_ratio=1.10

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
  local station=$1 spectrum=$2 threads=$3
  mkdir -p "$station/spectra"
  printf 'sourcepath=spectra/\r\npattern=*.txt\r\nsleeptime=0\r\nsettletime=0\r\nmyqth=JO22DC\r\nemptydirdone=\r\nthreads=%s\r\n' \
    "$threads" >"$station/wexa.ini"
  printf 'Q1XYZ AB12CD\r\nQ2ABC JO33AA\r\nQ3DEF IO91WM\r\n' >"$station/callsloc.txt"
  ln -f "$spectrum" "$station/spectra/spectrum.txt" 2>/dev/null || cp "$spectrum" "$station/spectra/spectrum.txt"
}

run_wexa() { (cd "$1" && "$OLDPWD/$wexa" --once </dev/null >log.txt 2>&1); }

# [MiB] peak resident memory of one run in `station`.
peak_mib() {
  /usr/bin/time -v -o "$work/time.txt" bash -c "cd '$1' && '$PWD/$wexa' --once </dev/null >log.txt 2>&1"
  awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt"
}

# Exit status 0 when a <= b.
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

echo "whole-file benchmark: $wexa --once, fastest of $repeats runs"
printf '%-6s %8s %7s %7s %8s | %7s %5s %7s | %7s %5s %7s\n' bins text_MB copy_s parse_s base_s \
  all_s ratio all_MiB one_s ratio one_MiB

verdict=0
declare -A first_mib=()
for power in $sizes; do
  bins=$((1 << power))
  spectrum=$work/spectrum-$power.txt
  "$synth" --out "$spectrum" --bins "$bins" --seed "$power" \
    --beacon Q1XYZ,137550.2,-40,60 --beacon Q2ABC,137560.7,-38,100 --carrier 137540.3,-30
  bytes=$(stat -c %s "$spectrum")
  make_station "$work/all-$power" "$spectrum" 0
  make_station "$work/one-$power" "$spectrum" 1

  copies="" all_runs="" one_runs=""
  for _ in $(seq "$repeats"); do
    copies+="$(seconds_of cp "$spectrum" "$work/copy.txt") "
    rm -f "$work/copy.txt"
    all_runs+="$(seconds_of run_wexa "$work/all-$power") "
    one_runs+="$(seconds_of run_wexa "$work/one-$power") "
  done
  copy_s=$(echo $copies | fastest)
  all_s=$(echo $all_runs | fastest)
  one_s=$(echo $one_runs | fastest)
  parse_s=$(bare_parse_s "$spectrum")
  baseline_s=$(awk -v c="$copy_s" -v p="$parse_s" 'BEGIN { printf "%.6f", c + p }')
  all_ratio=$(awk -v w="$all_s" -v b="$baseline_s" 'BEGIN { printf "%.2f", w / b }')
  one_ratio=$(awk -v w="$one_s" -v b="$baseline_s" 'BEGIN { printf "%.2f", w / b }')
  all_mib=$(peak_mib "$work/all-$power")
  one_mib=$(peak_mib "$work/one-$power")
  [ -n "${first_mib[all]:-}" ] || first_mib[all]=$all_mib
  [ -n "${first_mib[one]:-}" ] || first_mib[one]=$one_mib
  cmp -s "$work/all-$power/fft.dat" "$work/one-$power/fft.dat" &&
    cmp -s "$work/all-$power/log.txt" "$work/one-$power/log.txt" ||
    { echo "threads=0 and threads=1 wrote different files at 2^$power bins"; verdict=1; }

  printf '%-6s %8.1f %7.3f %7.3f %8.3f | %7.3f %5s %7s | %7.3f %5s %7s\n' "2^$power" \
    "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$copy_s" "$parse_s" "$baseline_s" \
    "$all_s" "$all_ratio" "$all_mib" "$one_s" "$one_ratio" "$one_mib"
  case $power in
    22) at_most "$all_ratio" 0.50 || { echo "  all cores at 2^22: above 0.50"; verdict=1; } ;;
    24)
      at_most "$all_ratio" 0.40 || { echo "  all cores at 2^24: above 0.40"; verdict=1; }
      at_most "$one_ratio" 0.80 || { echo "  one thread at 2^24: above 0.80"; verdict=1; }
      at_most "$all_mib" 64 || { echo "  all cores at 2^24: above 64 MiB"; verdict=1; }
      at_most "$one_mib" 32 || { echo "  one thread at 2^24: above 32 MiB"; verdict=1; }
      ;;
  esac
  last_mib_all=$all_mib last_mib_one=$one_mib
  rm -rf "$spectrum" "$work/all-$power" "$work/one-$power"
done

for setting in all one; do
  last=$([ $setting = all ] && echo "$last_mib_all" || echo "$last_mib_one")
  growth=$(awk -v a="$last" -v b="${first_mib[$setting]}" 'BEGIN { printf "%.3f", a / b }')
  if at_most "$growth" "$flat_ratio"; then
    echo "memory ($setting): largest / smallest file $growth (flat: at most $flat_ratio): ok"
  else
    echo "memory ($setting): largest / smallest file $growth (flat: at most $flat_ratio): MISSED"
    verdict=1
  fi
done
echo "verdict: $([ $verdict -eq 0 ] && echo ok || echo MISSED)"
exit $verdict
