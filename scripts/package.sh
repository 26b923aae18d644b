#!/usr/bin/env bash
# Builds the Debian package (build/tessaline_<version>_<arch>.deb) and checks it: lintian on
# the package (no error, no warning), desktop-file-validate on its desktop entry and
# appstreamcli on its AppStream metadata. Reuses the build folder scripts/test.sh made.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TESS_BUILD_DIR:-$here/build}

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel --target tessaline tessaline-db tessaline-read package_files

cd "$build"
rm -f tessaline_*.deb
cpack -G DEB >/dev/null
deb=$(ls tessaline_*.deb)
echo "package: $build/$deb"

check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
desktop-file-validate "$check/usr/share/applications/tessaline.desktop"
appstreamcli validate --no-net "$check"/usr/share/metainfo/*.metainfo.xml
# Root may run lintian here (a throw-away CI machine); it warns about that on its own.
lintian --fail-on error,warning "$deb"
echo "lintian, desktop-file-validate and appstreamcli: no complaint"
