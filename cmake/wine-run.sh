#!/usr/bin/env bash
# Runs a Windows test executable under Wine with the settings of the test prefix.
# scripts/wine-env.sh exports WINEPREFIX, DISPLAY and XAUTHORITY (make test's, or a script of the tests'). Without
# WINEPREFIX it refuses: Wine would make and use the user's own prefix, ~/.wine.
#
# What the test's process prints goes to files, copied to the wrapper's output as they grow. The verdict is taken
# once nothing but those copies holds the files: when the test's own process has ended and no process it left
# behind (a child inherits its standard handles, and Wine's server holds them for it) has them open. A process that
# still holds them LEFT_SECONDS after the test's own process ended fails the test, named in the message: it could
# still write a line that changes what the output shows, so no verdict depends on when it writes. Everything
# written until then reaches the wrapper's output before it ends, and a failure quotes the line that decided it.
#
# ctest runs two kinds of command through here, and judges each by what the program reported, by its exit status
# and by what Wine printed, together:
# - a test (ctest passes --gtest_filter) passes when the XML report gtest writes (this asks for one) is complete,
#   names a test and no failure, no line of stdout starts with "[  FAILED  ]" (a failing SetUpTestSuite or
#   TearDownTestSuite shows nowhere else) and the process ended with status 0. A run whose tests all skipped
#   themselves ends with status 77, which ctest takes as a skip (SKIP_RETURN_CODE in tests/CMakeLists.txt): gtest's
#   own "[  SKIPPED ]" shows also for the tests of a suite whose set-up failed.
# - the test listing of ctest's discovery (--gtest_list_tests) counts when gtest wrote the whole list (it writes it
#   to a file as well, and the two must hold the same tests) and the process ended with status 0.
# A crash of our code fails the run whatever the status, which Wine may leave at 0 when the crash comes in a static
# destructor: Wine's "wine: Unhandled ..." on stderr and its debugger's "Unhandled exception: ..." on stdout count
# wherever they stand (an unfinished line of the program's may come before them).
# Each test program creates the file TAVLO_WINE_STARTED names before any other code of ours runs
# (tests/wrapper/MarkStarted.cpp). A Wine process now and then dies before the program starts, on a loaded machine:
# a run that did not mark its start, printed nothing, wrote no report and shows no crash is tried again, up to 3
# times, and one that then counts is named in the warnings below. A run that marked its start is judged at once.
# The one exit forgiven is the Linux loader's crash as the process ends (status 127 with "Inconsistency detected by
# ld.so" on stderr): it comes after the Windows process has ended and hides its exit code, so the run counts on the
# strength of its report and output, with a warning on stderr (TAVLO_WINE_WARNINGS may name a file that collects
# the warnings).
# The files live in a folder of the wrapper's own in TMPDIR (tavlo-wine-run-*), removed as it ends. One that a
# killed wrapper left is removed by the next wrapper: a folder at least a minute old whose lock no process holds.
# Anything else (a program that is not a test, a caller that names its own --gtest_output) runs unchanged.
# TAVLO_WINE names the command that runs a Windows program (default wine); the wrapper's own test replaces it.
set -u
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LANG=${LANG:-C.UTF-8}
WINE=${TAVLO_WINE:-wine}
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run: WINEPREFIX is not set; run the Windows tests through make test, which sets the tests' prefix" \
        "(build/win/test-wineprefix) and display" >&2
    exit 1
fi
# The same address layout at every start where the system allows it (scripts/wine-env.sh, wine_fixed_layout, says
# why): otherwise now and then a Wine process ends before the program starts, a test's or one that a test starts.
FIXED_LAYOUT=()
setarch "$(uname -m)" -R true 2>/dev/null && FIXED_LAYOUT=(setarch "$(uname -m)" -R)
RUN_TRIES=3
SKIP_STATUS=77
LEFT_SECONDS=5

mode=unchanged
for arg in "${@:2}"; do
    case $arg in
    --gtest_output=*) mode=unchanged; break ;;
    --gtest_list_tests) mode=list ;;
    --gtest_filter=*) [ $mode = list ] || mode=run ;;
    esac
done
[ $mode != unchanged ] || exec "${FIXED_LAYOUT[@]}" "$WINE" "$@"

# The folders of wrappers that were killed (ctest's time-out, a closed terminal) and so could not remove their own.
# Each wrapper holds the lock in its folder while it lives; a new folder is given a minute to take it.
sweep() {
    local dir
    for dir in "${TMPDIR:-/tmp}"/tavlo-wine-run-*/; do
        [ -d "$dir" ] && [ -n "$(find "$dir" -maxdepth 0 -mmin +1 2>/dev/null)" ] || continue
        flock -n "$dir/lock" true 2>/dev/null && rm -rf "$dir"
    done
}
sweep
work=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-wine-run-XXXXXX") || exit 1
# Removed by make test's watcher too (run_note in scripts/common.sh), should this be killed first.
[ -z "${TAVLO_TEST_RUN:-}" ] || echo "path $work" 2>/dev/null >>"$TAVLO_TEST_RUN/notes"
trap 'rm -rf "$work"' EXIT
exec {lock}>"$work/lock"
flock -n "$lock" || exit 1
report=$work/report.xml out=$work/stdout err=$work/stderr started=$work/started
program=$(basename "$1")

# The output files as patterns for find's -lname (a TMPDIR may hold a pattern's special characters).
out_glob=$(sed 's/[][*?\\]/\\&/g' <<<"$out") err_glob=${out_glob%stdout}stderr
# Sets left to the processes that hold the output files open, but for the copies (pids in the arguments) and their
# children. No command substitutions: this runs once for every test.
find_holders() {
    local fd pid stat
    local -A seen=()
    left=
    while read -r fd; do
        pid=${fd#/proc/} pid=${pid%%/*}
        [ -z "${seen[$pid]:-}" ] || continue
        seen[$pid]=1
        { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || continue
        stat=${stat##*) } # the fields after the command's name, the parent's pid second
        stat=${stat#* }
        [[ " $* " == *" $pid "* || " $* " == *" ${stat%% *} "* ]] || left+=" $pid"
    done < <(find /proc/[0-9]*/fd \( -lname "$out_glob" -o -lname "$err_glob" \) 2>/dev/null)
}
describe() { # pids
    local pid
    for pid in "$@"; do
        printf '%s (%s) ' "$pid" "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | sed 's/ *$//')"
    done
}

run() { # command...; sets rc and left (what still held the output)
    local pid copying copies=() until
    rm -f "$report" "$started"
    : >"$out"
    : >"$err"
    # Wine maps the Unix root to drive Z:, and gtest takes '/' as a path separator on Windows too.
    TAVLO_WINE_STARTED="Z:$started" "${FIXED_LAYOUT[@]}" "$WINE" "$@" "--gtest_output=xml:Z:$report" >"$out" 2>"$err" &
    pid=$!
    # Files, not pipes: a process the test leaves behind may hold them open, and only $pid is waited for. They are
    # copied as they grow, so a test that ctest stops at its time-out shows how far it got (polling: two copies for
    # every test would take more inotify instances than a user has). The copies end with $copying, a process that
    # ends with the wrapper at the latest, after reading the files to their end.
    tail ---disable-inotify -s 1 --pid=$$ -f /dev/null &
    copying=$!
    disown $copying
    tail ---disable-inotify -s 0.05 --pid="$copying" -n +1 -f "$out" &
    copies+=($!)
    tail ---disable-inotify -s 0.05 --pid="$copying" -n +1 -f "$err" >&2 &
    copies+=($!)
    wait "$pid"
    rc=$?
    # Wine closes the ended process's handles a moment later; a process the test left behind holds them on.
    until=$((${EPOCHREALTIME/./} + LEFT_SECONDS * 1000000))
    while find_holders "${copies[@]}" && [ -n "$left" ] && [ "${EPOCHREALTIME/./}" -lt $until ]; do
        sleep 0.1
    done
    [ -z "$left" ] || left=$(describe $left)
    kill "$copying"
    wait "${copies[@]}"
}
crash_line() {
    grep -m1 -hE 'wine: (Unhandled|Call from .* to unimplemented function)' "$err" ||
        grep -m1 -hE 'Unhandled exception: .* in [0-9]+-bit code' "$out"
}
crashed() {
    crash_line >/dev/null
}
loader_crash() {
    [ "$rc" -eq 127 ] && grep -q 'Inconsistency detected by ld.so' "$err" && ! crashed
}
warn() { # message, what the test script's summary lists
    echo "wine-run: warning: $1" >&2
    # ctest keeps no output of a test that passed: the test script lists these from this file.
    [ -n "${TAVLO_WINE_WARNINGS:-}" ] && echo "$2" >>"$TAVLO_WINE_WARNINGS"
    return 0
}
warn_loader_crash() { # what reported success, command...
    local what=$1
    shift
    warn "$what reported success, then its process died at exit in the Linux loader (status 127)" \
        "$* (died at exit, status 127)"
}
complete_report() {
    grep -q '</testsuites>' "$report" 2>/dev/null
}
problems=()
judge_exit() {
    if [ -n "$left" ]; then
        problems+=("a process the test left behind still held its output ${LEFT_SECONDS} s after the test's own process ended, free to change what it shows: $left")
    fi
    local line
    if line=$(crash_line); then
        problems+=("Wine reported an unhandled exception (the program crashed; the process ended with status $rc): $line")
    elif [ "$rc" -ne 0 ] && ! loader_crash; then
        problems+=("the process ended with status $rc")
    fi
}
fail() {
    local p
    for p in "${problems[@]}"; do echo "wine-run: $program: $p" >&2; done
    exit 1
}
# Runs the program until it reaches our code, at most RUN_TRIES times. Sets rc.
run_until_started() { # what runs (for messages), command...
    local what=$1 try statuses=()
    shift
    for ((try = 1; ; try++)); do
        run "$@"
        statuses+=("$rc")
        if [ -e "$started" ] || [ -s "$out" ] || [ -e "$report" ] || crashed; then
            [ $try -eq 1 ] || warn "$what did not start in $((try - 1)) of $try tries (statuses ${statuses[*]})" \
                "$* (did not start, then ran: statuses ${statuses[*]})"
            break
        fi
        if [ $try -ge $RUN_TRIES ]; then
            problems+=("$what did not start in $RUN_TRIES tries (statuses ${statuses[*]}): Wine did not start it")
            fail
        fi
        echo "wine-run: $program: $what did not start (status $rc); trying again" >&2
        sleep 1
    done
    # A program that runs without marking its start would be tried again after a crash before its output.
    if [ ! -e "$started" ] && { [ -s "$out" ] || [ -e "$report" ]; }; then
        problems+=("$what did not mark its start (the program is not built with tests/wrapper/MarkStarted.cpp)")
    fi
}

if [ $mode = list ]; then
    run_until_started "the test listing" "$@"
    judge_exit
    # The list on stdout names each test on a line of its own, indented; the file has a <testcase> for each.
    listed=$(grep -c '^  ' "$out")
    written=$(grep -c '<testcase ' "$report" 2>/dev/null)
    if ! complete_report; then
        problems+=("the test listing is incomplete: gtest wrote no list file")
    elif [ "$listed" != "$written" ]; then
        problems+=("the test listing is incomplete: it printed $listed of the $written tests gtest wrote to its file")
    fi
    [ ${#problems[@]} -eq 0 ] || fail
    [ "$rc" -eq 0 ] || warn_loader_crash "the test listing" "$@"
    exit 0
fi

run_until_started "the test" "$@"
judge_exit
# The report's first element holds the totals: <testsuites tests="1" failures="0" disabled="0" errors="0" ...>.
# A failure outside any test (a test environment's) comes as a <failure> of its own, not in the totals.
totals=$(grep -m1 -o '<testsuites [^>]*>' "$report" 2>/dev/null)
count() { # attribute name
    sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p" <<<"$totals"
}
tests=$(count tests) failures=$(count failures) errors=$(count errors)
if [ -z "$tests" ] || ! complete_report; then
    problems+=("the test wrote no complete report")
elif [ "$tests" -eq 0 ]; then
    problems+=("the report names no test that ran")
elif [ "$failures" != 0 ] || [ "$errors" != 0 ] || grep -q '<failure' "$report"; then
    problems+=("the report names a failure")
fi
if failed_lines=$(grep -m3 '^\[  FAILED  \]' "$out"); then
    problems+=("gtest's output names a failure (a failing SetUpTestSuite or TearDownTestSuite shows only there): ${failed_lines//$'\n'/ | }")
fi
[ ${#problems[@]} -eq 0 ] || fail
[ "$rc" -eq 0 ] || warn_loader_crash "the test" "$@"
if [ "$(grep -c '<skipped' "$report")" = "$tests" ]; then
    echo "wine-run: skipped (the test skipped itself)" >&2
    exit $SKIP_STATUS
fi
exit 0
