#!/usr/bin/env bash
# Makes the Debian package: installs what building and packing need, makes a release build in
# build-package/ (the program alone, hardened as Debian builds are) and packs it with CPack.
# The package's path is the last line printed. Run as root on Debian, from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBW_BUILD_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
      -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >&2
cmake --build build-package >&2
(cd build-package && cpack -G DEB >&2)
ls "$PWD"/build-package/brindlewocket_*.deb | tail -n 1
