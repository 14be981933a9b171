# setup.sh: sourced by every script that builds, runs or checks something. Gives the helpers they
# share: the Debian packages each one needs, installed when it can or else named; the build of a
# preset; and the project's Wine.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The packages that each preset (its build and test suites) and each script that checks
# something needs; packagesFor NAME... gives them all. Names only, no versions: each follows this
# Debian's defaults (libclang-rt-dev the default clang's runtime libraries), and
# scripts/check-packages.sh finds every one in its package lists.
declare -gA packageLists=(
    [native]="cmake ninja-build g++ nlohmann-json3-dev googletest libbenchmark-dev valgrind"
    [native-asan]="cmake ninja-build g++ nlohmann-json3-dev googletest"
    [windows]="cmake ninja-build g++-mingw-w64-x86-64 nlohmann-json3-dev googletest wine wine64"
    [fuzz]="cmake ninja-build clang libclang-rt-dev nlohmann-json3-dev"
    [example-native]="cmake ninja-build g++ nlohmann-json3-dev"
    [example-windows]="cmake ninja-build g++-mingw-w64-x86-64 nlohmann-json3-dev wine wine64"
    [valgrind-suites]="valgrind jq"
    [package-check]="unzip wine wine64"
    [style-check]="clang-format clang-tidy"
    [run-bench]="jq"
)
packagesFor() {
    local name
    for name in "$@"; do
        [ -n "${packageLists[$name]+set}" ] || { echo "setup: no package list for $name" >&2; return 1; }
        echo "${packageLists[$name]}"
    done
}

missingPackages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]}"
}

# ensurePackages PACKAGE...: installs the missing ones as root (apt-get, waiting for a dpkg lock
# that another install holds); otherwise, or when apt-get fails, shows apt's own messages, says
# what is missing and fails. The package lists are updated once per run.
aptListsUpdated=0
ensurePackages() {
    local missing log status=0
    missing=$(missingPackages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing: $missing"
        log=$(mktemp)
        {
            if [ $aptListsUpdated = 0 ]; then
                apt-get -qq -o DPkg::Lock::Timeout=600 update && aptListsUpdated=1
            fi
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 $missing
        } >"$log" 2>&1 || status=$?
        if [ $status != 0 ]; then
            echo "apt-get failed (status $status):" >&2
            tail -n 20 "$log" >&2
        fi
        rm -f "$log"
        missing=$(missingPackages "$@")
    fi
    if [ -n "$missing" ]; then
        echo "missing packages; install them with: sudo apt-get install $missing" >&2
        return 1
    fi
}

# Installs what the preset needs, configures it (every time: cheap when nothing changed, and a
# changed preset or cache variable takes effect in an old tree too) and builds it. Warnings fail
# our own sources' build; whatever still warns (CMake, the linker, a Debian's own sources) is
# shown too, so that no warning goes by unseen.
buildPreset() {
    local preset=$1
    local configureLog=$repo/build/configure-$preset.log buildLog=$repo/build/build-$preset.log
    ensurePackages $(packagesFor "$preset") || return 1
    mkdir -p "$repo/build"
    cmake --preset "$preset" -S "$repo" >"$configureLog" 2>&1 || { cat "$configureLog"; return 1; }
    grep -A 4 'CMake Warning' "$configureLog" | head -40
    if ! cmake --build "$repo/build/$preset" -- -k 0 >"$buildLog" 2>&1; then
        grep -E 'error:|Error|FAILED:|undefined reference|warning:' "$buildLog" | head -40
        return 1
    fi
    if grep -q 'warning:' "$buildLog"; then
        echo "build $preset: warnings (all in $buildLog):"
        grep -A 2 'warning:' "$buildLog" | head -40
    fi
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
# wineRestarts BUILD: the start-up failures that cmake/wine-run ran again in the build tree's last
# ctest run, one line each, after the name of the test.
wineRestarts() {
    awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 } /^wine-run: start-up failure/ { print test ": " $0 }' \
        "$1/Testing/Temporary/LastTest.log" 2>/dev/null
}

# The sanitizers of the native-asan suites: a leak is a fault, and every fault ends the program
# with its stack.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
