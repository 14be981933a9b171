#!/usr/bin/env bash
# valgrind-suites.sh: every native gtest binary once under valgrind's memcheck, several at once,
# and the example scenario through tavimor-host and the plug-in. Fails on any memory error and on
# any definite or indirect leak; each run's report lands in build/valgrind/. Needs the native
# build (BUILD overrides the build tree).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
ensurePackages $(packagesFor valgrind-suites) || exit 1
build=${BUILD:-$repo/build/native}
logs=$repo/build/valgrind
rm -rf "$logs"
mkdir -p "$logs"
# Test programs that replace operator new, to count it and make it throw, keep their own: by
# default valgrind puts its own in its place (their blocks come from malloc, which it watches).
memcheck=(valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect
          --errors-for-leak-kinds=definite,indirect --soname-synonyms=somalloc=nouserintercepts)

# Runs one command under memcheck in a directory; the report goes to logs/NAME.log.
check() {
    local name=$1 dir=$2
    shift 2
    if (cd "$dir" && "${memcheck[@]}" "$@") >"$logs/$name.log" 2>&1; then
        echo "passed $name"
    else
        echo "FAILED $name"
    fi
}

# The gtest binaries (named *_test), each once with all its cases, in the working directory
# ctest gives their cases: the name, the directory and the program.
mapfile -t suites < <(ctest --test-dir "$build" --show-only=json-v1 | jq -r --arg bin "$build/bin/" '
    [.tests[] | select(.command[0]? // "" | startswith($bin) and endswith("_test"))] | unique_by(.command[0])[] |
    [(.command[0] | ltrimstr($bin)), (.properties[] | select(.name == "WORKING_DIRECTORY") | .value), .command[0]]
    | @tsv')
[ "${#suites[@]}" -gt 0 ] || { echo "valgrind: no test binaries in $build" >&2; exit 1; }

example=$(mktemp -d)
trap 'rm -rf "$example"' EXIT
{
    for suite in "${suites[@]}"; do
        IFS=$'\t' read -r name dir program <<<"$suite"
        check "$name" "$dir" "$program" &
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n; done
    done
    check example "$example" "$build/bin/tavimor-host" --plugin "$build/bin/ExportTavimor.so" --dir out \
        "$repo/examples/example.json" &
    wait
} | sort >"$logs/summary.txt"

grep '^FAILED' "$logs/summary.txt" | while read -r _ name; do
    echo "valgrind: $name:"
    grep -v '^$' "$logs/$name.log" | head -n 30
done
echo "valgrind: $(grep -c '^passed' "$logs/summary.txt") of $(wc -l <"$logs/summary.txt") runs clean"
! grep -q '^FAILED' "$logs/summary.txt"
