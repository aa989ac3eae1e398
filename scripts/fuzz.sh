#!/usr/bin/env bash
# Fuzzes wexa's readers with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer: spectrum files through the whole per-file chain,
# raw store values, settings files with call lists, number formatting, and the
# quick float reader against std::from_chars.
#
#   bash scripts/fuzz.sh [SECONDS per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh clang
# libFuzzer and the sanitizer runtimes come with the runtime package of the
# installed clang (libclang-common-N-dev before Debian split them off).
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
runtime=libclang-rt-$clang_major-dev
apt-cache show "$runtime" >/dev/null 2>&1 || runtime=libclang-common-$clang_major-dev
bash scripts/setup.sh "$runtime"
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

corpus=build-fuzz/corpus
mkdir -p "$corpus"/{fuzz_fast_float,fuzz_format,fuzz_settings_and_calls,fuzz_spectrum_file,fuzz_store_values}
cp examples/wexa.ini "$corpus/fuzz_settings_and_calls/seed"
printf '20261222 120000 0 0\r\n1.5 -2.5\r\n3,4\r\n' >"$corpus/fuzz_spectrum_file/seed"

verdict=0
for target in fuzz_fast_float fuzz_format fuzz_settings_and_calls fuzz_spectrum_file fuzz_store_values; do
  if build-fuzz/$target -max_total_time="$seconds" -max_len=8192 -timeout=10 \
      -artifact_prefix="build-fuzz/$target-" "$corpus/$target" >"build-fuzz/$target.log" 2>&1; then
    echo "$target: $(grep -o 'Done [0-9]* runs' "build-fuzz/$target.log"), no fault"
  else
    echo "$target: FAULT, see build-fuzz/$target.log and build-fuzz/$target-*"
    verdict=1
  fi
done
exit $verdict
