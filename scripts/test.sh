#!/usr/bin/env bash
# Builds and runs every test: the format check, the developer build, the sanitizer
# build, the API reference (warnings are errors), then the fuzz targets'
# deterministic replay of their corpus (scripts/fuzz.sh replay).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${CHECK_PACKAGES[@]}" "${FONT_PACKAGES[@]}" \
    "${DISPLAY_TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
# The tests on real shapes fetch their data set with npm, which comes with Node.js.
command -v npm >/dev/null ||
    echo "npm not found: the country data tests will fail (install Node.js, which brings npm)" >&2

./scripts/check-format.sh

for preset in dev asan; do
    echo "=== $preset build ==="
    cmake --workflow --preset "$preset"
done
echo "=== API reference (warnings are errors) ==="
cmake --build build/dev --target docs
echo "=== fuzz replay ==="
./scripts/fuzz.sh replay
echo "All tests passed in the dev and asan builds, the API reference and the fuzz replay."
