#!/usr/bin/env bash
# The test of the Wine wrapper: runs the probe (WrapperProbe.cpp) through cmake/wine-run.sh in one of the ways
# below and checks the wrapper's verdict as ctest would take it.
# usage: wine-run-test.sh --cases                                  the case names, one a line
#        wine-run-test.sh CASE WRAPPER PROBE.exe SKIP_STATUS       runs one case; exits 0 when the verdict is the
#                                                                  expected one (SKIP_STATUS: ctest's SKIP_RETURN_CODE)
set -u

# case | stand-in for wine (stand-in-wine.sh) | verdict | probe arguments | what the wrapper's stderr must say
# Verdicts: pass, skip (the skip status), fail (any other non-zero status), list (the probe's whole list on stdout,
# status 0). @WORK@ in the arguments stands for a folder of the case's own, as the probe names it. The stand-in
# slow-copies replaces tail, not wine (stand-in-tail.sh).
# One case more, sweeps_what_killed_wrappers_left, kills wrappers and checks what the next one removes.
CASES='
passes                                   |              | pass | --gtest_filter=Passes.*                       |
quotes_failed_in_a_message               |              | pass | --gtest_filter=QuotesAFailure.*               |
skips                                    |              | skip | --gtest_filter=Skips.*                        |
fails                                    |              | fail | --gtest_filter=Fails.*                        | the report names a failure
fails_saying_skipped                     |              | fail | --gtest_filter=SaysSkipped.*                  | the report names a failure
no_test_ran                              |              | fail | --gtest_filter=NoSuchSuite.*                  | the report names no test that ran
cut_report                               | cut-report   | fail | --gtest_filter=Passes.*                       | the test wrote no complete report
page_fault_at_exit                       |              | fail | --gtest_filter=Passes.* --ending=page-fault   | unhandled exception
no_debugger.unfinished_line_then_page_fault_at_exit | no-debugger | fail | --gtest_filter=Passes.* --ending=unfinished-line-then-page-fault | unhandled exception
no_stderr.page_fault_at_exit             | no-stderr    | fail | --gtest_filter=Passes.* --ending=page-fault   | unhandled exception
abort_at_exit                            |              | fail | --gtest_filter=Passes.* --ending=abort        | ended with status 3
terminate_at_exit                        |              | fail | --gtest_filter=Passes.* --ending=terminate    | ended with status 3
exit3_at_exit                            |              | fail | --gtest_filter=Passes.* --ending=exit3        | ended with status 3
abort_before_main_once                   |              | fail | --gtest_filter=Passes.* --first-run-ends=abort --runs=@WORK@/runs | ended with status 3
exit7_before_main_once                   |              | fail | --gtest_filter=Passes.* --first-run-ends=exit7 --runs=@WORK@/runs | ended with status 7
leaves_child                             |              | fail | --gtest_filter=Passes.* --leave-child=@WORK@  | a process the test left behind still held its output
leaves_child.ending_at_once              |              | fail | --gtest_filter=Passes.* --leave-child=@WORK@ --child-ends-after=0 | names a failure (a failing SetUpTestSuite or TearDownTestSuite shows only there): [  FAILED  ] Child.Ends
leaves_child.ending_after_300ms          |              | fail | --gtest_filter=Passes.* --leave-child=@WORK@ --child-ends-after=300 | names a failure (a failing SetUpTestSuite or TearDownTestSuite shows only there): [  FAILED  ] Child.Ends
leaves_child.ending_after_2000ms         |              | fail | --gtest_filter=Passes.* --leave-child=@WORK@ --child-ends-after=2000 | unhandled exception (the program crashed; the process ended with status 0): wine: Unhandled page fault
copies_end_before_the_wrapper            | slow-copies  | pass | --gtest_filter=Passes.*                       |
suite_set_up_fails                       |              | fail | --gtest_filter=SuiteSetUpFails.*              | output names a failure
suite_tear_down_fails                    |              | fail | --gtest_filter=SuiteTearDownFails.*           | output names a failure
environment_tear_down_fails              |              | fail | --gtest_filter=Passes.* --environment-tear-down-fails | the report names a failure
loader_crash.passes                      | loader-crash | pass | --gtest_filter=Passes.*                       | died at exit in the Linux loader
loader_crash.skips                       | loader-crash | skip | --gtest_filter=Skips.*                        | died at exit in the Linux loader
loader_crash.fails                       | loader-crash | fail | --gtest_filter=Fails.*                        | the report names a failure
loader_crash.page_fault_at_exit          | loader-crash | fail | --gtest_filter=Passes.* --ending=page-fault   | unhandled exception
loader_crash.suite_set_up_fails          | loader-crash | fail | --gtest_filter=SuiteSetUpFails.*              | output names a failure
loader_crash.suite_tear_down_fails       | loader-crash | fail | --gtest_filter=SuiteTearDownFails.*           | output names a failure
loader_crash.environment_tear_down_fails | loader-crash | fail | --gtest_filter=Passes.* --environment-tear-down-fails | the report names a failure
loader_line.exit3_at_exit                | loader-line  | fail | --gtest_filter=Passes.* --ending=exit3        | ended with status 3
silent_twice                             | silent:2     | pass | --gtest_filter=Passes.*                       | did not start (status 1); trying again
silent_always                            | silent:3     | fail | --gtest_filter=Passes.*                       | did not start in 3 tries (statuses 1 1 1)
crash_before_start_once                  | crash:1      | fail | --gtest_filter=Passes.*                       | unhandled exception
unmarked                                 | unmarked     | fail | --gtest_filter=Passes.*                       | did not mark its start
list                                     |              | list | --gtest_list_tests                            |
list.loader_crash                        | loader-crash | list | --gtest_list_tests                            | died at exit in the Linux loader
list.cut_short                           | cut-list     | fail | --gtest_list_tests                            | printed 1 of the 7 tests
list.page_fault_at_exit                  |              | fail | --gtest_list_tests --ending=page-fault        | unhandled exception
list.exit3_at_exit                       |              | fail | --gtest_list_tests --ending=exit3             | ended with status 3
list.silent_twice                        | silent:2     | list | --gtest_list_tests                            | did not start (status 1); trying again
list.silent_always                       | silent:3     | fail | --gtest_list_tests                            | did not start in 3 tries (statuses 1 1 1)
'
# The probe's tests, as gtest lists them.
PROBE_LIST='Passes.
  Passes
QuotesAFailure.
  Passes
Fails.
  Fails
SaysSkipped.
  Fails
Skips.
  Skips
SuiteSetUpFails.
  Passes
SuiteTearDownFails.
  Passes'
# The line each copy of the stand-in for tail ends with.
export STAND_IN_TAIL_END='(the copy ended)'
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }

SWEEP_CASE=sweeps_what_killed_wrappers_left
if [ "${1:-}" = --cases ]; then
    sed -n 's/^\([a-z0-9_.]*\) *|.*/\1/p' <<<"$CASES"
    echo $SWEEP_CASE
    exit 0
fi
[ $# -eq 4 ] || { echo "usage: $0 --cases | $0 CASE WRAPPER PROBE.exe SKIP_STATUS" >&2; exit 2; }
name=$1 wrapper=$2 probe=$3 skip_status=$4
here=$(cd "$(dirname "$0")" && pwd)
# The folder is the wrapper's kind (tavlo-wine-run-*) and holds its lock the same way, so that a wrapper removes it
# when this script was killed.
work=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-wine-run-test-XXXXXX") || exit 2
# Removed by make test's watcher too (run_note in scripts/common.sh), should this be killed first.
[ -z "${TAVLO_TEST_RUN:-}" ] || echo "path $work" 2>/dev/null >>"$TAVLO_TEST_RUN/notes"
trap 'rm -rf "$work"' EXIT
exec {lock}>"$work/lock"
flock -n "$lock" || exit 2

# A wrapper killed while its test runs (ctest's time-out) leaves its folder; the next wrapper removes it, but not
# the folder of a wrapper still running, however old, nor a new one that may not hold its lock yet.
if [ "$name" = $SWEEP_CASE ]; then
    export TMPDIR=$work/tmp TAVLO_WINE=$here/stand-in-wine.sh
    mkdir "$TMPDIR"
    start_hanging() { # sets started: the folder of a new wrapper whose test hangs, in a session of its own
        local before
        before=$(ls "$TMPDIR")
        STAND_IN=hang setsid "$wrapper" "$probe" --gtest_filter=Passes.* >/dev/null 2>&1 &
        session=$!
        for ((i = 0; i < 100; i++)); do
            started=$(ls "$TMPDIR" | grep -vxF -e "$before" | head -n 1)
            [ -z "$started" ] || { started=$TMPDIR/$started; return 0; }
            sleep 0.1
        done
        return 1
    }
    problems=()
    start_hanging || problems+=("the first wrapper made no folder")
    killed=$started
    kill -KILL -- -"$session"
    [ -e "$killed" ] || problems+=("expected the killed wrapper to leave its folder")
    start_hanging || problems+=("the second wrapper made no folder")
    running=$started running_session=$session
    mkdir "$TMPDIR/tavlo-wine-run-new"
    touch -d '2 minutes ago' "$killed" "$running"
    STAND_IN= TAVLO_WINE=wine "$wrapper" "$probe" --gtest_filter=Passes.* >"$work/stdout" 2>"$work/stderr" ||
        problems+=("the next wrapper did not pass")
    echo "== $name: left $(ls "$TMPDIR" | tr '\n' ' ')"
    [ ! -e "$killed" ] || problems+=("expected the next wrapper to remove the folder the killed one left")
    [ -e "$running" ] || problems+=("expected the next wrapper to keep the folder of one still running")
    [ -e "$TMPDIR/tavlo-wine-run-new" ] || problems+=("expected the next wrapper to keep a new folder")
    [ "$(ls "$TMPDIR" | wc -l)" -eq 3 ] || problems+=("expected the next wrapper to leave no folder of its own")
    kill -KILL -- -"$running_session"
    if [ ${#problems[@]} -gt 0 ]; then
        printf 'FAILED: %s\n' "${problems[@]}"
        exit 1
    fi
    echo "ok"
    exit 0
fi

row=$(grep -E "^$name +\|" <<<"$CASES") || { echo "no case $name" >&2; exit 2; }
IFS='|' read -r _ stand_in verdict args says <<<"$row"
stand_in=$(trim "$stand_in") verdict=$(trim "$verdict") says=$(trim "$says")
read -r -a args <<<"$args"
args=("${args[@]//@WORK@/Z:$work}")
path=$PATH
if [ "$stand_in" = slow-copies ]; then
    # Each copy of the test's output ends a while after the output, with a line of its own.
    mkdir "$work/bin"
    ln -s "$here/stand-in-tail.sh" "$work/bin/tail"
    export TAVLO_REAL_TAIL
    TAVLO_REAL_TAIL=$(command -v tail)
    path=$work/bin:$PATH
elif [ -n "$stand_in" ]; then
    export TAVLO_WINE=$here/stand-in-wine.sh STAND_IN=$stand_in STAND_IN_RUNS=$work/runs
fi
export TAVLO_WINE_WARNINGS=$work/warnings

PATH=$path "$wrapper" "$probe" "${args[@]}" >"$work/stdout" 2>"$work/stderr"
rc=$?
echo "== $name: $wrapper $probe ${args[*]} (stand-in: ${stand_in:-none}) ended with $rc"
echo "-- stdout"; cat "$work/stdout"
echo "-- stderr"; cat "$work/stderr"
echo "--"

problems=()
case $verdict in
pass) [ $rc -eq 0 ] || problems+=("expected a pass") ;;
skip) [ $rc -eq "$skip_status" ] || problems+=("expected a skip (status $skip_status)") ;;
fail) [ $rc -ne 0 ] && [ $rc -ne "$skip_status" ] || problems+=("expected a failure that ctest does not take as a skip") ;;
list)
    [ $rc -eq 0 ] || problems+=("expected the listing to count")
    [ "$(tr -d '\r' <"$work/stdout")" = "$PROBE_LIST" ] || problems+=("expected the probe's whole list on stdout")
    ;;
esac
if [ -n "$says" ] && ! grep -qF -- "$says" "$work/stderr"; then
    problems+=("expected stderr to say \"$says\"")
fi
# A forgiven crash of the loader, or a run that counted only when tried again, is collected for the test script's
# summary.
if [ -n "$stand_in" ] && [ "$stand_in" != slow-copies ] && [ "$verdict" != fail ] && [ ! -s "$work/warnings" ]; then
    problems+=("expected a line in TAVLO_WINE_WARNINGS")
fi
# All that the copies give reaches the wrapper's output before it ends.
if [ "$stand_in" = slow-copies ] && [ "$(tail -n 1 "$work/stdout")" != "$STAND_IN_TAIL_END" ]; then
    problems+=("expected the wrapper's stdout to end with the copy's last line, \"$STAND_IN_TAIL_END\"")
fi
# A child the probe leaves behind that holds the test's stdout and stderr until told: the verdict must come while
# it still runs. Then it may end.
if [[ " ${args[*]} " == *" --leave-child="* && " ${args[*]} " != *" --child-ends-after="* ]]; then
    [ ! -e "$work/child-ended" ] || problems+=("expected the verdict before the probe's child ended")
    touch "$work/child-may-end"
    for ((i = 0; i < 100; i++)); do
        [ ! -e "$work/child-ended" ] || break
        sleep 0.1
    done
fi
if [ ${#problems[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${problems[@]}"
    exit 1
fi
echo "ok: $verdict"
