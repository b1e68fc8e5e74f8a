#!/usr/bin/env bash
# Sets up a Debian machine for Corvane, builds it and either starts the demo or runs
# every test headless.
#
#   scripts/setup.sh run     install what is missing, build, start the demo
#   scripts/setup.sh test    install what is missing, build, run the whole test suite
#
# PRESET chooses the CMake preset (release by default; debug and asan exist too).
set -euo pipefail

mode=${1:-}
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

cd "$(dirname "$0")/.."
preset=${PRESET:-release}

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-webengine-dev libqt6webenginecore6-bin
  libsqlite3-dev poppler-utils
  fonts-wine fonts-dejavu-core tango-icon-theme
  xvfb xauth libx11-dev libxtst-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"

if [ "$mode" = run ]; then
  demo="build/$preset/bin/corvane-demo"
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display is available, so the demo cannot open its window." >&2
    echo "Start it under a virtual display instead:  xvfb-run -a -s '-screen 0 1280x1024x24' $demo" >&2
    exit 1
  fi
  exec "$demo"
fi

scripts/check-format.sh
QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -j "$(nproc)"
