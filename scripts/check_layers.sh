#!/usr/bin/env bash
# Checks the layering on the sources; the test run runs it (CTest entry layers.tree).
#  - Logic holds no widget: every folder of platform/, kestrava/, monitor/ and launcher/ except
#    forms/ and platform/ui/ includes no widget or GUI header (<QWidget>, <QtWidgets/...>,
#    <QPixmap> ...) and no header of forms/ or platform/ui/.
#  - monitor/ and launcher/ never include each other.
#  - platform/ includes nothing of kestrava/ or the programs, kestrava/ (which links the platform
#    only) nothing of the programs; the tools (the simulator) count as a program here.
#  - Inside a program a folder includes only its own folder and those below it (folder_rank
#    below): the front ends (forms/, the monitor's cli/) above session above the rest. Folders of
#    one rank stand beside each other and never include each other. The entry files stand above
#    all.
#  - Vantor's windows reach the watch through the session only: no file of monitor/forms/
#    includes a header of monitor/watch/.
#  - Vantor.ini's storage is the session's: no file of monitor/forms/ includes its headers
#    (vantor_ini_storage below); the plain types of the list are in server_address.h.
#  - Only tests/ includes tests/. The fakes (fakes/) include the platform only, and only the
#    tests, the fuzz targets and the fakes themselves include them.
# Usage: check_layers.sh SOURCE_ROOT [QT_MODULE_INCLUDE_DIR ...]
# The Qt module folders given (QtWidgets, QtGui) name the forbidden headers; <QtWidgets/...>,
# <QtGui/...> and the module headers themselves are forbidden without them too.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 SOURCE_ROOT [QT_MODULE_INCLUDE_DIR ...]" >&2
    exit 2
fi
root=$1
shift

declare -A ui_header=([QtWidgets]=1 [QtGui]=1)
for dir in "$@"; do
    if [ ! -d "$dir" ]; then
        echo "$0: no such Qt include folder: $dir" >&2
        exit 2
    fi
    while IFS= read -r name; do
        ui_header[$name]=1
    done < <(find "$dir" -maxdepth 1 -type f -printf '%f\n')
done

# The folders of each program, lowest first. A folder not listed here is reported, so that a new
# one gets its place deliberately.
declare -A folder_rank=(
    [monitor/query]=1 [monitor/settings]=2 [monitor/history]=3 [monitor/find]=4 [monitor/watch]=5
    [monitor/join]=6 [monitor/session]=7 [monitor/forms]=8 [monitor/cli]=8 [monitor/fuzz]=9
    [launcher/config]=1 [launcher/front]=2 [launcher/session]=3 [launcher/forms]=4
)
entry_rank=99

# The headers that read and write Vantor.ini, for the session side only.
declare -A vantor_ini_storage=(
    [monitor/settings/server_list.h]=1 [monitor/settings/numbered_section.h]=1
    [monitor/settings/monitor_settings.h]=1
)

# Sets rank to the place of a program file's folder (entry_rank for the entry files); empty
# for a folder that has none.
set_rank() {
    local path=$1 top rest
    top=${path%%/*}
    rest=${path#*/}
    if [[ $rest != */* ]]; then
        rank=$entry_rank
    else
        rank=${folder_rank[$top/${rest%%/*}]:-}
    fi
}

# Sets layer to that of a source file, from its path below the root: platform, platform-ui,
# kestrava, monitor-logic, monitor-forms, monitor-program (the entry files), likewise launcher-*.
set_layer() {
    local path=$1 top rest
    top=${path%%/*}
    rest=${path#*/}
    case $top in
        platform) [[ $rest == ui/* ]] && layer=platform-ui || layer=platform ;;
        kestrava) layer=kestrava ;;
        *)
            if [[ $rest != */* ]]; then
                layer=$top-program
            elif [[ $rest == forms/* ]]; then
                layer=$top-forms
            else
                layer=$top-logic
            fi ;;
    esac
}

# The rules for a file outside tests/: no header of tests/; the fakes only from the fuzz
# targets and the fakes, which include the platform alone.
check_outside_tests() {
    local path=$1 number=$2 header=$3
    if [[ $header == tests/* ]]; then
        report "$path" "$number" "includes \"$header\" of the tests"
    elif [[ $header == fakes/* && $path != fakes/* && $path != */fuzz/* ]]; then
        report "$path" "$number" "includes the fake \"$header\" outside the tests"
    elif [[ $path == fakes/* && $header =~ ^(monitor|launcher|kestrava|tools|benchmarks)/ ]]; then
        report "$path" "$number" "the fakes include \"$header\" above the platform"
    fi
}

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
failures=0
report() {
    echo "$1:$2: $3" >&2
    failures=$((failures + 1))
}

# The layered folders, then every other folder of sources but the tests (tools, benchmarks,
# fakes ...), where only the rules on tests/ and the fakes apply. Build folders and hidden ones
# hold no sources of ours.
folders=()
for top in platform kestrava monitor launcher; do
    [ -d "$root/$top" ] && folders+=("$root/$top")
done
files=$(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | wc -l)
for dir in "$root"/*/; do
    top=$(basename "$dir")
    case $top in
        platform | kestrava | monitor | launcher | tests | build* | .*) ;;
        *) folders+=("$root/$top") ;;
    esac
done

while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    number=${rest%%:*}
    line=${rest#*:}
    [[ $line =~ $include_pattern ]] || continue
    header=${BASH_REMATCH[1]}
    path=${file#"$root"/}
    set_layer "$path"
    case $layer in
        platform | kestrava | monitor-logic | launcher-logic)
            if [[ $header == QtWidgets/* || $header == QtGui/* ||
                  ( $header != */* && -n ${ui_header[$header]:-} ) ]]; then
                report "$path" "$number" "widget or GUI header <$header> in logic"
            elif [[ $header == */forms/* || $header == platform/ui/* ]]; then
                report "$path" "$number" "window header \"$header\" in logic"
            fi ;;
    esac
    above=""
    case $layer in
        monitor-*) [[ $header == launcher/* ]] && above="the launcher's" ;;
        launcher-*) [[ $header == monitor/* ]] && above="the monitor's" ;;
        platform | platform-ui)
            [[ $header =~ ^(monitor|launcher|kestrava|tools)/ ]] && above="a higher layer's" ;;
        kestrava) [[ $header =~ ^(monitor|launcher|tools)/ ]] && above="a program's" ;;
    esac || true
    if [ -n "$above" ]; then
        report "$path" "$number" "$layer includes $above \"$header\""
    fi
    top=${path%%/*}
    # A window header in logic is told once, above.
    if [[ ($top == monitor || $top == launcher) && $header == $top/*/* &&
          ! ($layer == *-logic && $header == */forms/*) ]]; then
        set_rank "$path"
        own=$rank
        set_rank "$header"
        folder=${header%/*}
        if [ -z "$own" ]; then
            report "$path" "$number" "${path%/*}/ has no place in the program's folder order"
        elif [ -z "$rank" ]; then
            report "$path" "$number" "$folder/ has no place in the program's folder order"
        elif [ "$rank" -gt "$own" ]; then
            report "$path" "$number" "${path%/*}/ includes \"$header\" of the higher $folder/"
        elif [ "$rank" -eq "$own" ] && [ "$rank" -ne "$entry_rank" ] &&
             [ "$folder" != "${path%/*}" ]; then
            report "$path" "$number" "${path%/*}/ includes \"$header\" of $folder/ beside it"
        fi
    fi
    if [[ $path == monitor/forms/* && $header == monitor/watch/* ]]; then
        report "$path" "$number" "a window includes the watch's \"$header\" (use monitor/session/)"
    fi
    if [[ $path == monitor/forms/* && -n ${vantor_ini_storage[$header]:-} ]]; then
        report "$path" "$number" \
            "a window includes Vantor.ini's storage \"$header\" (use monitor/session/)"
    fi
    check_outside_tests "$path" "$number" "$header"
done < <(grep -rnE --include='*.h' --include='*.cpp' "$include_pattern" "${folders[@]}" || true)

if [ "$files" -eq 0 ]; then
    echo "$0: no sources found below $root" >&2
    exit 2
fi
if [ "$failures" -gt 0 ]; then
    echo "Layering broken: $failures include(s) above in $files files." >&2
    exit 1
fi
echo "Layering holds in $files files."
