#!/usr/bin/env bash
# Builds wexa for 64-bit ARM and for Windows, runs both (under qemu and Wine)
# next to the native build on the demo spectrum and on synthetic cases, and
# checks that the console log, detected.txt, outx.txt and detections.html are
# byte for byte the same on all three. Every station sits in folders with
# names outside ASCII.
#
#   bash scripts/cross_check.sh     (installs the cross compilers, qemu and Wine when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh g++-aarch64-linux-gnu g++-mingw-w64-x86-64 qemu-user wine wine64
jobs=${JOBS:-$(nproc)}

for preset in release arm64 windows; do
  targets=(wexa)
  [ "$preset" = release ] && targets+=(opera-synth)
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target "${targets[@]}"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wexa-cross.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# name | opera-synth arguments | further settings
cases=(
  "demo|$(cat examples/demo-spectrum.args)|outxpeak=2"
  "carriers|--bins 262144 --seed 31 --carrier 137530.7,-40 --carrier 137570.1,-25 --carrier 137551.0,-30 --beacon Q1XYZ,137550.2,-38,60|outxpeak=1"
  "loran|--bins 262144 --seed 32 --loran 7499,-35 --loran 9940,-40 --beacon Q2ABC,137560.3,-37,80|lorangri=7499 9940\r\nlorantol=0.02\r\noutxpeak=1"
  "midnight|--bins 262144 --seed 33 --date 20270101 --time 500 --beacon Q1XYZ,137535.5,-28,-1500 --beacon Q2ABC,137565.5,-34,60|outxpeak=2"
)

# Runs one build in a fresh station of case $1 and keeps what it wrote.
run() {
  local case=$1 build=$2
  shift 2
  local station="$work/$case/$build/Jürgen wexa"
  mkdir -p "$station/Empfänger"
  cp examples/callsloc.txt "$station/"
  cp "$work/$case/spectrum.txt" "$station/Empfänger/0spektrum_größe.txt"
  printf 'sourcepath=Empfänger/\r\nsleeptime=0\r\nsettletime=0\r\nmyqth=JO22DC\r\nverbose=3\r\npage=1\r\n%b\r\n' "$settings" \
    >"$station/wexa.ini"
  (cd "$station" && "$@" --once </dev/null | tr -d '\r' >log.txt)
}

verdict=0
for entry in "${cases[@]}"; do
  IFS='|' read -r case arguments settings <<<"$entry"
  mkdir -p "$work/$case"
  # shellcheck disable=SC2086 # the arguments are words
  build/opera-synth $arguments --out "$work/$case/spectrum.txt" >/dev/null
  run "$case" native "$PWD/build/wexa"
  run "$case" arm64 qemu-aarch64 "$PWD/build-arm64/wexa"
  WINEDEBUG=-all WINEPREFIX=$PWD/build-windows/wine run "$case" windows wine "$PWD/build-windows/wexa.exe" 2>/dev/null
  native="$work/$case/native/Jürgen wexa"
  [ -s "$native/detected.txt" ] || { echo "$case: the native build detected nothing"; verdict=1; }
  for build in arm64 windows; do
    for file in log.txt detected.txt outx.txt detections.html; do
      if cmp -s "$native/$file" "$work/$case/$build/Jürgen wexa/$file"; then
        echo "$case $build $file: same as native"
      else
        echo "$case $build $file: DIFFERS"
        verdict=1
      fi
    done
  done
done
exit $verdict
