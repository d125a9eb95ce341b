#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Velunar.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libwxgtk3.2-dev libgtk-3-dev libexpat1-dev
  libcurl4-openssl-dev libsecret-1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils openbox fonts-dejavu-core
  dbus dbus-x11 gnome-keyring openssl python3
  clang libclang-rt-14-dev clang-format
  poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Another apt or dpkg run (an unattended upgrade, a second terminal) may hold the lock: wait for it.
  lock_wait=(-o DPkg::Lock::Timeout=900)
  apt-get "${lock_wait[@]}" update -qq
  apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
