#!/usr/bin/env bash
# Writes the spectra listed in LIST (lines "NAME ARGUMENTS...") with opera-synth
# into FOLDER as NAME.txt and NAME.truth, in parallel; files newer than both
# the list and the generator are kept.
#
#   bash make_spectra.sh SYNTH LIST FOLDER
set -euo pipefail
synth=$1 list=$2 folder=$3
[ -x "$synth" ] || { echo "opera-synth not found: $synth (build the release preset first)" >&2; exit 1; }
mkdir -p "$folder"

pids=()
while read -r name arguments; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  spectrum=$folder/$name.txt truth=$folder/$name.truth
  if [[ "$spectrum" -nt "$list" && "$spectrum" -nt "$synth" && -f "$truth" ]]; then continue; fi
  # shellcheck disable=SC2086 # the arguments are words
  "$synth" $arguments --out "$spectrum.part" --truth "$truth" >/dev/null &&
    mv "$spectrum.part" "$spectrum" &
  pids+=($!)
done <"$list"

verdict=0
for pid in "${pids[@]}"; do wait "$pid" || verdict=1; done
exit $verdict
