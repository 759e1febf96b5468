# Sourced by the scripts that drive a Windows program from outside: a work
# folder, a private Xvfb when there is no display, the Wine prefix ready with
# its fonts, and everything stopped at exit. Expects WINEPREFIX set; leaves
# work (the folder) and app_pid (set it to the program's process) to the caller.
scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)"
source "$scripts/require.sh"
require wine wine
require Xvfb xvfb
require xdotool xdotool
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 seconds for the command after it to succeed.
until_ok() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

if [[ -z "${DISPLAY:-}" ]]; then
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r display <"$work/displayfd"
  export DISPLAY=":$display"
fi
[[ -f "$WINEPREFIX/system.reg" ]] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
bash "$scripts/wine-fonts" "$WINEPREFIX"

# Waits until the X window $1 has the X focus, so that keys typed next reach
# it. Wine gives the focus itself, a little later, but with no window manager
# it does not always arrive on a busy machine: it has been seen left on the
# root window for good after a message box closed, and left on the main
# window while a message box was up. A window manager would then give it to
# the window in front; so does this.
await_focus() {
  local has_focus="[[ \"\$(xdotool getwindowfocus 2>/dev/null)\" == $1 ]]"
  until_ok 5 bash -c "$has_focus" && return 0
  xdotool windowfocus "$1" 2>/dev/null || true
  until_ok 10 bash -c "$has_focus" || fail "the window $1 did not get the keyboard"
}

# Waits for the window whose title begins "lan feng" and for it to have the
# X focus; prints its X window id.
await_window() {
  local title=$'\xe5\xb2\x9a\xe9\x94\x8b' wid
  until_ok 30 xdotool search --name "$title" || fail "the window did not appear"
  wid=$(xdotool search --name "$title" | head -n 1)
  await_focus "$wid" >&2
  echo "$wid"
}
