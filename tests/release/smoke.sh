#!/usr/bin/env bash
# The release zip as a user gets it: unpacked into a fresh folder, its window
# program opens and closes on Esc, and adder-cli --version prints the
# version the zip is named after. Under Wine, with a private Xvfb.
#   smoke.sh ZIP WINE_PREFIX
set -euo pipefail
zip=$(realpath "$1")
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
name=$(basename "$zip" .zip)
version=${name#map-object-adder-}
version=${version%-win64}

source "$(dirname "$0")/../support/wine-session.sh"

(cd "$work" && cmake -E tar xf "$zip")
folder="$work/$name"
for f in adder.exe adder-cli.exe LICENSE $'\xe8\xaf\xb4\xe6\x98\x8e.txt'; do
  [[ -f "$folder/$f" ]] || fail "the zip lacks $f"
done

said=$(wine "$folder/adder-cli.exe" --version | tr -d '\r')
[[ "$said" == "adder-cli $version" ]] || fail "adder-cli --version said: $said"

wine "$folder/adder.exe" &
app_pid=$!
await_window >/dev/null
xdotool key Escape
for _ in $(seq 1 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "the window did not close on Esc"
wait "$app_pid" || fail "the window program exited with an error"
app_pid=""
echo "release zip $name: window opened and closed on Esc; adder-cli --version says $said"
