#!/usr/bin/env bash
# Benchmarks: they print figures next to their targets; nothing here passes or fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target bench_query bench_startup Vantor Halcyra \
    floor_vantor floor_halcyra bench_find bench_find_window bench_watch bench_watch_alert \
    bench_history kv-gamesim
if [ -f build-release/build.ninja ] && grep -q bench_display_startup build-release/build.ninja; then
    cmake --build build-release -j "$(nproc)" --target bench_display_startup
fi
QT_QPA_PLATFORM=offscreen build-release/benchmarks/bench_query
QT_QPA_PLATFORM=offscreen build-release/benchmarks/bench_startup
QT_QPA_PLATFORM=offscreen build-release/benchmarks/bench_find
QT_QPA_PLATFORM=offscreen build-release/benchmarks/bench_find_window
QT_QPA_PLATFORM=offscreen build-release/benchmarks/bench_watch
QT_QPA_PLATFORM=offscreen build-release/benchmarks/bench_watch_alert
QT_QPA_PLATFORM=offscreen build-release/benchmarks/bench_history

# Start-up on a real X display: the desktop's own, or a virtual one (Debian package xvfb).
display_bench=build-release/benchmarks/bench_display_startup
if [ ! -x "$display_bench" ]; then
    echo "start-up on a real display: skipped (built without the X client library, libxcb)"
elif [ -n "${DISPLAY:-}" ]; then
    "$display_bench"
elif command -v Xvfb >/dev/null; then
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$displayfile"' EXIT
    for _ in $(seq 1 100); do
        [ -s "$displayfile" ] && break
        sleep 0.05
    done
    if [ -s "$displayfile" ]; then
        DISPLAY=":$(head -n1 "$displayfile")" "$display_bench"
    else
        echo "start-up on a real display: skipped (Xvfb did not start)"
    fi
else
    echo "start-up on a real display: skipped (no DISPLAY and no Xvfb; Debian package xvfb)"
fi
