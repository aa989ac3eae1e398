#!/usr/bin/env bash
# Installs what wexa needs to build and test, from Debian's packages, when missing.
# Further package names on the command line are installed too.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libfftw3-dev time python3 "$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)

# shellcheck source=SCRIPTDIR/package_lock.sh
source "$(dirname "$0")/package_lock.sh"
echo "installing: ${missing[*]}"
# A library for another architecture (libfftw3-dev:arm64) needs that architecture known first.
for package in "${missing[@]}"; do
  arch=${package##*:}
  if [ "$arch" != "$package" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    with_package_lock "${run_as_root[@]}" dpkg --add-architecture "$arch"
  fi
done
with_package_lock "${run_as_root[@]}" apt-get update -qq
with_package_lock "${run_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  "${missing[@]}"
