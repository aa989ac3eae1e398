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
for preset in release asan tsan windows arm64; do
  cmake --preset "$preset" -DWEXA_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # Under Wine a test program started among many may, rarely, fail before it runs
  # while the Wine server starts: such a test gets one more try there.
  retry=()
  [ "$preset" != windows ] || retry=(--repeat until-pass:2)
  ctest --preset "$preset" -j "$jobs" "${retry[@]}"
done
