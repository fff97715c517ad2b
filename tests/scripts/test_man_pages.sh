#!/usr/bin/env bash
# The manual pages of the build render without a warning from man, and each documents every
# option its program's --help lists.
#   test_man_pages.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v man >/dev/null || fail "man is missing (Debian package man-db; bash scripts/setup.sh installs it)"
[ -d "$build/man" ] || fail "no manual pages in $build/man: scdoc is missing (Debian package scdoc; bash scripts/setup.sh installs it)"

for entry in vantor-query:monitor/vantor-query Vantor:monitor/Vantor Halcyra:launcher/Halcyra \
             kv-gamesim:tools/kv-gamesim; do
    page=$build/man/${entry%%:*}.1
    program=$build/${entry#*:}
    [ -f "$page" ] || fail "$page is missing"
    [ -x "$program" ] || fail "$program is missing"
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
    # Plain text, hyphens as hyphens, no emphasis.
    text=$(LC_ALL=C MANWIDTH=200 man -l -P cat "$page" 2>/dev/null | col -bx)
    options=$("$program" --help | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | sed 's/^[ ,]*//' | sort -u)
    [ -n "$options" ] || fail "$program --help lists no option"
    for option in $options; do
        grep -qE -- "(^|[^a-zA-Z-])$option([^a-zA-Z-]|\$)" <<<"$text" ||
            fail "$page does not document $option of $program --help"
    done
done
echo "PASS"
