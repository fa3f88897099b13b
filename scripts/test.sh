#!/usr/bin/env bash
# Builds and runs every test: the developer build, then the sanitizer build, then
# the fuzz targets' deterministic replay of their corpus (scripts/fuzz.sh replay).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${FONT_PACKAGES[@]}" "${DISPLAY_TEST_PACKAGES[@]}" \
    "${FUZZ_PACKAGES[@]}"

for preset in dev asan; do
    echo "=== $preset build ==="
    cmake --workflow --preset "$preset"
done
echo "=== fuzz replay ==="
./scripts/fuzz.sh replay
echo "All tests passed in the dev and asan builds and the fuzz replay."
