#!/usr/bin/env bash
# Installs the dependencies, builds the program alone (release, in build-release/, so that the
# test build in build/ stays as it is), installs it into portable/ (projects live there, so a
# rebuild never empties it) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBW_BUILD_TESTS=OFF
cmake --build build-release
cmake --install build-release --prefix portable >/dev/null
exec portable/brindlewocket "$@"
