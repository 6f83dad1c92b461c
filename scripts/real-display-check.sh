#!/usr/bin/env bash
# What only a real display shows, checked the way a user meets it: the program runs under a
# virtual X server with a window manager (openbox) and is driven by keys sent through the X
# server (xdotool). Usage: real-display-check.sh PROGRAM. Exit 77 (skipped) when xvfb-run,
# openbox or xdotool is missing.
set -euo pipefail
program="$(realpath "$1")"
data="$(realpath "$(dirname "$0")/../data")"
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
# The program folder is the executable's own: a copy with the sample project beside it,
# remembered as the last project opened.
cp "$program" "$home/brindlewocket"
mkdir -p "$home/template/UserLayout"
cp -r "$data/sample/project" "$home/project"
printf '[RecentProjects]\r\nFile1=project/Brindlewocket.bwk\r\n' >"$home/brindlewocket.ini"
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
  sleep 0.5
  xdotool key Escape # the save dialog
  for _ in $(seq 50); do [ "$(visible_windows)" -le "$before" ] && break; sleep 0.1; done
  xdotool key Escape # the output dialog
  gone '^ReadMe出力$' || fail "the output dialog did not close"
fi

# 3. Dragging in a write-order list reaches the rows scrolled out of view: held near the
#    list's bottom edge, the list scrolls to its end. The sample project is opened from
#    "最近使ったプロジェクト", its first section dragged to the last row, and the project saved.
timeout 10 xdotool windowactivate --sync "$main" || true
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key Down Down Right
sleep 0.3
xdotool key Return
if timeout 10 xdotool search --sync --onlyvisible --name '^Brindlewocket - \[Brindlewocket\]$' >/dev/null; then
  xdotool key --clearmodifiers ctrl+l
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The first row of "書き込む順番", then a point just above the list's bottom edge.
  xdotool mousemove $((X + 446)) $((Y + 56))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mousemove $((X + 446)) $((Y + 80))
  sleep 0.2
  xdotool mousemove $((X + 446)) $((Y + 155))
  sleep 2
  xdotool mousemove $((X + 446)) $((Y + 153))
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
  xdotool key --clearmodifiers ctrl+s
  sleep 0.5
  xdotool key Return # "保存しました"
  sleep 0.5
  order=$(iconv -f CP932 -t UTF-8 "$home/project/Brindlewocket/Brindlewocket.ini" | tr -d '\r' |
    sed -n '/^\[LongWord\]/,/^\[/p' | grep '^WriteOrder14=' || true)
  [ "$order" = "WriteOrder14=はじめに" ] ||
    fail "the dragged section did not reach the last row (${order:-no WriteOrder14})"
else
  fail "the recent project did not open"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all real-display checks passed"
