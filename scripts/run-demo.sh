#!/usr/bin/env bash
# Builds the release program and runs it. With a display (DISPLAY set) it opens
# the window; with none it renders the five demonstrations to PNG files in
# kestrelle-frames/ (in the current folder) and prints their paths. Arguments
# are passed on to the program (see: ./scripts/run-demo.sh --help).
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${FONT_PACKAGES[@]}"

cmake --workflow --preset release
program="$(pwd)/build/release/demo/app/kestrelle"
cd "$here"
exec "$program" "$@"
