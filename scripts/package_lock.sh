# shellcheck shell=bash
# Sourced by the scripts that install packages. Another installer (an
# unattended upgrade, a second set-up) may hold the package manager's locks
# for a while: `with_package_lock COMMAND...` runs COMMAND and, while it fails
# on a held lock, tries again every 5 s, for up to 30 minutes.
with_package_lock() {
  local waited=0 output
  while ! output=$("$@" 2>&1); do
    if ! grep -qiE "could not get lock|lock.*(held|locked) by|unable to acquire" <<<"$output" ||
        [ $waited -ge 1800 ]; then
      printf '%s\n' "$output" >&2
      return 1
    fi
    [ $waited -eq 0 ] && echo "waiting for another package installer to finish ..."
    sleep 5
    waited=$((waited + 5))
  done
  [ -z "$output" ] || printf '%s\n' "$output"
}
