# Sourced by the scripts: require COMMAND PACKAGE stops the script, naming the
# Debian package to install, when a command it needs is not there.
require() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$(basename "$0"): $1 is missing: install the Debian package $2 (bash scripts/deps installs it)" >&2
  exit 1
}
