#!/usr/bin/env bash
# The test of the Wine wrapper: runs the probe (WrapperProbe.cpp) through cmake/wine-run.sh in one of the ways
# below and checks the wrapper's verdict as ctest would take it.
# usage: wine-run-test.sh --cases                                  the case names, one a line
#        wine-run-test.sh CASE WRAPPER PROBE.exe SKIP_STATUS       runs one case; exits 0 when the verdict is the
#                                                                  expected one (SKIP_STATUS: ctest's SKIP_RETURN_CODE)
set -u

# case | stand-in for wine (stand-in-wine.sh) | verdict | probe arguments | what the wrapper's stderr must say
# Verdicts: pass, skip (the skip status), fail (any other non-zero status), list (the probe's whole list on stdout,
# status 0). @WORK@ in the arguments stands for a folder of the case's own, as the probe names it.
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
leaves_child                             |              | pass | --gtest_filter=Passes.* --leave-child=@WORK@  |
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
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }

if [ "${1:-}" = --cases ]; then
    sed -n 's/^\([a-z0-9_.]*\) *|.*/\1/p' <<<"$CASES"
    exit 0
fi
[ $# -eq 4 ] || { echo "usage: $0 --cases | $0 CASE WRAPPER PROBE.exe SKIP_STATUS" >&2; exit 2; }
name=$1 wrapper=$2 probe=$3 skip_status=$4
row=$(grep -E "^$name +\|" <<<"$CASES") || { echo "no case $name" >&2; exit 2; }
IFS='|' read -r _ stand_in verdict args says <<<"$row"
stand_in=$(trim "$stand_in") verdict=$(trim "$verdict") says=$(trim "$says")
read -r -a args <<<"$args"

work=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-wine-run-test-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
args=("${args[@]//@WORK@/Z:$work}")
if [ -n "$stand_in" ]; then
    TAVLO_WINE="$(cd "$(dirname "$0")" && pwd)/stand-in-wine.sh"
    export TAVLO_WINE STAND_IN=$stand_in STAND_IN_RUNS=$work/runs
fi
export TAVLO_WINE_WARNINGS=$work/warnings

"$wrapper" "$probe" "${args[@]}" >"$work/stdout" 2>"$work/stderr"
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
if [ -n "$stand_in" ] && [ "$verdict" != fail ] && [ ! -s "$work/warnings" ]; then
    problems+=("expected a line in TAVLO_WINE_WARNINGS")
fi
# The child the probe leaves behind holds the test's stdout and stderr: the verdict must come while it still runs.
# Then it may end.
if [[ " ${args[*]} " == *" --leave-child="* ]]; then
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
