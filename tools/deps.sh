#!/bin/bash
# Installs what building and testing Quibbet needs, from Debian's packages, when missing.
set -euo pipefail

packages=(
    cmake make g++ clang libclang-rt-14-dev pkg-config
    libgtest-dev googletest libbenchmark-dev libstb-dev zlib1g-dev unzip
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
    wine wine64 xvfb xauth x11-utils libx11-dev locales fonts-ipafont-gothic imagemagick librsvg2-bin
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # wine32 is never wanted: this machine cannot run 32-bit Linux programs.
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$'; then
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
