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

# Another installer (an unattended upgrade, a second set-up) may hold the
# package locks for a while: wait for it rather than fail, up to 30 minutes.
wait_for_locks() {
  command -v fuser >/dev/null || return 0  # then apt's own lock timeout waits
  local waited=0
  while "${run_as_root[@]}" fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock \
      /var/lib/apt/lists/lock >/dev/null 2>&1; do
    [ $waited -eq 0 ] && echo "waiting for another package installer to finish ..."
    [ $waited -ge 1800 ] && { echo "the package installer still holds its lock" >&2; return 1; }
    sleep 5
    waited=$((waited + 5))
  done
}

echo "installing: ${missing[*]}"
apt_options=(-o DPkg::Lock::Timeout=1800)
wait_for_locks
"${run_as_root[@]}" apt-get "${apt_options[@]}" update -qq
wait_for_locks
DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get "${apt_options[@]}" install -y -qq \
  "${missing[@]}"
