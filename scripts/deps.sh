#!/usr/bin/env bash
# Installs whatever the build, the tests and the program need and is missing.
# The one list of packages; test.sh and run.sh both call this.
set -euo pipefail

FOLVIO_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libtiff-dev libjpeg62-turbo-dev libicu-dev
  libwxgtk3.2-dev libglib2.0-dev libcups2-dev
  libx11-dev libcairo2-dev
  xvfb xauth openbox fonts-ipafont-gothic xdotool xclip wmctrl
  xdg-utils locales
  cups-daemon cups-client printer-driver-cups-pdf poppler-utils
)

missing=()
for p in "${FOLVIO_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests that prove numbers ignore a comma-decimal locale need one to switch to.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "Generating the locale de_DE.UTF-8"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
