# Sourced by the set-up scripts: installs the Debian packages that are missing.
# As root they are installed with apt-get; otherwise the one apt-get line needed
# is printed and the script stops.

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq </dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# What building the library, the demonstration and the tests needs (GEOS is the
# reference the region tests compare with).
BUILD_PACKAGES=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libgeos-dev
    libsimdjson-dev libcairo2-dev nlohmann-json3-dev
    libx11-dev libxft-dev libfontconfig-dev libegl-dev libgl-dev libpng-dev
    libgl1-mesa-dri libegl-mesa0)
# The checks of the test command: formatting and the API reference.
CHECK_PACKAGES=(clang-format doxygen)
# The benchmark peers, built only when found.
BENCH_PEER_PACKAGES=(libgeos-dev libboost-dev libpolyclipping-dev libglu1-mesa-dev libcgal-dev time)
# The font with Chinese glyphs that the window's captions need.
FONT_PACKAGES=(fonts-wqy-microhei)
# The fuzz targets: clang and its fuzzing runtime (only a recommended package of
# clang, so it is named here).
FUZZ_PACKAGES=(cmake make clang libclang-rt-14-dev)
# A virtual display and input events for the end-to-end tests.
DISPLAY_TEST_PACKAGES=(xvfb xdotool)

# Builds and test runs use every core of the machine.
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
