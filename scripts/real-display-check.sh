#!/usr/bin/env bash
# What only a real display shows, checked the way a user meets it: the program runs under a
# virtual X server with a window manager (openbox) and is driven by keys sent through the X
# server (xdotool). Usage: real-display-check.sh PROGRAM. Exit 77 (skipped) when xvfb-run,
# openbox or xdotool is missing; the icon step is skipped without xprop, the clipboard steps
# without xclip, the count of beeps without xkbevd, the accessibility step without dbus-launch,
# gdbus or the accessibility bus (at-spi2-core).
#
# Each step waits for the state it needs (a window shown, the focus moved, a window gone)
# instead of sleeping: a key goes to the window that has the focus when the X server takes it,
# so a key sent too early goes elsewhere, and on a loaded machine no fixed pause is enough.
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
  [ -n "${a11y_pid:-}" ] && kill "$a11y_pid" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -n "${pid2:-}" ] && kill "$pid2" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs a command every tenth of a second until it succeeds; fails after `limit` seconds.
limit=30
wait_until() {
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# True while a command keeps succeeding for a second: for what must not happen.
stays() {
  for _ in $(seq 10); do
    "$@" || return 1
    sleep 0.1
  done
}
# The visible windows that match; xdotool gives up when a window closes while it walks the
# window tree (a menu closing), and then the walk is repeated.
windows() {
  local out
  for _ in $(seq 10); do
    if out=$(xdotool search --onlyvisible "$@" 2>"$home/xdotool.err"); then
      echo "$out"
      return 0
    fi
    grep -q 'X Error' "$home/xdotool.err" || return 1
  done
  return 1
}
shown() { windows --name "$1" >/dev/null; }
hidden() { ! shown "$1"; }
window() { wait_until shown "$1" && windows --name "$1" | head -1; }
gone() { wait_until hidden "$1"; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
not_focused() { ! focused "$1"; }
# Menus and their submenus are windows of their own.
visible_windows() { { windows --pid "${menu_pid:-$pid}" || true; } | wc -l; }
more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }
at_most_windows() { [ "$(visible_windows)" -le "$1" ]; }
activated() { timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null && focused "$1"; }
activate() { wait_until activated "$1"; }
# Opens a menu with its key (and walks it with further keys); true once each level shows.
open_menu() {
  local before
  before=$(visible_windows)
  xdotool key --clearmodifiers "$1"
  wait_until more_windows_than "$before" || return 1
  shift
  for key in "$@"; do
    before=$(visible_windows)
    xdotool key "$key"
    [ "$key" != Right ] || wait_until more_windows_than "$before" || return 1
  done
}

openbox >/dev/null 2>&1 &
wm=$!
# A window shown before the window manager runs is never managed (nor activated): wait for
# the desktop the manager announces on the root window.
wait_until xdotool get_desktop >/dev/null 2>&1 || { echo "FAIL: openbox did not start"; exit 1; }
# The program folder is the executable's own: a copy with the sample project beside it,
# remembered as the last project opened.
cp "$program" "$home/brindlewocket"
mkdir -p "$home/template/UserLayout" "$home/template/introduction"
cp -r "$data/sample/project" "$home/project"
printf '[RecentProjects]\r\nFile1=project/Brindlewocket.bwk\r\n' >"$home/brindlewocket.ini"
env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$home/brindlewocket" 2>"$log" &
pid=$!

main=$(window '^Brindlewocket') || true
[ -n "$main" ] || { echo "FAIL: the main window did not appear"; cat "$log"; exit 1; }
activate "$main" || fail "the main window did not take the focus"

# 0. The window icon is given after the first paint (it is costly at start-up): it must still
#    reach the window manager.
has_icon() { xprop -id "$main" -len 8 _NET_WM_ICON 2>/dev/null | grep -q 'Icon ('; }
if ! command -v xprop >/dev/null; then
  echo "SKIP: xprop is not installed; the window icon is not checked"
else
  wait_until has_icon || fail "the main window has no icon"
fi

# 1. A menu opened with Alt+key and closed with Esc leaves the menu bar with the focus; the
#    Ctrl shortcuts must still work (they were registered twice and ran neither): Ctrl+N opens
#    the wizard, Ctrl+K the check window. The save entry is disabled while no project is open,
#    and its shortcut does nothing, after a menu as before it.
escape_from_menu() {
  local before
  before=$(visible_windows)
  open_menu "$1" || fail "$1 opened no menu"
  xdotool key Escape
  wait_until at_most_windows "$before" || fail "Esc did not close the menu of $1"
}
for menu in alt+f alt+v alt+o alt+h; do
  for shortcut in ctrl+n ctrl+k; do
    case $shortcut in
      ctrl+n) title='^新規プロジェクト$' ;;
      ctrl+k) title='^ReadMeのチェック$' ;;
    esac
    escape_from_menu "$menu"
    xdotool key --clearmodifiers "$shortcut"
    if shortcut_window=$(window "$title") && [ -n "$shortcut_window" ]; then
      wait_until focused "$shortcut_window" || fail "the window of $shortcut did not take the focus"
      xdotool key Escape
      gone "$title" || fail "the window of $shortcut did not close"
    else
      fail "$shortcut did nothing after $menu and Esc"
    fi
    activate "$main" || fail "the main window did not take the focus back"
  done
done
escape_from_menu alt+f
before=$(visible_windows)
xdotool key --clearmodifiers ctrl+s
# What must not happen can only be given time (as in step 2).
stays at_most_windows "$before" || fail "Ctrl+S with no project open showed a window"
grep -q 'Ambiguous shortcut' "$log" && fail "Qt reported an ambiguous shortcut: $(grep -m1 Ambiguous "$log")"

# 2. In the output dialog, Alt+P moves the focus to "･･･" and opens nothing; Space then
#    opens the save dialog (it used to open at once, and Space typed a blank into its name).
xdotool key --clearmodifiers ctrl+r
if output=$(window '^ReadMe出力$') && [ -n "$output" ] && wait_until focused "$output"; then
  before=$(visible_windows)
  xdotool key --clearmodifiers alt+p
  # What must not happen can only be given time: a second is long for a dialog to show on
  # an idle machine; under load this may miss the fault but never reports a false one.
  stays at_most_windows "$before" || fail "Alt+P opened a window"
  xdotool key space
  if wait_until more_windows_than "$before"; then
    wait_until not_focused "$output" || fail "the save dialog did not take the focus"
    xdotool key Escape # the save dialog
    wait_until at_most_windows "$before" || fail "Esc did not close the save dialog"
  else
    fail "Space on the focused button opened no save dialog"
  fi
  wait_until focused "$output" || fail "the output dialog did not take the focus back"
  xdotool key Escape
  gone '^ReadMe出力$' || fail "the output dialog did not close"
else
  fail "Ctrl+R opened no output dialog"
fi

# 2b. Keyboard reach. The check window is a window of its own (no WM_TRANSIENT_FOR): the main
#    window, activated, comes in front of it (it used to stay above the main window and hide
#    the fields it jumps to), and Enter on a finding shows its place in the main window. The
#    flat buttons answer their keys: Alt+I the version dialog on "基本項目", Alt+R the history
#    dialog on "開発履歴". Tab into the section list shows "はじめに" selected, in its blue.
on_top() { # true when window $1 is the top of the stacking order
  [ "$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //')" = "$(printf '0x%x' "$1")" ]
}
pixel() { import -window "$main" -crop "1x1+$1+$2" txt:- 2>/dev/null | grep -o 'srgb([0-9,]*)' | head -1; }
row_blue() { # the selected row's own blue, RGB(100, 139, 203), give or take the capture
  local r g b
  IFS=, read -r r g b < <(pixel 120 77 | tr -d 'srgb()')
  [ "${r:-0}" -ge 80 ] && [ "${r:-0}" -le 120 ] && [ "${g:-0}" -ge 125 ] && [ "${g:-0}" -le 155 ] && [ "${b:-0}" -ge 185 ]
}
key_opens() { # key $1 shows the window titled $2, which Esc closes
  local opened
  xdotool key --clearmodifiers "$1"
  if opened=$(window "$2") && [ -n "$opened" ] && wait_until focused "$opened"; then
    xdotool key Escape
    gone "$2" || fail "the window of $1 did not close"
  else
    fail "$1 did not open $2"
  fi
  activate "$main" || fail "the main window did not take the focus back"
}
activate "$main" || fail "the main window did not take the focus back"
xdotool key --clearmodifiers ctrl+k
if command -v xprop >/dev/null && check=$(window '^ReadMeのチェック$') && [ -n "$check" ]; then
  wait_until focused "$check" || fail "the check window did not take the focus"
  xprop -id "$check" WM_TRANSIENT_FOR | grep -q 'not found' ||
    fail "the check window is transient for another: $(xprop -id "$check" WM_TRANSIENT_FOR)"
  activate "$main" || fail "the main window did not take the focus with the check window open"
  wait_until on_top "$main" || fail "the active main window stays below the check window"
  activate "$check" || fail "the check window did not take the focus back"
  # The first finding (an empty item of a window without a project): the list has the focus
  # and the row selected, Enter shows it.
  xdotool key Return
  wait_until focused "$main" || fail "Enter on a finding did not show its place in the main window"
  activate "$check" && xdotool key Escape
  gone '^ReadMeのチェック$' || fail "Esc did not close the check window"
  activate "$main" || fail "the main window did not take the focus back"
else
  fail "Ctrl+K showed no check window (or xprop is missing)"
fi
xdotool key --clearmodifiers ctrl+b
key_opens alt+i '^必要性を感じない入力ﾌｫｰﾑ$'
# The sections walked below have template folders (a missing one is reported in a box).
for sub in install uninstall files operate development howuse copyright reproduce ESCclause history; do
  mkdir -p "$home/template/$sub"
done
xdotool key --clearmodifiers ctrl+l
eval "$(xdotool getwindowgeometry --shell "$main")"
# A click into the empty template list, then Shift+Tab into the section list before it.
xdotool mousemove $((X + 300)) $((Y + 100)) click 1
xdotool key --clearmodifiers shift+Tab
command -v import >/dev/null && { wait_until row_blue || fail "Tab into the section list left はじめに unselected ($(pixel 120 77))"; }
xdotool key Down Down Down Down Down Down Down Down Down Down
key_opens alt+r '^開発履歴入力フォーム$'

# 3. Dragging in a write-order list reaches the rows scrolled out of view: held near the
#    list's bottom edge, the list scrolls to its end. The sample project is opened from
#    "最近使ったプロジェクト", its first section dragged to the last row, and the project saved.
activate "$main" || fail "the main window did not take the focus back"
open_menu alt+f Down Down Right || fail "the recent projects menu did not open"
xdotool key Return
opened=false
if window '^Brindlewocket - \[Brindlewocket\]$' >/dev/null; then opened=true; fi
# The window's contents as an image: what tells that a list has stopped scrolling.
snapshot() { import -window "$main" -crop 140x110+440+40 rgb:- 2>/dev/null | md5sum; }
still() { # true when two snapshots half a second apart are the same
  local a
  a=$(snapshot)
  sleep 0.5
  [ "$a" = "$(snapshot)" ]
}
if $opened; then
  # Keys and pointer events reach the program in the order they are sent, so the page has
  # changed by the time the press arrives.
  xdotool key --clearmodifiers ctrl+l
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The first row of "書き込む順番", then a point just above the list's bottom edge.
  xdotool mousemove $((X + 446)) $((Y + 56)) mousedown 1
  xdotool mousemove $((X + 446)) $((Y + 80))
  xdotool mousemove $((X + 446)) $((Y + 155))
  # Held there the list scrolls on a timer: at least the two seconds it takes when idle,
  # then until it has stopped moving.
  sleep 2
  command -v import >/dev/null && { wait_until still || fail "the list did not stop scrolling"; }
  xdotool mousemove $((X + 446)) $((Y + 153))
  xdotool mouseup 1
  before=$(visible_windows)
  xdotool key --clearmodifiers ctrl+s
  if wait_until more_windows_than "$before" && wait_until not_focused "$main"; then
    xdotool key Return # "保存しました"
    wait_until at_most_windows "$before" || fail "the saved message did not close"
  else
    fail "Ctrl+S showed no message"
  fi
  order=$(iconv -f CP932 -t UTF-8 "$home/project/Brindlewocket/Brindlewocket.ini" | tr -d '\r' |
    sed -n '/^\[LongWord\]/,/^\[/p' | grep '^WriteOrder14=' || true)
  [ "$order" = "WriteOrder14=はじめに" ] ||
    fail "the dragged section did not reach the last row (${order:-no WriteOrder14})"
else
  fail "the recent project did not open"
fi

# 4. The preview's text reaches other programs: lines dragged over with the mouse become the
#    primary selection, and Ctrl+C puts them on the clipboard (offscreen, the clipboard is the
#    program's own). Ctrl+A and Ctrl+C copy the whole text, which tells what the lines are.
clipboard() { xclip -o -selection "$1" 2>/dev/null; }
filled() { [ -n "$(clipboard clipboard)" ]; }
changed() { [ "$(clipboard clipboard)" != "$1" ]; }
if ! command -v xclip >/dev/null; then
  echo "SKIP: xclip is not installed; the preview's clipboard is not checked"
elif $opened; then
  activate "$main" || fail "the main window did not take the focus back"
  xdotool key --clearmodifiers ctrl+p
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The preview shows the top of the ReadMe, its text from y 88 in 16-pixel lines. Pressed
  # left of the text on the second line and let go left of the fourth: lines 2 and 3.
  xdotool mousemove $((X + 8)) $((Y + 112)) mousedown 1
  xdotool mousemove $((X + 8)) $((Y + 128))
  xdotool mousemove $((X + 8)) $((Y + 144)) mouseup 1
  xdotool key --clearmodifiers ctrl+c
  if wait_until filled; then
    dragged=$(clipboard clipboard)
    xdotool key --clearmodifiers ctrl+a ctrl+c
    if wait_until changed "$dragged"; then
      expected=$(clipboard clipboard | sed -n 2,3p)
      [ "$dragged" = "$expected" ] || fail "Ctrl+C copied \"$dragged\", not lines 2-3 \"$expected\""
      [ "$(clipboard primary)" = "$expected" ] ||
        fail "the primary selection is \"$(clipboard primary)\", not lines 2-3 \"$expected\""
    else
      fail "Ctrl+A and Ctrl+C did not copy the whole text"
    fi
  else
    fail "Ctrl+C after dragging over the preview put nothing on the clipboard"
  fi
fi

# 5. Text holding a control character, pasted into a section editor from the X clipboard, is
#    refused whole: the program beeps (counted by xkbevd, which the X server tells of every
#    bell), shows its message in the status bar, and the text does not go in; plain text
#    pasted the same way does. The status bar is watched as pixels: only the message can
#    change it here.
bells="$home/bells"
: >"$bells"
if command -v xkbevd >/dev/null; then
  printf 'Bell() shell "echo bell >> %s"\n' "$bells" >"$home/xkbevd.cfg"
  xkbevd -cfg "$home/xkbevd.cfg" -bg 2>/dev/null || echo "SKIP: xkbevd did not start; beeps are not counted"
else
  echo "SKIP: xkbevd is not installed; beeps are not counted"
fi
bell_count() { wc -l <"$bells"; }
# xkbevd runs its command for a bell a little later: the count is read once it holds still.
bells_settled() {
  local n
  n=$(bell_count)
  sleep 0.5
  [ "$(bell_count)" -eq "$n" ]
}
rang() { [ "$(bell_count)" -gt "$1" ]; }
if command -v xclip >/dev/null; then
  activate "$main" || fail "the main window did not take the focus back"
  xdotool key --clearmodifiers ctrl+l
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # -silent: import rings the bell itself when it has taken a picture.
  status_bar() { import -silent -window "$main" -crop "${WIDTH}x18+0+$((HEIGHT - 20))" rgb:- 2>/dev/null | md5sum; }
  status_changed() { [ "$(status_bar)" != "$1" ]; }
  # "はじめに" in the section list, then a click into its editor, below the strip.
  xdotool mousemove $((X + 60)) $((Y + 56)) click 1
  xdotool mousemove $((X + 300)) $((Y + HEIGHT - 80)) click 1
  xdotool key --clearmodifiers ctrl+End
  quiet_bar=$(status_bar)
  wait_until bells_settled
  rung=$(bell_count)
  refused_text=$(printf 'refused\033[31mpaste')
  printf '%s' "$refused_text" | xclip -selection clipboard
  xdotool key --clearmodifiers ctrl+v
  if command -v xkbevd >/dev/null; then
    wait_until rang "$rung" || fail "the refused paste did not beep"
  fi
  wait_until status_changed "$quiet_bar" || fail "the refused paste showed no status-bar message"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  editor_text() { xclip -o -selection clipboard 2>/dev/null; }
  copied() { [ "$(editor_text)" != "$refused_text" ]; }
  if wait_until copied; then
    editor_text | grep -q 'refused' && fail "text with a control character went into the section"
  else
    fail "Ctrl+A and Ctrl+C in the section editor copied nothing"
  fi
  wait_until bells_settled
  rung=$(bell_count)
  printf 'plain paste' | xclip -selection clipboard
  xdotool key --clearmodifiers ctrl+v ctrl+a ctrl+c
  pasted() { [ "$(editor_text)" = "plain paste" ]; }
  wait_until pasted || fail "plain text pasted into the section did not go in (\"$(editor_text)\")"
  no_bell_since() { [ "$(bell_count)" -eq "$1" ]; }
  stays no_bell_since "$rung" || fail "plain text pasted into the section beeped"
fi

# 6. Two windows on one project, then a window killed with unsaved edits. The second copy is
#    told the project is open and asked before it overwrites the first one's save; the first,
#    without edits of its own, offers to read the files again. SIGTERM keeps the unsaved edit
#    in the recovery copy, which the next start offers and a save puts in the files.
ini="$home/project/Brindlewocket/Brindlewocket.ini"
stored_version() { iconv -f CP932 -t UTF-8 "$ini" | tr -d '\r' | sed -n 's/^Version=//p' | head -1; }
version_is() { [ "$(stored_version)" = "$1" ]; }
window_of() { wait_until windows --all --pid "$1" --name "$2" >/dev/null && windows --all --pid "$1" --name "$2" | head -1; }
# A box of the copy $1 answered with key $2 (Return: はい, the default; Escape: いいえ).
answer_box() {
  local box
  box=$(window_of "$1" '^確認$') && [ -n "$box" ] && wait_until focused "$box" || return 1
  xdotool key "$2"
  wait_until hidden_of "$1" '^確認$'
}
hidden_of() { ! windows --all --pid "$1" --name "$2" >/dev/null; }
# Types text into the version field of window $1 (on the basic page).
type_version() {
  activate "$1" || return 1
  xdotool key --clearmodifiers ctrl+b
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 185)) $((Y + 92)) click 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type "$2"
}
save_in() { # Ctrl+S in window $1 of copy $2, and the saved message closed
  activate "$1" || return 1
  xdotool key --clearmodifiers ctrl+s
  local box
  box=$(window_of "$2" '^情報$') && [ -n "$box" ] && wait_until focused "$box" || return 1
  xdotool key Return
  wait_until hidden_of "$2" '^情報$'
}
open_recent() { # in window $1 of copy $2
  activate "$1" && menu_pid=$2 open_menu alt+f Down Down Right && xdotool key Return
}
ended() { ! kill -0 "$1" 2>/dev/null; }
caption='^Brindlewocket - \[Brindlewocket\]'
if $opened; then
  env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$home/brindlewocket" 2>"$home/second.log" &
  pid2=$!
  second=$(window_of "$pid2" '^Brindlewocket$') || true
  if [ -z "$second" ]; then
    fail "the second window did not appear"
  else
    open_recent "$second" "$pid2" || fail "the second window's recent projects menu did not open"
    answer_box "$pid2" Return || fail "the second window was not told the project is open"
    window_of "$pid2" "$caption\$" >/dev/null || fail "the second window did not open the project"
    type_version "$second" 2.2 || fail "the second window did not take the focus"
    window_of "$pid2" "$caption \\*\$" >/dev/null || fail "the second window shows no unsaved mark"
    first_edit=ok
    type_version "$main" 1.1 && save_in "$main" "$pid" || first_edit=
    [ -n "$first_edit" ] && wait_until version_is 1.1 || fail "the first window did not save (Version $(stored_version))"
    activate "$second" || fail "the second window did not take the focus back"
    xdotool key --clearmodifiers ctrl+s
    answer_box "$pid2" Escape || fail "the second window was not asked before overwriting"
    stays version_is 1.1 || fail "いいえ overwrote the first window's save"
    xdotool key --clearmodifiers ctrl+s
    answer_box "$pid2" Return || fail "the second window was not asked again"
    box=$(window_of "$pid2" '^情報$') && [ -n "$box" ] && wait_until focused "$box" && xdotool key Return
    wait_until version_is 2.2 || fail "はい did not overwrite (Version $(stored_version))"
    kill -TERM "$pid2"
    wait_until ended "$pid2" || fail "SIGTERM did not end the second window"
  fi

  # The first window has no edits of its own: the files changed elsewhere are offered.
  # (The question may already be up: the window became active when the second one ended.)
  timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null || true
  answer_box "$pid" Return || fail "the first window did not offer to read the files again"
  type_version "$main" 3.3 || fail "the main window did not take the focus"
  window_of "$pid" "$caption \\*\$" >/dev/null || fail "the main window shows no unsaved mark"
  kill -TERM "$pid"
  wait_until ended "$pid" || fail "SIGTERM did not end the main window"
  [ -f "$home/project/.Brindlewocket.recovery/record" ] || fail "SIGTERM left no recovery copy"
  version_is 2.2 || fail "the recovery copy reached the project's files (Version $(stored_version))"

  env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$home/brindlewocket" 2>>"$log" &
  pid=$!
  main=$(window_of "$pid" '^Brindlewocket$') || true
  if [ -n "$main" ]; then
    open_recent "$main" "$pid" || fail "the restarted window's recent projects menu did not open"
    answer_box "$pid" Return || fail "the restarted window did not offer the recovery copy"
    window_of "$pid" "$caption \\*\$" >/dev/null || fail "the restored edits are not marked unsaved"
    save_in "$main" "$pid" || fail "the restored edits were not saved"
    wait_until version_is 3.3 || fail "the restored edit is not in the files (Version $(stored_version))"
    [ ! -e "$home/project/.Brindlewocket.recovery" ] || fail "the recovery copy stayed after the save"
  else
    fail "the restarted window did not appear"
  fi
fi

# 7. A screen reader reads the preview: on the accessibility bus (AT-SPI) the view is an
#    object of role "text" named "プレビュー" whose Text interface gives the ReadMe, a line
#    by itself as well. A copy of its own, on a session bus of its own, opens the sample
#    project and shows the preview; the tree is walked with gdbus from the application's root
#    through the containers that are showing.
a11y_tools_missing=
for tool in dbus-launch gdbus; do command -v "$tool" >/dev/null || a11y_tools_missing=$tool; done
[ -n "$a11y_tools_missing" ] || [ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || a11y_tools_missing=at-spi2-core
if [ -n "$a11y_tools_missing" ]; then
  echo "SKIP: $a11y_tools_missing is not installed; the preview is not read through the accessibility bus"
else
  a11y_home="$home/a11y"
  mkdir -p "$a11y_home/template/UserLayout"
  cp "$program" "$a11y_home/brindlewocket"
  cp -r "$data/sample/project" "$a11y_home/project"
  printf '[RecentProjects]\r\nFile1=project/Brindlewocket.bwk\r\n' >"$a11y_home/brindlewocket.ini"
  eval "$(dbus-launch --sh-syntax)"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$a11y_home/brindlewocket" \
    2>"$home/a11y.log" &
  a11y_pid=$!
  a11y_address() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
      2>/dev/null | sed -n "s/^('\(.*\)',)\$/\1/p"
  }
  # The program's name on the accessibility bus, once it has put itself in the registry.
  a11y_app() {
    gdbus call --address "$a11y_bus" --dest org.a11y.atspi.Registry --method org.a11y.atspi.Accessible.GetChildren \
      --object-path /org/a11y/atspi/accessible/root 2>/dev/null | grep -o "(':[0-9.]*'" | head -1 | tr -d "('"
  }
  registered() { [ -n "$(a11y_app)" ]; }
  atspi() { # object path, interface.method, arguments ("int32 -1": a bare -1 reads as an option)
    local path=$1 method=$2
    shift 2
    gdbus call --address "$a11y_bus" --dest "$a11y_name" --object-path "$path" --method "org.a11y.atspi.$method" "$@" \
      2>/dev/null
  }
  unquoted() { sed -n "s/^(<*'\(.*\)'>*,)\$/\1/p"; } # ('text',) and (<'text'>,)
  a11y_children() { atspi "$1" Accessible.GetChildren | grep -o "'/org/a11y/atspi/accessible/[^']*'" | tr -d "'"; }
  showing() { # ATSPI_STATE_SHOWING: bit 25 of the first word
    local word
    word=$(atspi "$1" Accessible.GetState | sed -n 's/^(\[uint32 \([0-9]*\),.*/\1/p')
    [ -n "$word" ] && (((word >> 25) & 1))
  }
  # The first showing object of a name and role, breadth first; what it met on the way, as
  # role and name, is in $home/a11y.seen.
  find_accessible() {
    local queue=(/org/a11y/atspi/accessible/root) path name role
    : >"$home/a11y.seen"
    while [ ${#queue[@]} -gt 0 ]; do
      path=${queue[0]}
      queue=("${queue[@]:1}")
      role=$(atspi "$path" Accessible.GetRoleName | unquoted)
      case $role in
        application | frame | filler | panel | "layered pane" | "page tab" | "$2") ;;
        *) continue ;; # controls and menus hold no such object: a call each is saved
      esac
      [ "$role" = application ] || showing "$path" || continue
      name=$(gdbus call --address "$a11y_bus" --dest "$a11y_name" --object-path "$path" \
        --method org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name 2>/dev/null | unquoted)
      echo "$role \"$name\"" >>"$home/a11y.seen"
      [ "$role" = "$2" ] && [ "$name" = "$1" ] && { echo "$path"; return 0; }
      mapfile -t -O ${#queue[@]} queue < <(a11y_children "$path")
    done
    return 1
  }
  a11y_main=
  if wait_until a11y_address >/dev/null && a11y_bus=$(a11y_address) && wait_until registered; then
    a11y_name=$(a11y_app)
    a11y_main=$(menu_pid=$a11y_pid window_of "$a11y_pid" '^Brindlewocket$') || true
  fi
  if [ -z "$a11y_main" ]; then
    fail "the program did not come up on the accessibility bus"
  else
    open_recent "$a11y_main" "$a11y_pid" || fail "the recent projects menu did not open (accessibility step)"
    window_of "$a11y_pid" "$caption\$" >/dev/null || fail "the sample project did not open (accessibility step)"
    xdotool key --clearmodifiers ctrl+p
    # The ReadMe's first lines: the introduction of the sample project, indented.
    known_line=$(iconv -f CP932 -t UTF-8 "$data/sample/project/Brindlewocket/はじめに.dat" | head -1 | tr -d '\r')
    has_known_line() { # (not grep -q in a pipe: gdbus cut short fails the pipe)
      local text
      text=$(atspi "$1" Text.GetText 0 "int32 -1") && [[ "$text" == *"$known_line"* ]]
    }
    preview=$(find_accessible プレビュー text) || true
    if [ -z "$preview" ]; then
      fail "no showing object of role text named プレビュー on the accessibility bus; met: $(paste -sd, "$home/a11y.seen")"
    elif ! wait_until has_known_line "$preview"; then
      fail "the preview's text read through the accessibility bus lacks \"$known_line\": $(atspi "$preview" Text.GetText 0 200)"
    else
      # The first line by itself (ATSPI_TEXT_BOUNDARY_LINE_START) is the whole text's first line.
      first_line=$(atspi "$preview" Text.GetText 0 "int32 -1" | unquoted | sed 's/\\n.*//')
      line=$(atspi "$preview" Text.GetTextAtOffset 0 5)
      [[ "$line" == "('$first_line"* ]] || fail "the preview's first line read by line is $line, not \"$first_line\""
    fi
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all real-display checks passed"
