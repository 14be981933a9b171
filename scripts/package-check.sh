#!/usr/bin/env bash
# package-check.sh: builds the Windows zip and checks what a trader unpacks: the files are there
# and the DLL in it loads and runs the example under Wine. Needs the windows build and Wine up.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
ensurePackages $(packagesFor package-check) || exit 1
cd "$repo/build/windows" || exit 1
rm -f ExportTavimor-*.zip
cpack -G ZIP >cpack.log 2>&1 || { cat cpack.log; exit 1; }
zip=$(ls ExportTavimor-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "package: no zip made"; exit 1; }
listing=$(unzip -Z1 "$zip")
for f in ExportTavimor.dll tavimor-host.exe examples/example.json INSTALL.txt; do
    grep -qx "$f" <<<"$listing" || { echo "package: $zip lacks $f"; exit 1; }
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked"
cd "$unpacked" || exit 1
if ! wine tavimor-host.exe --dir out examples/example.json >run.log 2>&1; then
    echo "package: the packaged host did not run the example with the packaged DLL"
    cat run.log
    exit 1
fi
echo "package: $zip holds the DLL, the host, the example and INSTALL.txt; the DLL loads"
