#!/usr/bin/env bash
# Installs the Debian packages the build and its checks need, when they are missing.
# --tidy adds clang-tidy for scripts/tidy.sh.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libfontconfig-dev clang-format
          libsqlite3-dev libpng-dev scdoc man-db bsdextrautils appstream dbus-daemon)
# scdoc builds the manual pages, man-db and bsdextrautils (col) check them, appstream validates
# the software-centre metadata, dbus-daemon runs the private bus of the notification tests.
# (scripts/screenshots.sh, run by hand, also wants xvfb, openbox, scrot and xdotool.)
case "${1:-}" in
    "") ;;
    --tidy) packages+=(clang-tidy) ;;
    *) echo "usage: $0 [--tidy]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
