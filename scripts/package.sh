#!/usr/bin/env bash
# Makes the Debian packages kestrix and kestrix-service from one build folder:
#     bash scripts/package.sh [BUILD]
# BUILD is build/ (the dev build) unless given. A folder that is already configured is reused as
# it is, so packaging after `cmake --build --preset dev` only installs and packs; a new folder is
# configured as a release build without tests. The packages land in BUILD/packages/
# (kestrix_VERSION_ARCH.deb, kestrix-service_VERSION_ARCH.deb); scripts/ci/package-test.sh
# installs and tries them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case "$build" in /*) ;; *) build=$PWD/$build ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_TESTS=OFF
fi
cmake --build "$build" -j "$(nproc)"

rm -f "$build"/packages/*.deb
(cd "$build" && cpack -G DEB)

shopt -s nullglob
debs=("$build"/packages/*.deb)
if [ "${#debs[@]}" -ne 2 ]; then
  echo "package.sh: expected two packages in $build/packages, found ${#debs[@]}" >&2
  exit 1
fi
for deb in "${debs[@]}"; do
  printf '%s\n' "$deb"
done
