#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ca-certificates lld
  clang libclang-rt-14-dev clang-format
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-nanum xvfb
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libstb-dev libpng-dev zlib1g-dev libjsoncpp-dev libcurl4-openssl-dev
  libcairo2-dev libpango1.0-dev libmp3lame-dev
  libcpp-httplib-dev libssl-dev libsqlite3-dev libmicrohttpd-dev libpq-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libasound2-dev
)
# The web build and its check in headless Chromium: wanted, but a machine without them still
# builds and tests everything else (scripts/web-check.sh says it skipped).
optional=(emscripten chromium python3)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

optional_missing=()
for p in "${optional[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    optional_missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#optional_missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
elif [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: ${optional_missing[*]} not installed and no root or sudo; no web build" >&2
  exit 0
else
  echo "bootstrap: missing packages (${missing[*]}) and no root or sudo to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#optional_missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${optional_missing[*]} (the web build)"
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${optional_missing[@]}" ||
    echo "bootstrap: could not install ${optional_missing[*]}; the web build is left out" >&2
fi
