#!/usr/bin/env bash
# Builds everything and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${FONT_PACKAGES[@]}"

cmake --workflow --preset release
./build/release/examples/quick_tour
