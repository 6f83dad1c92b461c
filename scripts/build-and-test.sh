#!/usr/bin/env bash
# Installs the dependencies, builds everything in build/ and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# CI (CI=true) treats a compiler warning as an error; a build here only shows it.
werror=OFF
if [[ "${CI:-}" == true ]]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_ASSERTIONS=ON -DBW_WERROR="$werror"
cmake --build build
ctest --test-dir build --output-on-failure
