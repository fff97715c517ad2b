#!/usr/bin/env bash
# scripts/install.sh into a scratch game folder and back out, with the programs of this build:
# everything it adds is there and valid (menu entries, icons, metadata, manual pages, completion),
# --uninstall leaves the data and home folders as they were, and a
# folder without System is refused with nothing changed.
#   test_install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
export KV_INSTALL_BUILD_DIR=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scratch=$work/tree  # compared before and after; the script's output goes beside it
mkdir "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything under a folder, with contents and modes, to compare before and after.
snapshot() {
    (cd "$1" && find . -printf '%p %y %m\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

# A game folder whose name needs quoting in Exec=, with a file of its own in System and a
# menu folder that already holds another program's entry.
game="$scratch/My Games/UT \$99 (GOTY)"
mkdir -p "$game/System" "$scratch/data/applications"
echo "[Engine.GameEngine]" >"$game/System/UnrealTournament.ini"
echo "[Desktop Entry]" >"$scratch/data/applications/other.desktop"
export XDG_DATA_HOME=$scratch/data
# A home folder of its own: the manual pages, the completion and the link to vantor-query go
# below it; it already has a ~/.local/share with something in it.
export HOME=$scratch/home
unset BASH_COMPLETION_USER_DIR
mkdir -p "$HOME/.local/share/fonts"
echo keep >"$HOME/.local/share/fonts/keep.txt"
before=$(snapshot "$scratch")

bash "$source_dir/scripts/install.sh" "$game" >"$work/out.txt" || fail "install failed"
system=$(cd "$game/System" && pwd)
for program in Vantor Halcyra vantor-query; do
    [ -x "$system/$program" ] || fail "$program not installed"
done
for name in vantor halcyra; do
    entry=$scratch/data/applications/kestrava-$name.desktop
    [ -f "$entry" ] || fail "no menu entry for $name"
    for size in 16 24 32 48 64 128 256; do
        icon=$scratch/data/icons/hicolor/${size}x$size/apps/kestrava-$name.png
        [ -s "$icon" ] || fail "no ${size}px icon for $name"
    done
    grep -qx "Icon=kestrava-$name" "$entry" || fail "$name entry names no icon"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "$entry does not validate"
    else
        echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"
    fi
done
for page in vantor-query Vantor Halcyra kv-gamesim; do
    [ -s "$HOME/.local/share/man/man1/$page.1" ] || fail "no manual page for $page"
done
[ "$(readlink "$HOME/.local/bin/vantor-query")" = "$system/vantor-query" ] ||
    fail "vantor-query is not linked into ~/.local/bin"
# man finds the page through ~/.local/bin on PATH (man-db's PATH to manual folder rule).
if command -v man >/dev/null; then
    found=$(env -u MANPATH PATH="$HOME/.local/bin:/usr/bin:/bin" man -w vantor-query) ||
        fail "man does not find vantor-query"
    [ "$found" = "$HOME/.local/share/man/man1/vantor-query.1" ] || fail "man found $found"
fi
[ -s "$scratch/data/bash-completion/completions/vantor-query" ] || fail "no bash completion"
for program in Vantor Halcyra; do
    [ -s "$scratch/data/metainfo/net.kestrava_mod.$program.metainfo.xml" ] ||
        fail "no metainfo for $program"
done

# Exec= quoted: the folder's blanks, $ and parentheses inside double quotes, $ escaped.
exec_line=$(grep '^Exec=' "$scratch/data/applications/kestrava-vantor.desktop")
expected="Exec=\"$scratch/My Games/UT \\\\\$99 (GOTY)/System/Vantor\""
[ "$exec_line" = "$expected" ] || fail "Exec line: $exec_line, expected $expected"

# Installing twice and then uninstalling still leaves nothing behind.
bash "$source_dir/scripts/install.sh" "$game" >/dev/null || fail "second install failed"
bash "$source_dir/scripts/install.sh" "$game" --uninstall >/dev/null || fail "uninstall failed"
after=$(snapshot "$scratch")
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "uninstall left changes"; }

# A folder without System: refused, nothing changed (not even the data folder made).
rm -rf "$scratch/data"
mkdir -p "$scratch/NotAGame/Maps"
before=$(snapshot "$scratch")
if bash "$source_dir/scripts/install.sh" "$scratch/NotAGame" 2>"$work/err.txt"; then
    fail "a folder without System was accepted"
fi
grep -q "no System folder" "$work/err.txt" || fail "unclear refusal: $(cat "$work/err.txt")"
[ "$before" = "$(snapshot "$scratch")" ] || fail "the refused install changed something"
echo "PASS"
