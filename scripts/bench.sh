#!/usr/bin/env bash
# make bench: builds the benchmarks without sanitizers and runs them; the Windows drivers run under Wine, in the tests'
# Wine prefix and, where the machine allows one, in a network of their own (choose_network in common.sh), where make
# run's prefix is hidden. What it starts ends with it, however it ends (watch_run in common.sh).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
source "$ROOT/scripts/wine-env.sh"
tavlo_jobs "make bench" || exit 1
choose_network "make bench"
if [ "$NETWORK" != inside ]; then
    watch_run
    "$ROOT/scripts/setup.sh" --bench
    [ "$NETWORK" = shared ] || enter_private_network --hide "$WINE_USERS_PREFIX" "$ROOT/scripts/bench.sh"
fi
[ -f build/bench/CMakeCache.txt ] || cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTAVLO_TESTS=OFF >/dev/null
[ -f build/win/CMakeCache.txt ] || cmake -S . -B build/win -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" >/dev/null
build_quietly build/bench -j "$JOBS"
build_quietly build/win -j "$JOBS"
echo "machine: $(uname -m), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
for b in build/bench/bin/bench_*; do
    [ -x "$b" ] && "$b"
done
shopt -s nullglob
drivers=(build/win/bin/bench_win32_*.exe)
if [ ${#drivers[@]} -gt 0 ]; then
    trap 'wine_server_stop; xvfb_stop' EXIT
    xvfb_start
    wine_prefix "$WINE_TEST_PREFIX"
    wine_server_start
    export TAVLO_NATIVE_TESTDESK="$ROOT/build/bench/bin/testdesk"
    for d in "${drivers[@]}"; do wine "$d"; done
fi
