#!/usr/bin/env bash
# Builds wexa and runs the whole test suite, optimised, under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer (the conversion runs on threads),
# then the Windows build under Wine and the 64-bit ARM build under qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh g++-mingw-w64-x86-64 g++-aarch64-linux-gnu googletest qemu-user wine wine64 \
  libfftw3-dev:arm64

jobs=${JOBS:-$(nproc)}  # JOBS=8 leaves cores to others on a shared machine
# release first: its opera-synth writes the spectra of the cross builds' tests.
# One Wine server for all the Windows test programs: many started at once could
# otherwise race its start, and one of them fails before it runs.
wine_prefix=$PWD/build-windows/wine
trap 'WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true' EXIT
for preset in release asan tsan windows arm64; do
  cmake --preset "$preset" -DWEXA_WERROR=ON >/dev/null
  [ "$preset" != windows ] || WINEPREFIX=$wine_prefix wineserver -p || true
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
