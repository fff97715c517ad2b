#!/usr/bin/env bash
# Both programs' AppStream metainfo files validate, offline, and launch the menu entries that
# scripts/install.sh writes. Exits 77 (skipped) where appstreamcli is missing.
#   test_metainfo.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
if ! command -v appstreamcli >/dev/null; then
    echo "SKIP: appstreamcli is missing (Debian package appstream; bash scripts/setup.sh installs it)"
    exit 77
fi
for program in Vantor Halcyra; do
    name=${program,,}
    file=$source_dir/data/metainfo/net.kestrava_mod.$program.metainfo.xml
    appstreamcli validate --no-net "$file" || fail "$file does not validate"
    grep -q "<launchable type=\"desktop-id\">kestrava-$name.desktop</launchable>" "$file" ||
        fail "$file launches no kestrava-$name.desktop"
    grep -q "write_entry kestrava-$name.desktop" "$source_dir/scripts/install.sh" ||
        fail "install.sh writes no kestrava-$name.desktop"
done
echo "PASS"
