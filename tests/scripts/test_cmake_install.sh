#!/usr/bin/env bash
# cmake --install of this build into scratch prefixes: every file in its place, nothing of the
# desktop programs, and the installed vantor-query runs from PREFIX/bin. The query component
# alone is what the Debian package holds.
#   test_cmake_install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$build/man/vantor-query.1" ] ||
    fail "no manual pages in $build/man: scdoc is missing (Debian package scdoc; bash scripts/setup.sh installs it)"

# The files below a folder, one relative path a line, sorted.
listing() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }
expect_files() {  # folder, expected paths...
    local folder=$1
    shift
    local expected
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    [ "$(listing "$folder")" = "$expected" ] ||
        fail "files of $folder differ:$(diff <(printf '%s\n' "$expected") <(listing "$folder") || true)"
}
query_files=(bin/vantor-query share/man/man1/vantor-query.1.gz
             share/bash-completion/completions/vantor-query share/doc/vantor-query/copyright
             share/doc/vantor-query/examples/vantor-metrics.service
             share/doc/vantor-query/examples/vantor-metrics.timer)

# A whole install into a prefix: vantor-query and the simulator, each with its manual page.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
expect_files "$work/prefix" "${query_files[@]}" bin/kv-gamesim share/man/man1/kv-gamesim.1.gz
version=$("$work/prefix/bin/vantor-query" --version) || fail "the installed vantor-query fails"
[[ $version =~ ^vantor-query\ [0-9]+\.[0-9]+ ]] || fail "--version printed: $version"
"$work/prefix/bin/kv-gamesim" --help >/dev/null || fail "the installed kv-gamesim fails"
# Works from the prefix alone: no run path back into the build.
if command -v readelf >/dev/null; then
    ! readelf -d "$work/prefix/bin/vantor-query" | grep -F -- "$build" ||
        fail "the installed vantor-query still looks for libraries in the build"
fi
[ "$(stat -c %a "$work/prefix/bin/vantor-query")" = 755 ] || fail "vantor-query is not 0755"
for file in share/man/man1/vantor-query.1.gz share/bash-completion/completions/vantor-query; do
    [ "$(stat -c %a "$work/prefix/$file")" = 644 ] || fail "$file is not 0644"
done
gzip -t "$work/prefix/share/man/man1/vantor-query.1.gz" || fail "the manual page is no gzip file"
cmp -s <(gzip -dc "$work/prefix/share/man/man1/vantor-query.1.gz") "$build/man/vantor-query.1" ||
    fail "the installed manual page is not the built one"
if command -v man >/dev/null; then
    MANPATH=$work/prefix/share/man man -w vantor-query >/dev/null || fail "man does not find the page"
fi
bash -n "$work/prefix/share/bash-completion/completions/vantor-query" ||
    fail "the installed completion does not parse"

# DESTDIR puts the same tree below a staging folder.
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/kv >"$work/install.log" ||
    fail "cmake --install with DESTDIR failed: $(cat "$work/install.log")"
expect_files "$work/stage/opt/kv" "${query_files[@]}" bin/kv-gamesim share/man/man1/kv-gamesim.1.gz
"$work/stage/opt/kv/bin/vantor-query" --version >/dev/null || fail "the staged vantor-query fails"

# The package's components: vantor-query's files, and the Debian changelog only when asked for.
cmake --install "$build" --prefix "$work/query" --component query >/dev/null ||
    fail "cmake --install --component query failed"
expect_files "$work/query" "${query_files[@]}"
cmake --install "$build" --prefix "$work/deb" --component deb >/dev/null ||
    fail "cmake --install --component deb failed"
expect_files "$work/deb" share/doc/vantor-query/changelog.gz
gzip -dc "$work/deb/share/doc/vantor-query/changelog.gz" | head -1 |
    grep -qE '^vantor-query \([0-9.]+\) unstable; urgency=medium$' || fail "changelog heading"
echo PASS
