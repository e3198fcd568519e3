#!/usr/bin/env bash
# Installs every build and test dependency of the project on Debian 12.
# Idempotent: quiet and quick when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev odbcinst
  libsqliteodbc tdsodbc odbc-postgresql
  postgresql
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  libinih-dev
  clang
  help2man lintian
  xvfb xauth
  openbox xdotool x11-utils xclip imagemagick python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
