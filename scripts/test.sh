#!/usr/bin/env bash
# make test: installs what is missing, builds the three configurations and runs every test.
#   build/native  g++, ASan+UBSan: the portable core's tests
#   build/fuzz    clang, libFuzzer: each fuzz target for a short run over its committed corpus
#   build/win     mingw-w64: the program and its tests, run under Wine on a private Xvfb display, in a Wine prefix of
#                 their own (test-wineprefix), never make run's
# It all runs in a network of its own where the machine allows one (choose_network in common.sh), where make run's
# Wine prefix is hidden from it.
# Whatever it started ends with it, however it ends (watch_run in common.sh).
# Exits non-zero when anything fails.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
source "$ROOT/scripts/wine-env.sh"
tavlo_jobs "make test" || exit 1
FUZZ_SECONDS=${FUZZ_SECONDS:-20}

choose_network "make test" || exit 1
if [ "$NETWORK" != inside ]; then
    watch_run || { echo "test: the run's folder could not be made"; exit 1; }
    "$ROOT/scripts/setup.sh" --tests || { echo "test: set-up failed"; exit 1; }
    [ "$NETWORK" = shared ] || enter_private_network --hide "$WINE_USERS_PREFIX" "$ROOT/scripts/test.sh"
    # In the machine's network, the address of the tests' desk added by hand may be taken: said before the build.
    bash "$ROOT/tests/neighbours/neighbours.sh" check || exit 1
fi

failed=()
summary=()

configure_build() { # name, extra cmake args...
    local name=$1; shift
    local dir="$ROOT/build/$name"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null || return 1
    fi
    build_quietly "$dir" -j "$JOBS"
}

echo "== build: native (g++, ASan+UBSan)"
configure_build native -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DTAVLO_SANITIZE=ON -DTAVLO_BENCH=OFF \
    || failed+=("build native")
echo "== build: fuzz (clang, libFuzzer)"
configure_build fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTAVLO_FUZZ=ON -DTAVLO_TESTS=OFF \
    -DTAVLO_BENCH=OFF || failed+=("build fuzz")
echo "== build: windows (mingw-w64)"
configure_build win -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" || failed+=("build windows")

run_ctest() { # label, build dir, log's name in it, extra ctest arguments...
    local label=$1 dir=$2 log=$2/$3
    shift 3
    (cd "$dir" && ctest -j "$JOBS" --output-on-failure --timeout 180 "$@" >"$log" 2>&1)
    local rc=$?
    # Failures with their output, then ctest's own summary.
    sed -n '/^[0-9]*% tests passed/,$p' "$log"
    # A test listing that failed stops ctest before any test, with no summary.
    if ! grep -qE '^[0-9]+% tests passed' "$log"; then
        echo "ctest ran no test (see $log):"
        tail -n 20 "$log"
    fi
    # Given --repeat until-pass, ctest passes a test that failed before passing: the summary names it.
    if [ $rc -eq 0 ] && grep -qE 'Test +#[0-9]+: .*\*\*\*(Failed|Exception|Timeout)' "$log"; then
        echo "passed only when run again (see $log):"
        grep -E 'Test +#[0-9]+: .*\*\*\*(Failed|Exception|Timeout)' "$log" | head -n 20
    fi
    if [ $rc -ne 0 ]; then
        # What each failing test printed: ctest -j writes it after the test's result line, before the next test's.
        awk '/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: .*\*\*\*(Failed|Exception|Timeout)/ { keep = 1; n = 0; print; next }
             /^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: |^ *Start +[0-9]+: |^[0-9]+% tests passed/ { keep = 0 }
             keep && n++ < 80' "$log"
        grep -E '^\s*[0-9]+/[0-9]+ Test .*(Failed|Exception|Timeout|Not Run)' "$log" | head -n 50
        failed+=("$label tests")
    fi
    summary+=("$label: $(grep -E '^[0-9]+% tests passed' "$log" || echo 'no summary')")
}

if [ -f build/native/CMakeCache.txt ]; then
    echo "== tests: native"
    run_ctest native "$ROOT/build/native" ctest.log
fi

if [ -f build/win/CMakeCache.txt ]; then
    # A stand-in of the session of the user who runs the tests, beside them from before their first display and Wine
    # process until after their last: the tests must leave it as they found it.
    users_session=("$ROOT/tests/users_session/users-session.sh" "$ROOT" "$ROOT/build/win/users-session")
    echo "== the user's session beside the tests"
    if ! NETWORK=$NETWORK bash "${users_session[0]}" arrive "${users_session[@]:1}"; then
        failed+=("the user's session")
        users_session=()
    fi
    echo "== tests: windows under Wine"
    # Where there is no private network, several checkouts on one machine share the discovery port 8810:
    # TAVLO_WINE_LOCK names a lock file that makes their Windows test runs take turns.
    if [ "$NETWORK" = shared ] && [ -n "${TAVLO_WINE_LOCK:-}" ]; then
        exec 9>"$TAVLO_WINE_LOCK"
        flock 9
    fi
    # The native desk can send from 127.0.0.2 and .3, which a Wine process cannot.
    [ -x "$ROOT/build/native/bin/testdesk" ] && export TAVLO_NATIVE_TESTDESK="$ROOT/build/native/bin/testdesk"
    trap 'wine_server_stop; xvfb_stop' EXIT
    if xvfb_start; then
        wine_prefix "$WINE_TEST_PREFIX" || failed+=("wine prefix")
        wine_server_start
        export TAVLO_WINE_WARNINGS="$ROOT/build/win/wine-warnings.log"
        rm -f "$TAVLO_WINE_WARNINGS"
        run_ctest windows "$ROOT/build/win" ctest.log -LE desktop
        if [ -s "$TAVLO_WINE_WARNINGS" ]; then
            echo "warning: these tests counted, but Wine did not start them at first or their process died at exit:"
            head -n 20 "$TAVLO_WINE_WARNINGS"
        fi
        wine_server_stop
        xvfb_stop
        trap - EXIT
    else
        failed+=("xvfb")
    fi
    # Each starts its displays and runs make run or make demo, which start Wine in the tests' prefix: after the tests
    # above, once their wineserver has stopped.
    echo "== tests: make run and make demo on desktops"
    run_ctest desktop "$ROOT/build/win" ctest-desktop.log -L desktop
    [ "$NETWORK" = shared ] && [ -n "${TAVLO_WINE_LOCK:-}" ] && exec 9>&-
    if [ ${#users_session[@]} -gt 0 ]; then
        echo "== the user's session after the tests"
        if bash "${users_session[0]}" leave "${users_session[@]:1}"; then
            summary+=("the user's session: kept as it was")
        else
            failed+=("the user's session")
        fi
    fi
fi

echo "== fuzz: ${FUZZ_SECONDS}s per target"
fuzz_one() { # exe
    local exe=$1 name work corpus
    name=$(basename "$exe"); name=${name#fuzz_}
    work="$ROOT/build/fuzz/work/$name"; corpus="$ROOT/fuzz/corpus/$name"
    mkdir -p "$work"
    local dirs=("$work")
    [ -d "$corpus" ] && dirs+=("$corpus")
    if "$exe" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$ROOT/build/fuzz/work/$name-" "${dirs[@]}" >"$ROOT/build/fuzz/work/$name.log" 2>&1; then
        echo "fuzz $name: ok"
    else
        echo "fuzz $name: FAILED"; tail -n 40 "$ROOT/build/fuzz/work/$name.log"; return 1
    fi
}
export -f fuzz_one; export ROOT FUZZ_SECONDS
fuzzers=$(find "$ROOT/build/fuzz/bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort)
if [ -n "$fuzzers" ]; then
    echo "$fuzzers" | xargs -P "$JOBS" -I{} bash -c 'fuzz_one "$@"' _ {} || failed+=("fuzz")
fi

echo "== summary"
for s in "${summary[@]}"; do echo "$s"; done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all passed"
