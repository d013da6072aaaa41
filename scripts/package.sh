#!/usr/bin/env bash
# Writes the Debian package build/zodikon_VERSION_ARCH.deb with CPack.
#
#   ./scripts/package.sh            from a release build in ./build-release,
#                                   configured and built when needed
#   ./scripts/package.sh BUILD_DIR  from a build that exists (the test command
#                                   packages ./build, which it has just built)
#
# The binaries are stripped as they go into the package.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DZODIKON_BENCHMARKS=OFF >/dev/null
fi
ninja -C "$dir"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$dir/CPackConfig.cmake" -B "$out" >/dev/null
mkdir -p build
deb=$(basename "$out"/*.deb)
mv "$out/$deb" "build/$deb"
echo "build/$deb"
