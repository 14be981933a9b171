#!/usr/bin/env bash
# check-packages.sh: every package that a list of packagesFor names exists in this Debian's
# package lists, so that the set-up can install it. Reads only the lists apt already holds (no
# network); says which names are missing and which lists name them, and fails then.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
command -v apt-cache >/dev/null || { echo "packages: no apt-cache here: the set-up needs a Debian" >&2; exit 1; }
mapfile -t packages < <(packagesFor "${!packageLists[@]}" | tr ' ' '\n' | sort -u)
status=0
for p in "${packages[@]}"; do
    apt-cache show "$p" >/dev/null 2>&1 && continue
    status=1
    lists=()
    for name in $(printf '%s\n' "${!packageLists[@]}" | sort); do
        [[ " ${packageLists[$name]} " == *" $p "* ]] && lists+=("$name")
    done
    echo "packages: $p (needed by ${lists[*]}) is in none of this Debian's package lists" >&2
done
if [ $status = 0 ]; then
    echo "packages: every name of the set-up is in this Debian's package lists"
else
    echo "packages: (lists that were never fetched are fetched by apt-get update, as root)" >&2
fi
exit $status
