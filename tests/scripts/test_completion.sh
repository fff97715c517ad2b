#!/usr/bin/env bash
# The bash completion of vantor-query: it parses, completes an option, a value of --sort, and the
# servers stored in Vantor.ini of the program's folder and of --system-folder.
#   test_completion.sh SOURCE_DIR
set -euo pipefail
script=$1/data/completion/vantor-query.bash
fail() { echo "FAIL: $*" >&2; exit 1; }
bash -n "$script" || fail "$script does not parse"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/System" "$work/Other" "$work/bin"
printf '#!/bin/sh\n' >"$work/System/vantor-query"
chmod +x "$work/System/vantor-query"
ln -s "$work/System/vantor-query" "$work/bin/vantor-query"
printf '[Halcyra.Servers]\r\nServer01=127.0.0.1:7777 Home\r\nServer02=10.1.2.3:7790 Far away\r\n'\
'Server03=\r\n[Other]\r\nServer01=9.9.9.9:1111\r\n' >"$work/System/Vantor.ini"
printf '[halcyra.servers]\nServer01=192.168.7.7:7000\n' >"$work/Other/vantor.INI"

# Completes the command line up to its end, as bash would, and prints the candidates.
cat >"$work/complete.sh" <<'INNER'
source "$1"
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
# bash splits the words at its word breaks; a colon becomes a word of its own.
read -r -a COMP_WORDS <<<"${COMP_LINE//:/ : }"
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_vantor_query
printf '%s\n' "${COMPREPLY[@]}"
INNER
complete_line() {
    PATH="$work/bin:$PATH" bash "$work/complete.sh" "$script" "$1"
}

check() {  # line expected...
    local line=$1
    shift
    local got expected
    got=$(complete_line "$line" | sort)
    expected=$(printf '%s\n' "$@" | sort)
    [ "$got" = "$expected" ] || fail "'$line' completed to [$got], expected [$expected]"
}

check "vantor-query --not-" --not-empty --not-full
check "vantor-query --has" --has-humans
check "vantor-query --ret" --retry
check "vantor-query --sort ping,-pl" ping,-players
check "vantor-query " 127.0.0.1:7777 10.1.2.3:7790
check "vantor-query 10" 10.1.2.3:7790
# after the colon bash replaces only the part behind it
check "vantor-query 127.0.0.1:7" 7777
check "vantor-query --system-folder $work/Other " 192.168.7.7:7000
echo "PASS"
