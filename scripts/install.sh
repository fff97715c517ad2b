#!/usr/bin/env bash
# Puts Vantor, Halcyra and vantor-query into a real game:
#   bash scripts/install.sh GAME_FOLDER              build a Release, copy the programs into
#                                                    GAME_FOLDER/System, add menu entries
#   bash scripts/install.sh GAME_FOLDER --uninstall  remove exactly what the install added
# The menu entries, icons, software-centre metadata and the bash completion go to the user's XDG
# data folder (XDG_DATA_HOME, else ~/.local/share); vantor-query is linked into ~/.local/bin and
# the manual pages go to ~/.local/share/man, where man finds them while ~/.local/bin is on PATH.
# What an install added is listed in GAME_FOLDER/System/KestravaInstall.txt,
# and --uninstall removes those files and that list, nothing else.
# KV_INSTALL_BUILD_DIR=DIR takes the programs from an existing build instead of building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: bash scripts/install.sh GAME_FOLDER [--uninstall]" >&2
    exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
game=$1
uninstall=false
if [ $# -eq 2 ]; then
    [ "$2" = --uninstall ] || usage
    uninstall=true
fi

# The game's System folder, found whatever the letter case of its name.
system=""
if [ -d "$game" ]; then
    for candidate in "$game"/*; do
        name=$(basename "$candidate")
        if [ -d "$candidate" ] && [ "${name,,}" = system ]; then
            system=$(cd "$candidate" && pwd)
            break
        fi
    done
fi
if [ -z "$system" ]; then
    echo "install.sh: $game is not a game folder: it has no System folder. Nothing was changed." >&2
    exit 1
fi

if [[ $system == *$'\n'* ]]; then
    echo "install.sh: a folder name holding a line break cannot go into a menu entry." >&2
    exit 1
fi

data=${XDG_DATA_HOME:-$HOME/.local/share}
applications=$data/applications
icons=$data/icons/hicolor
metainfo=$data/metainfo
completions=${BASH_COMPLETION_USER_DIR:-$data/bash-completion}/completions
# man-db searches DIR/../share/man for each DIR of PATH, so ~/.local/bin finds these.
bin=$HOME/.local/bin
manuals=$HOME/.local/share/man/man1
pages=(vantor-query Vantor Halcyra kv-gamesim)
manifest=$system/KestravaInstall.txt
programs=(Vantor Halcyra vantor-query)

if $uninstall; then
    if [ ! -f "$manifest" ]; then
        echo "install.sh: nothing to remove: $manifest is missing." >&2
        exit 1
    fi
    while IFS= read -r file; do
        [ -n "$file" ] && rm -f -- "$file"
    done <"$manifest"
    # Folders the install made, deepest first, when nothing else is left in them.
    if [ -f "$manifest.folders" ]; then
        sort -r "$manifest.folders" | while IFS= read -r folder; do
            [ -n "$folder" ] && rmdir -- "$folder" 2>/dev/null || true
        done
        rm -f -- "$manifest.folders"
    fi
    rm -f -- "$manifest"
    echo "Removed Vantor, Halcyra, their menu entries, manual pages and completion from $system."
    exit 0
fi

# Build before anything in the game or the menu changes, so a failed build changes nothing.
build=${KV_INSTALL_BUILD_DIR:-}
if [ -z "$build" ]; then
    build=$root/build-release
    echo "Building a Release of Vantor, Halcyra and vantor-query (log: $build/install-build.log)..."
    mkdir -p "$build"
    if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
           cmake --build "$build" -j "$(nproc)" --target Vantor Halcyra vantor-query kv-icons \
               man-pages; } \
           >"$build/install-build.log" 2>&1; then
        tail -30 "$build/install-build.log"
        echo "install.sh: the build failed; nothing was changed." >&2
        exit 1
    fi
fi
for file in monitor/Vantor launcher/Halcyra monitor/vantor-query tools/kv-icons; do
    [ -x "$build/$file" ] || { echo "install.sh: $build/$file is missing." >&2; exit 1; }
done
for page in "${pages[@]}"; do
    [ -f "$build/man/$page.1" ] || {
        echo "install.sh: $build/man/$page.1 is missing (the manual pages need the Debian package scdoc)." >&2
        exit 1
    }
done

# Every file and folder made is listed first, so an interrupted install can still be undone.
added=()
note_folder() {  # mkdir -p that lists each folder it creates
    local folder=$1 missing=()
    while [ ! -d "$folder" ]; do
        missing+=("$folder")
        folder=$(dirname "$folder")
    done
    for folder in "${missing[@]}"; do
        printf '%s\n' "$folder" >>"$manifest.folders"
    done
    [ ${#missing[@]} -eq 0 ] || mkdir -p "$1"
}
note_file() {
    if ! grep -qxF -- "$1" "$manifest" 2>/dev/null; then
        printf '%s\n' "$1" >>"$manifest"
    fi
}
touch "$manifest"

for program in "${programs[@]}"; do
    source_file=$build/monitor/$program
    [ "$program" = Halcyra ] && source_file=$build/launcher/$program
    note_file "$system/$program"
    install -m 0755 "$source_file" "$system/$program.new"
    mv -f "$system/$program.new" "$system/$program"
done

# Icons: rendered into a scratch folder, then copied in, each listed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/kv-icons" "$scratch" "$root/monitor/forms/icons/vantor64.png"
for icon in "$scratch"/*/apps/*.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    target=$icons/$size/apps/$(basename "$icon")
    note_folder "$icons/$size/apps"
    note_file "$target"
    install -m 0644 "$icon" "$target"
done

# Exec= quoting of the Desktop Entry rules: an argument with a reserved character goes in double
# quotes, with " ` $ \ escaped by a backslash inside; then the value's own escaping doubles every
# backslash, and a literal % is written %%.
exec_value() {
    local arg=$1 reserved='[[:space:]"'\''\\><~|&;$*?#()`]'
    if [[ $arg =~ $reserved ]]; then
        arg=${arg//\\/\\\\}
        arg=${arg//\"/\\\"}
        arg=${arg//\`/\\\`}
        arg=${arg//\$/\\\$}
        arg="\"$arg\""
    fi
    arg=${arg//\\/\\\\}
    printf '%s' "${arg//%/%%}"
}
string_value() {  # the string escaping of the Desktop Entry rules
    local value=${1//\\/\\\\}
    printf '%s' "$value"
}

note_folder "$applications"
write_entry() {  # file name comment program icon
    local target=$applications/$1
    note_file "$target"
    {
        echo "[Desktop Entry]"
        echo "Type=Application"
        echo "Name=$2"
        echo "Comment=$3"
        echo "Exec=$(exec_value "$system/$4")"
        echo "Path=$(string_value "$system")"
        echo "Icon=$5"
        echo "Terminal=false"
        echo "Categories=Game;"
    } >"$target.new"
    chmod 0644 "$target.new"
    mv -f "$target.new" "$target"
}
write_entry kestrava-vantor.desktop "Vantor" "Game-server monitor for Kestrava" Vantor \
    kestrava-vantor
write_entry kestrava-halcyra.desktop "Halcyra" "Kestrava launcher" Halcyra kestrava-halcyra

# Software-centre metadata beside the menu entries.
note_folder "$metainfo"
for program in Vantor Halcyra; do
    target=$metainfo/net.kestrava_mod.$program.metainfo.xml
    note_file "$target"
    install -m 0644 "$root/data/metainfo/net.kestrava_mod.$program.metainfo.xml" "$target"
done

# Manual pages, the bash completion, and vantor-query on the user's PATH. A file of the same
# name that this install did not make is left alone.
note_folder "$manuals"
for page in "${pages[@]}"; do
    note_file "$manuals/$page.1"
    install -m 0644 "$build/man/$page.1" "$manuals/$page.1"
done
note_folder "$completions"
note_file "$completions/vantor-query"
install -m 0644 "$root/data/completion/vantor-query.bash" "$completions/vantor-query"
note_folder "$bin"
if [ -e "$bin/vantor-query" ] || [ -L "$bin/vantor-query" ]; then
    if ! grep -qxF -- "$bin/vantor-query" "$manifest"; then
        echo "install.sh: $bin/vantor-query exists already and is left as it is." >&2
    else
        ln -sfn "$system/vantor-query" "$bin/vantor-query"
    fi
else
    note_file "$bin/vantor-query"
    ln -s "$system/vantor-query" "$bin/vantor-query"
fi

echo "Installed Vantor, Halcyra and vantor-query into $system"
echo "Menu entries: $applications/kestrava-vantor.desktop, kestrava-halcyra.desktop"
echo "vantor-query: $bin/vantor-query; manual pages: man vantor-query (with ~/.local/bin on PATH)"
echo "Undo with: bash scripts/install.sh \"$game\" --uninstall"
