# setup.sh: sourced by run-tests and run-example. Installs what the builds need when it can, and
# otherwise says exactly what to install; then gives the helpers both scripts use.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages=(cmake ninja-build g++ clang libclang-rt-14-dev g++-mingw-w64-x86-64 wine wine64 googletest
          nlohmann-json3-dev valgrind libbenchmark-dev clang-format clang-tidy zip unzip)

missingPackages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]}"
}

ensurePackages() {
    local missing
    missing=$(missingPackages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing: $missing"
        apt-get update -qq >/dev/null 2>&1
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null 2>&1 || true
        missing=$(missingPackages)
    fi
    if [ -n "$missing" ]; then
        echo "missing packages; install them with: sudo apt-get install $missing" >&2
        return 1
    fi
}

# Configures a preset once and builds it; later runs only rebuild what changed.
buildPreset() {
    local preset=$1
    if [ ! -f "$repo/build/$preset/build.ninja" ]; then
        cmake --preset "$preset" -S "$repo" >"$repo/build/configure-$preset.log" 2>&1 ||
            { cat "$repo/build/configure-$preset.log"; return 1; }
    fi
    cmake --build "$repo/build/$preset" -- -k 0 >"$repo/build/build-$preset.log" 2>&1 ||
        { grep -E 'error|Error|FAILED' "$repo/build/build-$preset.log" | head -40; return 1; }
}

# Wine: a prefix of the project's own, its server started once, detached from every pipe, and
# booted before any test, so that no test waits for a server that holds its output open.
export WINEPREFIX=$repo/build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
startWine() {
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
}
stopWine() { wineserver -k </dev/null >/dev/null 2>&1 || true; }
