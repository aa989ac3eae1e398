#!/usr/bin/env bash
# Writes a detections page with wexa --once and page=1, renders it in headless
# Chromium and checks that the picture shows the page's pictures.
#   bash scripts/page_screenshot.sh [OUT.png]          two synthetic beacons (CI)
#   bash scripts/page_screenshot.sh --demo [OUT.png]   the demo spectrum
# Environment: PAGE_WINDOW (default 1280,2000) is the browser window in pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
out=$(realpath -m "${1:-build/page.png}")
window=${PAGE_WINDOW:-1280,2000}

bash scripts/setup.sh chromium fonts-liberation  # fonts: the check looks for text
cmake --preset release >/dev/null
cmake --build --preset release -j 8 --target wexa opera-synth >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/spectra"
if [ "$demo" = 1 ]; then
  cp examples/wexa.ini examples/callsloc.txt "$work/"
  printf 'sleeptime=0\npage=1\n' >> "$work/wexa.ini"
  # shellcheck disable=SC2046  # the file holds one argument per word
  build/opera-synth $(cat examples/demo-spectrum.args) --out "$work/spectra/0demo.txt"
else
  printf 'sourcepath=spectra/\npattern=*.txt\nsleeptime=0\nmyqth=JO22DC\npage=1\n' > "$work/wexa.ini"
  printf 'Q1XYZ AB12CD\r\nQ2ABC JO33AA\r\nQ3DEF IO91WM\r\n' > "$work/callsloc.txt"
  build/opera-synth --bins 262144 --seed 13 --beacon Q1XYZ,137530.3,-37,40 \
    --beacon Q2ABC,137571.7,-37,90 --out "$work/spectra/0spectrum.txt"
fi
(cd "$work" && "$root/build/wexa" --once < /dev/null > log.txt)

browser=$(command -v chromium || command -v chromium-browser)
mkdir -p "$(dirname "$out")"
# --no-sandbox: CI runs as root, where Chromium's sandbox does not start; the
# page is a local file without scripts.
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage \
  --hide-scrollbars --user-data-dir="$work/profile" --window-size="$window" \
  --screenshot="$out" "file://$work/detections.html" > "$work/browser.log" 2>&1 ||
  { cat "$work/browser.log"; exit 1; }
python3 scripts/page_pixels.py "$out"
