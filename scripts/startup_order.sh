#!/usr/bin/env bash
# Lists the functions each program runs while it starts (until about a second after its window
# shows), in the files the linker reads to place them side by side at the front of the
# program's code: the start-up then touches a few pages of the program instead of most of them.
# Run it after large changes to the start-up path; a stale list only places less.
# Needs valgrind and Xvfb. Usage: bash scripts/startup_order.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
for tool in valgrind Xvfb; do
    command -v "$tool" >/dev/null || { echo "startup_order: $tool is missing" >&2; exit 2; }
done
[ -x "$build/monitor/Vantor" ] && [ -x "$build/launcher/Halcyra" ] ||
    { echo "startup_order: build Vantor and Halcyra in $build first" >&2; exit 2; }

work=$(mktemp -d)
displayfile="$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
bus=""
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    [ -n "$bus" ] && kill "$bus" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
    [ -s "$displayfile" ] && break
    sleep 0.05
done
[ -s "$displayfile" ] || { echo "startup_order: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"

# A game folder as a player's, a home and a private session bus.
system="$work/game/System"
mkdir -p "$system" "$work/home/Desktop" "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
{
    printf '[Halcyra.Servers]\r\n'
    for n in $(seq 1 20); do printf 'Server%02d=10.0.0.%d:7777 Server %d\r\n' "$n" "$n" "$n"; done
    printf '[Halcyra.Nicks]\r\nNick01=Zed\r\n[Halcyra.User]\r\nUser=KVUser\r\n'
} >"$system/Vantor.ini"
printf '%s\r\n' '[Halcyra.KestravaBeta52]' Firstrun=Beta52 NumSkin=3 SkinType=Hesk \
    Class=Halcyra.KVM1 team=1 skin=KVM1Skins.Hesk Face=KVM1Skins.Tessik Voice=Halcyra.VoxMale1 \
    >"$system/Halcyra.1st"
printf '[Engine]\r\n' >"$system/KVUser.ini"
printf '[Engine.PlayerPawn]\r\nName=Zed\r\n' >"$system/User.ini"
printf '%s\r\n' '[Engine.Engine]' GameRenderDevice=OpenGLDrv.OpenGLRenderDevice \
    '[Engine.GameEngine]' 'Paths=../System/*.u' >"$system/UnrealTournament.ini"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
export XDG_STATE_HOME="$work/home/.local/state"
unset QT_QPA_PLATFORM
if command -v dbus-daemon >/dev/null; then
    read -r address bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d ' ')
    export DBUS_SESSION_BUS_ADDRESS="$address"
fi

# Each program runs under callgrind for a while (it is about fifty times slower there), then
# is asked to end (150 s: well after its window shows); every function of the program that
# ran is listed, in the linker's naming.
order() {
    local program=$1 out=$2
    local profile="$work/$(basename "$program").callgrind"
    timeout -s TERM 150 valgrind --tool=callgrind --demangle=no --dump-line=no \
        --callgrind-out-file="$profile" "$program" --system-folder "$system/" \
        >/dev/null 2>&1 || true
    python3 - "$program" "$profile" "$out" <<'PY'
import re, sys
program, profile, out = sys.argv[1:]
names, objects, ran, current = {}, {}, [], None
for line in open(profile, errors="replace"):
    line = line.rstrip("\n")
    m = re.match(r"^(c?ob)=\((\d+)\)(?: (.*))?$", line)
    if m:
        kind, key, name = m.groups()
        if name:
            objects[key] = name
        if kind == "ob":
            current = objects.get(key)
        continue
    m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
    if m:
        kind, key, name = m.groups()
        if name:
            names[key] = name
        if kind == "fn" and current and current.endswith("/" + program.split("/")[-1]):
            ran.append(key)
seen, lines = set(), []
for key in ran:
    name = names.get(key, "")
    if not name or name.startswith("0x") or name in seen:
        continue
    seen.add(name)
    # A complete-object constructor or destructor (C1, D1) is an alias of the base-object one
    # (C2, D2), whose name the section carries.
    variants = [name]
    for variant in (re.sub(r"C1E", "C2E", name, count=1), re.sub(r"D1Ev", "D2Ev", name, count=1)):
        if variant not in variants:
            variants.append(variant)
    for variant in variants:
        lines += [".text." + variant, ".text.startup." + variant]
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
print(f"{out}: {len(seen)} functions")
PY
}
order "$build/monitor/Vantor" monitor/startup_order.txt
order "$build/launcher/Halcyra" launcher/startup_order.txt
