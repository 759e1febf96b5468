#!/usr/bin/env bash
# End to end: the built program as its own process under Xvfb, driven from
# outside with real keyboard and mouse input (xdotool). It picks the second
# demo map, types an object, clicks the add button, confirms the message,
# undoes the add with Ctrl+Z, copies an object in the objects window with
# Ctrl+D and undoes that from the main window, and closes with Esc. The scene
# file's bytes after each step, and the exit, are checked.
#   e2e-add.sh ADDER_EXE WINE_PREFIX
set -euo pipefail
exe=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$(dirname "$0")/../support/wine-session.sh"

mkdir -p "$work/program"
cp "$exe" "$work/program/adder.exe"
bash "$scripts/make-demo" "$work/program" >/dev/null
scene="$WINEPREFIX/drive_c/"$'\xe6\xb8\xb8\xe6\x88\x8f/\xe5\xb2\x9a\xe9\x94\x8b'"/sn02/sn02.des"   # C:\游戏\岚锋\
before=$(cat "$scene"; echo x)

wine "$work/program/adder.exe" &
app_pid=$!
wid=$(await_window)

# Focus starts in the folder box: Tab, Tab reaches the map list; Down picks map 2.
# The window handles its input in order, so the keys after it need no wait.
xdotool key Tab Tab Down
# Map list, check box, preview box, add button, then X.
xdotool key Tab Tab Tab Tab
xdotool type --delay 30 "a12"         # the letter is refused by the box
xdotool key Tab
xdotool type --delay 30 -- "-3"
xdotool key Tab
xdotool type --delay 30 "007"         # becomes 7 when the focus leaves
xdotool key Tab
xdotool type --delay 30 "stone"
xdotool key Tab
xdotool type --delay 30 "stone.mdl"

# Click the add button with the mouse (client 307,222 size 56x19; Wine's frame is 3, caption 19).
read -r wx wy < <(xdotool getwindowgeometry --shell "$wid" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
xdotool mousemove $((wx + 3 + 335)) $((wy + 22 + 231)) click 1

msgtitle=$'\xe4\xbf\xa1\xe6\x81\xaf\xef\xbc\x9a'   # the message box title
# Confirms the message box with Return once it has the keyboard; the window
# given (the main window unless said) has it back afterwards.
confirm_message() {
  until_ok 15 xdotool search --name "$msgtitle" || fail "no message box after $1"
  await_focus "$(xdotool search --name "$msgtitle" | head -n 1)"
  xdotool key Return
  until_ok 10 bash -c "! xdotool search --name '$msgtitle'" || fail "the message box did not close"
  await_focus "${2:-$wid}"
}
confirm_message "the add"

entry=$'Object stone\r\n{\r\n  Position:  12 -3 7\r\n  Quaternion: -1.000 0.000 0.000 0.000\r\n  TextureAnimation: 0 0.000 0.000\r\n  Custom:\r\n  {\r\n    model=stone.mdl\r\n  }\r\n}'
expected="${before%x}"
expected="${expected/DummeyObjects 2/DummeyObjects 3}"$'\r\n'"$entry"
actual=$(cat "$scene"; echo x)
[[ "${actual%x}" == "$expected" ]] || { diff <(printf '%s' "$expected" | od -c) <(od -c "$scene") | head -20; fail "scene file bytes differ"; }

# Ctrl+Z with the focus on the add button takes the add back: the file has its
# original bytes again, and the backup beside it holds what the add wrote.
# Pressed again while no message follows, with the window holding the focus
# each time: a key can still be lost right after a box closes (a second undo,
# with one add made, only beeps).
for _ in 1 2 3 4 5; do
  await_focus "$wid"
  xdotool key ctrl+z
  until_ok 3 xdotool search --name "$msgtitle" && break
done
confirm_message "Ctrl+Z"
actual=$(cat "$scene"; echo x)
[[ "$actual" == "$before" ]] || fail "the undo did not restore the original bytes"
actual=$(cat "$scene.bak"; echo x)
[[ "${actual%x}" == "$expected" ]] || fail "the backup does not hold what the add wrote"

# F2 opens the objects window for the map shown (map 2: two objects); Esc
# closes it again, and the main window takes the keyboard back.
objtitle=$'\xe5\x9c\xb0\xe5\x9b\xbe\xe7\x89\xa9\xe5\x93\x81\xe4\xb8\x80\xe8\xa7\x88'   # "di tu wu pin yi lan"
open_objects() {
  xdotool key F2
  until_ok 15 xdotool search --name "$objtitle" || fail "F2 did not open the objects window"
  objwid=$(xdotool search --name "$objtitle" | head -n 1)
  await_focus "$objwid"
  # Shown while the map is read; its title counts the objects once they are.
  until_ok 15 bash -c "[[ \"\$(xdotool getwindowname $objwid)\" == *'2 '* ]]" ||
    fail "the objects window does not count the map's two objects"
}
open_objects
xdotool key Escape
until_ok 10 bash -c "! xdotool search --name '$objtitle'" || fail "Esc did not close the objects window"
await_focus "$wid"

# Opened again: Down picks the first object (rock_02 at 10 0 20); Ctrl+D
# copies it one step (1) along X to the end of the file, the count raised by one.
open_objects
xdotool key Down
xdotool key ctrl+d
copy=$'Object rock_02\r\n{\r\n  Position:  11 0 20\r\n  Quaternion: -1.000 0.000 0.000 0.000\r\n  TextureAnimation: 0 0.000 0.000\r\n  Custom:\r\n  {\r\n    model=rock.mdl\r\n  }\r\n}'
copied="${before%x}"
copied="${copied/DummeyObjects 2/DummeyObjects 3}"$'\r\n'"$copy"
until_ok 15 bash -c "[[ \"\$(cat '$scene'; echo x)\" == *rock_02*rock_02* ]]" || fail "Ctrl+D did not copy the object"
actual=$(cat "$scene"; echo x)
[[ "${actual%x}" == "$copied" ]] || { diff <(printf '%s' "$copied" | od -c) <(od -c "$scene") | head -20; fail "the copy's bytes differ"; }

# Ctrl+Z in the main window takes the copy back. A click on its preview
# button brings it to the front with the focus on a button (in a box, Ctrl+Z
# would undo typing); the window may have moved to make room.
read -r wx wy < <(xdotool getwindowgeometry --shell "$wid" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
xdotool mousemove $((wx + 3 + 280)) $((wy + 22 + 231)) click 1
for _ in 1 2 3 4 5; do
  await_focus "$wid"
  xdotool key ctrl+z
  until_ok 3 xdotool search --name "$msgtitle" && break
done
until_ok 15 xdotool search --name "$msgtitle" || fail "no message box after Ctrl+Z"
await_focus "$(xdotool search --name "$msgtitle" | head -n 1)"
xdotool key Return
until_ok 10 bash -c "! xdotool search --name '$msgtitle'" || fail "the message box did not close"
actual=$(cat "$scene"; echo x)
[[ "$actual" == "$before" ]] || fail "the undo of the copy did not restore the original bytes"

# Esc closes the window that has the keyboard: the objects window, then the
# main window and with it the program. (Without a window manager, which of
# the two has it after the box closed is Wine's choice.)
for _ in 1 2 3; do
  xdotool key Escape
  until_ok 5 bash -c "! kill -0 $app_pid" && break
done
! kill -0 "$app_pid" 2>/dev/null || fail "the program did not exit on Esc"
wait "$app_pid" || fail "the program exited with an error"
app_pid=""
echo "1 passed, 0 failed"
