#!/usr/bin/env bash
# The systemd user units of the manual page's examples (docs/examples/): the page shows them as
# they are, the service's command writes the metrics file whole or not at all, and they pass
# systemd-analyze verify without a word of complaint, their manual page included (that part
# skipped, with the reason, where systemd-analyze is not installed).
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The service's command, run as systemd would run it (continued lines joined, $$ a dollar) with
# this build's vantor-query: a round with a silent server is written whole, a usage error keeps
# the last metrics, and no temporary file is left behind either way.
[ -x "$build/monitor/vantor-query" ] || fail "$build/monitor/vantor-query is missing"
command_line=$(sed -n '/^ExecStart=/,/[^\\]$/p' "$source_dir/docs/examples/vantor-metrics.service" |
               sed 's/\\$/ /' | tr -d '\n')
script=${command_line#*\'}
script=${script%\'*}
script=${script//\$\$/\$}
[[ $command_line == "ExecStart=/bin/sh -c '"* ]] || fail "the service does not run /bin/sh -c: $command_line"
mkdir -p "$work/state"
run_service() {
    env VANTOR_SERVERS="$1" VANTOR_METRICS="$work/state/vantor.prom" \
        PATH="$build/monitor:$PATH" /bin/sh -c "$script"
}
# A port below 1000 is never queried and counts as a silent server (exit status 1) at once,
# without any network.
echo 127.0.0.1:9 >"$work/servers.txt"
set +e
run_service "$work/servers.txt" 2>"$work/errors.txt"
status=$?
set -e
[ "$status" -le 1 ] || fail "the service failed with $status on a round"
grep -q '^vantor_server_up{server="127.0.0.1:9",' "$work/state/vantor.prom" ||
    fail "no vantor_server_up in the metrics: $(cat "$work/state/vantor.prom")"
tail -n 1 "$work/state/vantor.prom" | grep -q '^vantor_query_duration_seconds [0-9.]*$' ||
    fail "the metrics file does not end with the round's duration"
cp "$work/state/vantor.prom" "$work/last.prom"
set +e
run_service "$work/no-such-servers.txt" 2>/dev/null
status=$?
set -e
[ "$status" -eq 2 ] || fail "a usage error gave status $status, not 2"
cmp -s "$work/state/vantor.prom" "$work/last.prom" || fail "a usage error replaced the metrics"
[ "$(ls "$work/state")" = vantor.prom ] || fail "left behind: $(ls "$work/state")"

if ! command -v systemd-analyze >/dev/null; then
    echo "SKIP: systemd-analyze is not installed (Debian package systemd)"
    exit 77
fi
[ -f "$build/man/vantor-query.1" ] ||
    fail "no manual page in $build/man: scdoc is missing (Debian package scdoc; bash scripts/setup.sh installs it)"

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
