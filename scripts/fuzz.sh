#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (with AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-fuzz/) and runs each for SECONDS (default 60) from its seed corpus in the tree:
#   ini_file     platform/fuzz/corpus/ini_file      ini reader and writer
#   reply_codec  monitor/fuzz/corpus/reply_codec    status, players and information rows
#   query_cycle  monitor/fuzz/corpus/query_cycle    the query cycle fed datagram sequences
#   favourites   monitor/fuzz/corpus/favourites     the game's favourites in any encoding
#   beacon_reply monitor/fuzz/corpus/beacon_reply   local-network beacon replies
#   server_line  monitor/fuzz/corpus/server_line    a server file's line (address, port, link)
# New inputs go to build-fuzz/corpus/, crashes to build-fuzz/crashes/. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bash scripts/fuzz.sh [SECONDS]   (each target runs that long; default 60)" >&2
    exit 2
fi
bash scripts/setup.sh

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
    ! clang++ -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    echo "Fuzzing needs clang with its libFuzzer runtime. Install them with:" >&2
    echo "  sudo apt-get install clang libclang-rt-14-dev" >&2
    exit 1
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKV_FUZZ=ON -DKV_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target fuzz_ini_file fuzz_reply_codec fuzz_query_cycle \
    fuzz_favourites fuzz_beacon_reply fuzz_server_line

targets=(
    "ini_file platform/fuzz_ini_file platform/fuzz/corpus/ini_file 4096"
    "reply_codec monitor/fuzz_reply_codec monitor/fuzz/corpus/reply_codec 2000"
    "query_cycle monitor/fuzz_query_cycle monitor/fuzz/corpus/query_cycle 8192"
    "favourites monitor/fuzz_favourites monitor/fuzz/corpus/favourites 8192"
    "beacon_reply monitor/fuzz_beacon_reply monitor/fuzz/corpus/beacon_reply 2000"
    "server_line monitor/fuzz_server_line monitor/fuzz/corpus/server_line 2048"
)
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/crashes
failed=()
for entry in "${targets[@]}"; do
    read -r name program seeds maxLength <<<"$entry"
    mkdir -p "build-fuzz/corpus/$name"
    echo "== $name: ${seconds} s"
    if ! "build-fuzz/$program" -max_total_time="$seconds" -max_len="$maxLength" \
        -artifact_prefix="build-fuzz/crashes/$name-" -print_final_stats=1 \
        "build-fuzz/corpus/$name" "$seeds"; then
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
    exit 1
fi
echo "Fuzzing found no fault."
