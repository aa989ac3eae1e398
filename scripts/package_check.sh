#!/usr/bin/env bash
# Builds the packages and tries them as a user would: installs the amd64 .deb
# (dpkg -i), runs `wexa --version` and `man -w wexa`, removes it again; runs the
# arm64 .deb's wexa under qemu; unpacks the Windows zip and runs its wexa.exe
# --once under Wine, with the shipped wexa.ini, on a synthetic spectrum, and
# checks that it writes what the native build writes.
#
#   bash scripts/package_check.sh     (needs root or sudo for dpkg)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh man-db g++-aarch64-linux-gnu g++-mingw-w64-x86-64 googletest qemu-user wine wine64 \
  libfftw3-dev:arm64
jobs=${JOBS:-$(nproc)}
version=$(sed -n 's/^project(wexa VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)

for preset in release arm64 windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target package >/dev/null
done
deb=build/wexa_${version}_amd64.deb arm_deb=build-arm64/wexa_${version}_arm64.deb
zip=build-windows/wexa-${version}-win64.zip

work=$(mktemp -d "${TMPDIR:-/tmp}/wexa-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

# The Debian package, installed and removed.
# shellcheck source=SCRIPTDIR/package_lock.sh
source scripts/package_lock.sh
with_package_lock "${run_as_root[@]}" dpkg -i "$deb" >/dev/null
installed_version=$(wexa --version)
man_page=$(man -w wexa)
with_package_lock "${run_as_root[@]}" dpkg -r wexa >/dev/null
[[ "$installed_version" == "wexa "*"(release $version)" ]] || fail "wexa --version said: $installed_version"
[[ "$man_page" == /usr/share/man/man1/wexa.1* ]] || fail "man -w wexa said: $man_page"
! command -v wexa >/dev/null || fail "wexa is still there after dpkg -r"
echo "$deb: installs, $installed_version, manual page $man_page, removes"

dpkg-deb -x "$arm_deb" "$work/arm64"
arm_version=$(qemu-aarch64 "$work/arm64/usr/bin/wexa" --version)
[[ "$arm_version" == "wexa "*"(release $version)" ]] || fail "arm64 wexa --version said: $arm_version"
for tool in opera-encode opera-synth; do
  qemu-aarch64 "$work/arm64/usr/bin/$tool" --help >/dev/null || fail "arm64 $tool does not start"
done
echo "$arm_deb: $arm_version, opera-encode and opera-synth start"

# The Windows zip: unpacked, its wexa.ini pointed at a spectra folder.
cmake -E chdir "$work" cmake -E tar xf "$PWD/$zip"
windows=$work/wexa-${version}-win64
native=$work/native
grep -q $'^sourcepath=c:\\\\spectrum\\\\\r$' "$windows/wexa.ini" || fail "$zip: wexa.ini lacks sourcepath=c:\\spectrum\\"
# Every key of the README's settings table has its line in the shipped wexa.ini.
# shellcheck disable=SC2016 # backquotes of the README, not expansions
for key in $(sed -n '/^## Settings/,/^## /s/^| \(`[a-z0-9]*`\(, `[a-z0-9]*`\)*\) |.*/\1/p' README.md | tr -d '`,'); do
  grep -qiE "^;?$key=" "$windows/wexa.ini" || fail "$zip: wexa.ini has no line for $key"
done
for text in wexa.ini callsloc.txt README.txt; do
  ! grep -q $'[^\r]$' "$windows/$text" || fail "$zip: $text has lines without CR LF"
done
[ "$(WINEDEBUG=-all WINEPREFIX=$PWD/build-windows/wine wine "$windows/opera-encode.exe" Q1XYZ 2>/dev/null | tr -d '\r')" = \
  "$(build/opera-encode Q1XYZ)" ] || fail "$zip: opera-encode.exe encodes otherwise"
build/opera-synth --bins 262144 --seed 41 --beacon Q1XYZ,137550.2,-38,60 \
  --out "$work/spectrum.txt" >/dev/null
for station in "$windows" "$native"; do
  mkdir -p "$station/spectra"
  cp "$work/spectrum.txt" "$station/spectra/0zip.txt"
done
sed -i 's/^sourcepath=.*/sourcepath=spectra\\\r/; s/^sleeptime=.*/sleeptime=0\r/' "$windows/wexa.ini"
cp "$windows/wexa.ini" "$windows/callsloc.txt" "$native/"
sed -i 's/^sourcepath=.*/sourcepath=spectra\/\r/' "$native/wexa.ini"
(cd "$native" && "$OLDPWD/build/wexa" --once </dev/null | tr -d '\r' >log.txt)
(cd "$windows" && WINEDEBUG=-all WINEPREFIX=$OLDPWD/build-windows/wine wine wexa.exe --once \
  </dev/null 2>/dev/null | tr -d '\r' >log.txt)
grep -q Q1XYZ "$native/detected.txt" || fail "the native build found nothing in the zip's case"
for file in log.txt detected.txt; do
  cmp -s "$native/$file" "$windows/$file" || fail "$zip: its wexa.exe wrote another $file"
done
echo "$zip: wexa.exe --once with its wexa.ini finds what the native build finds"
