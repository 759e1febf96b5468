#!/usr/bin/env bash
# The release zip as a user gets it: unpacked into a fresh folder, its window
# program opens and closes on Esc, and adder-cli --version prints the
# version the zip is named after. Under Wine, with a private Xvfb.
#   smoke.sh ZIP WINE_PREFIX
set -euo pipefail
zip=$(realpath "$1")
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
name=$(basename "$zip" .zip)
version=${name#map-object-adder-}
version=${version%-win64}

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
until_ok() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

(cd "$work" && cmake -E tar xf "$zip")
folder="$work/$name"
for f in adder.exe adder-cli.exe LICENSE $'\xe8\xaf\xb4\xe6\x98\x8e.txt'; do
  [[ -f "$folder/$f" ]] || fail "the zip lacks $f"
done

if [[ -z "${DISPLAY:-}" ]]; then
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r display <"$work/displayfd"
  export DISPLAY=":$display"
fi
[[ -f "$WINEPREFIX/system.reg" ]] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
bash "$scripts/wine-fonts" "$WINEPREFIX"

said=$(wine "$folder/adder-cli.exe" --version | tr -d '\r')
[[ "$said" == "adder-cli $version" ]] || fail "adder-cli --version said: $said"

wine "$folder/adder.exe" &
app_pid=$!
title=$'\xe5\xb2\x9a\xe9\x94\x8b'   # the start of the window title
until_ok 30 xdotool search --name "$title" || fail "the window did not appear"
wid=$(xdotool search --name "$title" | head -n 1)
until_ok 10 bash -c "[[ \"\$(xdotool getwindowfocus 2>/dev/null)\" == $wid ]]" || xdotool windowfocus "$wid" || true
xdotool key Escape
for _ in $(seq 1 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "the window did not close on Esc"
wait "$app_pid" || fail "the window program exited with an error"
app_pid=""
echo "release zip $name: window opened and closed on Esc; adder-cli --version says $said"
