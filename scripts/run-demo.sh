#!/usr/bin/env bash
# Builds the release program and runs it. With a display (DISPLAY set) it opens
# the window; with none it renders the five demonstrations to PNG files in
# kestrelle-frames/ (in the current folder) and prints their paths. Arguments
# are passed on to the program (see: ./scripts/run-demo.sh --help).
# The set-up and build log goes to build/run-demo.log and is shown only when
# the build fails, so that everything printed after a good build is the program's.
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

mkdir -p build
log="$(pwd)/build/run-demo.log"
if ! (ensure_packages "${BUILD_PACKAGES[@]}" "${FONT_PACKAGES[@]}" &&
    cmake --workflow --preset release) >"$log" 2>&1; then
    cat "$log" >&2
    echo "run-demo.sh: the build failed (log: $log)" >&2
    exit 1
fi
program="$(pwd)/build/release/demo/app/kestrelle"
cd "$here"
exec "$program" "$@"
