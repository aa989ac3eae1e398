#!/usr/bin/env bash
# Builds wexa and runs the whole test suite, optimised and under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for preset in release asan; do
  cmake --preset "$preset" -DWEXA_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
