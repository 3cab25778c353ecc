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
  # What GTK needs at run time but only recommends, so that an install without
  # recommendations leaves it out: the SVG image loader (the theme's radio bullets, check
  # marks and arrows are SVG files; without it GTK warns and draws the controls bare), the
  # tool that builds the icon themes' caches, and the accessibility bus.
  librsvg2-common libgtk-3-bin at-spi2-core
  # Needed at run time whatever GTK pulls in: the MIME database (file types, which program
  # opens a file) and the icon themes the dialogs draw their icons from.
  shared-mime-info adwaita-icon-theme hicolor-icon-theme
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
