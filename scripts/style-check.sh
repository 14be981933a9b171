#!/usr/bin/env bash
# style-check.sh: every source of the project against .clang-format, and the product's and the
# stand-in host's sources against .clang-tidy (with the native build's compile commands).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
ensurePackages $(packagesFor style-check) || exit 1
cd "$repo" || exit 1
status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" >build/clang-format.log 2>&1; then
    echo "style: these sources differ from .clang-format (clang-format -i FILE mends them):"
    grep -oE '^[^:]+\.(cpp|h)' build/clang-format.log | sort -u | sed 's/^/    /'
    status=1
fi
mapfile -t checked < <(git ls-files 'host/*.cpp' 'study/*.cpp' 'platform/*.cpp' 'standin/*.cpp')
if ! printf '%s\n' "${checked[@]}" |
        xargs -P "$(nproc)" -n 4 clang-tidy -p build/native --quiet >build/clang-tidy.log 2>&1; then
    echo "style: clang-tidy found faults:"
    grep -E 'error:|warning:' build/clang-tidy.log | sort -u | head -40
    status=1
fi
[ $status = 0 ] && echo "style: clang-format and clang-tidy clean"
exit $status
