#!/usr/bin/env bash
# The systemd user units of the manual page's examples (docs/examples/): the page shows them as
# they are, and they pass systemd-analyze verify without a word of complaint, their manual page
# included (skipped, with the reason, where systemd-analyze is not installed).
#   test_systemd_units.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
# The manual page shows each unit as it is in docs/examples/ (after the file's opening comment).
for unit in vantor-metrics.service vantor-metrics.timer; do
    shown=$(awk -v heading="_${unit}_:" '
        $0 == heading { found = 1; next }
        found && $0 == "```" { if (inside) exit; inside = 1; next }
        inside { gsub(/\\\\/, "\\"); print }' "$source_dir/docs/man/vantor-query.1.scd")
    [ "$shown" = "$(sed -n '/^\[Unit\]/,$p' "$source_dir/docs/examples/$unit")" ] ||
        fail "the manual page's $unit differs from docs/examples/$unit"
done

if ! command -v systemd-analyze >/dev/null; then
    echo "SKIP: systemd-analyze is not installed (Debian package systemd)"
    exit 77
fi
[ -f "$build/man/vantor-query.1" ] ||
    fail "no manual page in $build/man: scdoc is missing (Debian package scdoc; bash scripts/setup.sh installs it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A user manager of its own: a runtime folder and a home; man finds the built page, which the
# units name as their documentation.
mkdir -m 0700 "$work/run"
mkdir -p "$work/home" "$work/man/man1" "$work/units"
ln -s "$build/man/vantor-query.1" "$work/man/man1/vantor-query.1"
cp "$source_dir/docs/examples/vantor-metrics.service" "$source_dir/docs/examples/vantor-metrics.timer" \
    "$work/units/"
if ! output=$(cd "$work/units" && XDG_RUNTIME_DIR=$work/run HOME=$work/home MANPATH=$work/man \
                  systemd-analyze verify --user vantor-metrics.service vantor-metrics.timer 2>&1); then
    fail "systemd-analyze verify refuses the units: $output"
fi
# Settings it could not read are only warnings: they fail here too.
[ -z "$output" ] || fail "systemd-analyze verify warns: $output"
echo PASS
