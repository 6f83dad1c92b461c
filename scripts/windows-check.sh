#!/usr/bin/env bash
# The core, brindlewocket-cli.exe and the core tests cross-built for 64-bit Windows with
# MinGW-w64 into build-windows/, and run under Wine (headless) through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
# MinGW-w64 and Wine are among the dependencies (scripts/install-deps.sh).
scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
werror=OFF
if [[ "${CI:-}" == true ]]; then werror=ON; fi
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_ASSERTIONS=ON -DBW_WERROR="$werror" \
      -DBW_BUILD_GUI=OFF -DBW_CLI_HUGE_PAGES=OFF "${launcher[@]}" >/dev/null
cmake --build build-windows --target bwcore_tests brindlewocket-cli
built=$SECONDS
# Wine: a prefix of its own, no display, no debug chatter; its first start makes the prefix.
export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all DISPLAY= WAYLAND_DISPLAY=
if [ ! -d "$WINEPREFIX" ]; then /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true; fi
status=0
ctest --test-dir build-windows --output-on-failure || status=$?
# Each test program is one ctest test; the GoogleTest count inside it:
grep -h -E '^\[  (PASSED|FAILED|SKIPPED) +\]|^\[==========\] [0-9]+ tests? from' build-windows/Testing/Temporary/LastTest.log || true
/usr/lib/wine/wineserver -k 2>/dev/null || true
echo "windows-check: built in $((built - start)) s, tested in $((SECONDS - built)) s"
exit $status
