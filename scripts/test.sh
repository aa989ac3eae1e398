#!/usr/bin/env bash
# Builds wexa and runs the whole test suite, optimised, under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer (the conversion runs on threads).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for preset in release asan tsan; do
  cmake --preset "$preset" -DWEXA_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
