#!/usr/bin/env bash
# Builds wexa, generates the demo spectrum once, and runs wexa on it in demo/.
# Press q to end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target wexa opera-synth

mkdir -p demo/spectra
cp examples/wexa.ini examples/callsloc.txt demo/
spectrum=demo/spectra/0demo.txt
if [ ! -f "$spectrum" ]; then
  echo "generating the demo spectrum (once) ..."
  build/opera-synth $(cat examples/demo-spectrum.args) --out "$spectrum.part" \
    --truth demo/truth.txt
  mv "$spectrum.part" "$spectrum"
fi
cd demo && exec ../build/wexa
