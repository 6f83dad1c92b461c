#!/usr/bin/env bash
# What only a real display shows, checked the way a user meets it: the program runs under a
# virtual X server with a window manager (openbox) and is driven by keys sent through the X
# server (xdotool). Usage: real-display-check.sh PROGRAM. Exit 77 (skipped) when xvfb-run,
# openbox or xdotool is missing.
set -euo pipefail
program="$(realpath "$1")"
if [ -z "${BW_REAL_DISPLAY:-}" ]; then
  for tool in xvfb-run openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  export BW_REAL_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

home="$(mktemp -d)"
log="$home/stderr.log"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

openbox >/dev/null 2>&1 &
wm=$!
# The program folder is the executable's own: a copy with a sample project beside it.
cp "$program" "$home/brindlewocket"
mkdir -p "$home/project" "$home/template/UserLayout"
printf 'ProjectFile : Brindlewocket;\r\n\r\nFoo\\Foo.ini\r\n\r\n' >"$home/project/Foo.bwk"
env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$home/brindlewocket" 2>"$log" &
pid=$!

window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1; }
gone() { # waits until no visible window has the title
  for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" >/dev/null || return 0; sleep 0.1; done
  return 1
}
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

main=$(window '^Brindlewocket')
[ -n "$main" ] || { echo "FAIL: the main window did not appear"; cat "$log"; exit 1; }
timeout 10 xdotool windowactivate --sync "$main"

# 1. A menu opened with Alt+key and closed with Esc leaves the menu bar with the focus; the
#    Ctrl shortcuts must still work (they were registered twice and ran neither).
for menu in alt+f alt+v alt+o alt+h; do
  xdotool key --clearmodifiers "$menu"
  sleep 0.3
  xdotool key Escape
  sleep 0.3
  xdotool key --clearmodifiers ctrl+n
  if wizard=$(timeout 5 xdotool search --sync --onlyvisible --name '^新規プロジェクト$' | head -1); then
    xdotool key Escape
    gone '^新規プロジェクト$' || fail "the wizard did not close"
  else
    fail "Ctrl+N did nothing after $menu and Esc"
  fi
  timeout 10 xdotool windowactivate --sync "$main"
done
grep -q 'Ambiguous shortcut' "$log" && fail "Qt reported an ambiguous shortcut: $(grep -m1 Ambiguous "$log")"

# 2. In the output dialog, Alt+P moves the focus to "･･･" and opens nothing; Space then
#    opens the save dialog (it used to open at once, and Space typed a blank into its name).
xdotool key --clearmodifiers ctrl+r
output=$(timeout 5 xdotool search --sync --onlyvisible --name '^ReadMe出力$' | head -1) || fail "Ctrl+R opened no output dialog"
if [ -n "${output:-}" ]; then
  before=$(visible_windows)
  xdotool key --clearmodifiers alt+p
  sleep 0.5
  [ "$(visible_windows)" -eq "$before" ] || fail "Alt+P opened a window"
  xdotool key space
  for _ in $(seq 50); do [ "$(visible_windows)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(visible_windows)" -gt "$before" ] || fail "Space on the focused button opened no save dialog"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all real-display checks passed"
