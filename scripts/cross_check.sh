#!/usr/bin/env bash
# Builds wexa for 64-bit ARM and for Windows, runs both (under qemu and Wine)
# on the demo spectrum next to the native build, and checks that the console
# log, detected.txt, outx.txt and detections.html are byte for byte the same on
# all three.
#
#   bash scripts/cross_check.sh     (installs the cross compilers, qemu and Wine when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh g++-aarch64-linux-gnu g++-mingw-w64-x86-64 qemu-user wine64

for preset in release arm64 windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" --target wexa $([ "$preset" = release ] && echo opera-synth)
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wexa-cross.XXXXXX")
trap 'rm -rf "$work"' EXIT
build/opera-synth $(cat examples/demo-spectrum.args) --out "$work/spectrum.txt" >/dev/null

# Runs one build in a fresh station and keeps what it wrote.
run() {
  local name=$1
  shift
  local station=$work/$name
  mkdir -p "$station/spectra"
  cp examples/callsloc.txt "$station/"
  cp "$work/spectrum.txt" "$station/spectra/0demo.txt"
  printf 'sourcepath=spectra/\r\nsleeptime=0\r\nsettletime=0\r\nmyqth=JO22DC\r\nverbose=3\r\noutxpeak=2\r\npage=1\r\n' \
    >"$station/wexa.ini"
  (cd "$station" && "$@" --once </dev/null | tr -d '\r' >log.txt)
}

run native "$PWD/build/wexa"
run arm64 qemu-aarch64 "$PWD/build-arm64/wexa"
WINEDEBUG=-all WINEPREFIX=$work/wine run windows wine "$PWD/build-windows/wexa.exe" 2>/dev/null

verdict=0
for name in arm64 windows; do
  for file in log.txt detected.txt outx.txt detections.html; do
    if cmp -s "$work/native/$file" "$work/$name/$file"; then
      echo "$name $file: same as native"
    else
      echo "$name $file: DIFFERS"
      verdict=1
    fi
  done
done
exit $verdict
