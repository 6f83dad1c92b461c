#!/usr/bin/env bash
# The GUI benchmarks: start-up against a minimal Qt window program, opening a 14 MB project and
# the memory held once everything was shown, typing into a 5 MB section against a bare
# QPlainTextEdit, the preview refresh of 14 MB against a bare setPlainText, and the README.md
# view of the same 14 MB.
# Usage: bench/gui_bench.sh [BUILD_DIR] [--offscreen] [--runs N] [--only startup|open|typing|preview|markdown]
#   BUILD_DIR default: build-gui. Without --offscreen the programs run on a virtual X server
#   (xvfb-run), as on a desktop.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-gui"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
mode="" runs=15 only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --offscreen) mode=--offscreen ;;
    --runs) runs="$2"; shift ;;
    --only) only="$2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target preview_bench markdown_view_bench startup_window minimal_window startup_bench open_bench typing_bench \
  -j2 >/dev/null
run() { if [ "$mode" = "--offscreen" ]; then QT_QPA_PLATFORM=offscreen "$@"; else xvfb-run -a "$@"; fi; }
want() { [ -z "$only" ] || [ "$only" = "$1" ]; }
quiet() { grep -v -e 'XDG_RUNTIME_DIR' -e 'propagateSizeHints' -e '^message: ' || true; }

if want startup; then
  echo "== start-up ($runs interleaved runs)"
  run "$build/bench/startup_bench" "$build/bench/startup_window" "$build/bench/minimal_window" --runs "$runs" 2>/dev/null | quiet
fi

if want open; then
  echo "== opening the 14 MB project, and memory ($runs runs, each a fresh program)"
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  "$build/bench/open_bench" --make "$home"
  rows="$(for ((r = 0; r < runs; r++)); do run "$build/bench/open_bench" --open "$home" 2>/dev/null | quiet; done)"
  # Column k of the rows as "median (min-max)".
  spread() { cut -d' ' -f"$1" <<<"$rows" | sort -n | awk '{ a[NR] = $1 } END { printf "%.0f (%.0f-%.0f)", a[int((NR + 1) / 2)], a[1], a[NR] }'; }
  project="$(head -1 <<<"$rows" | cut -d' ' -f1)"
  peak="$(cut -d' ' -f7 <<<"$rows" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
  echo "project on disk:                          $project MB"
  echo "open (menu to drawn window):              $(spread 2) ms   target <= 1000"
  echo "resident, empty window:                   $(spread 3) MB"
  echo "peak resident after the open:             $(spread 4) MB"
  echo "resident after every section was shown:   $(spread 5) MB"
  echo "resident after the preview was shown:     $(spread 6) MB"
  echo "peak resident in all:                     $(spread 7) MB = $(awk -v p="$peak" -v s="$project" 'BEGIN { printf "%.1f", p / s }') x the project   target < 12"
fi

if want typing; then
  echo "== typing into a 5 MB section"
  run "$build/bench/typing_bench" --presses 300 2>/dev/null | quiet
fi

if want preview; then
  echo "== preview refresh"
  run "$build/bench/preview_bench" --runs 5 2>/dev/null | quiet
fi

if want markdown; then
  echo "== README.md view"
  run "$build/bench/markdown_view_bench" 2>/dev/null | quiet
fi
