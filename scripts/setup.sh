#!/usr/bin/env bash
# Installs the Debian packages Quoril needs to build and test, when missing.
# As root it installs them with apt-get; otherwise it names the packages to install.
set -euo pipefail

packages=(g++ cmake make pkg-config libgtest-dev libsuitesparse-dev zlib1g-dev)
if [ "${QUORIL_WITH_R:-0}" = 1 ]; then packages+=(r-base-core); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}"; }
else
  echo "setup: missing Debian packages: ${missing[*]}" >&2
  echo "setup: install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
