#!/usr/bin/env bash
# Takes the screenshots the software-centre metadata shows (data/screenshots/) from the demo:
# simulated servers on 127.0.0.1, a scratch copy of demo/, each program's window on a virtual
# display (Debian packages xvfb, openbox, scrot, xdotool). Needs a build in build/ (bash scripts/demo.sh
# makes one). The metainfo files name these pictures on the mod's web site, where they are
# published from data/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
for program in build/monitor/Vantor build/launcher/Halcyra build/tools/kv-gamesim; do
    [ -x "$program" ] || { echo "screenshots.sh: $program is missing; build first." >&2; exit 1; }
done
for tool in Xvfb openbox scrot xdotool; do
    command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing." >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
cp -a demo "$work/game"
cp build/monitor/Vantor build/launcher/Halcyra "$work/game/System/"
mkdir -p "$work/config" "$work/Desktop"
printf 'XDG_DESKTOP_DIR="%s"\n' "$work/Desktop" >"$work/config/user-dirs.dirs"
export XDG_CONFIG_HOME=$work/config

build/tools/kv-gamesim --scenario demo/servers.json --lifetime 120 >"$work/sim.log" 2>&1 &
pids+=($!)
# A free display number from 90 up.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$display
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p data/screenshots
shoot() {  # program picture [x,y to click in the window ...]
    "$work/game/System/$1" >"$work/$1.log" 2>&1 &
    local pid=$! window="" point
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 2
    for point in "${@:3}"; do
        xdotool mousemove --window "$window" "${point%,*}" "${point#*,}" click 1
        sleep 2
    done
    xdotool mousemove 1000 760
    sleep 0.5
    scrot -o -u "$root/data/screenshots/$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
# Vantor: the refresh-all button, then the first server for its players.
shoot Vantor vantor.png 60,58 134,16 60,72 60,58
shoot Halcyra halcyra.png
echo "Screenshots in data/screenshots/: vantor.png, halcyra.png"
