#!/usr/bin/env bash
# Runs a Windows test executable under Wine with the settings of the test prefix.
# scripts/wine-env.sh exports WINEPREFIX and DISPLAY; without them this falls back to the build's prefix.
#
# A test run (ctest passes --gtest_filter) is judged by the XML report gtest writes, not by the process's exit
# code alone: under Wine a process that has reported every test passed can still die at exit in the Linux loader
# ("Inconsistency detected by ld.so: dl-fini.c..."). Such a run passes with a warning on stderr; a run whose
# report is missing or names a failure never passes (TAVLO_WINE_WARNINGS may name a file that collects the
# warnings). Anything else (the test listing of ctest's discovery, a program that is not a test) runs unchanged.
set -u
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LANG=${LANG:-C.UTF-8}

judge=0
for arg in "$@"; do
    case $arg in
    --gtest_filter=*) judge=1 ;;
    --gtest_list_tests | --gtest_output=*) judge=0; break ;;
    esac
done
[ $judge -eq 1 ] || exec wine "$@"

report=$(mktemp "${TMPDIR:-/tmp}/tavlo-gtest-XXXXXX.xml") || exit 1
trap 'rm -f "$report"' EXIT
# Wine maps the Unix root to drive Z:, and gtest takes '/' as a path separator on Windows too.
wine "$@" "--gtest_output=xml:Z:$report"
rc=$?

# The report's first element holds the totals: <testsuites tests="1" failures="0" disabled="0" errors="0" ...>.
totals=$(grep -m1 -o '<testsuites [^>]*>' "$report" 2>/dev/null)
count() { # attribute name
    sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p" <<<"$totals"
}
tests=$(count tests) failures=$(count failures) errors=$(count errors)
if [ -n "$tests" ] && [ "$tests" -gt 0 ] && [ "$failures" = 0 ] && [ "$errors" = 0 ]; then
    if [ $rc -ne 0 ]; then
        echo "wine-run: warning: the test reported success, then its process ended with code $rc" >&2
        # ctest keeps no output of a test that passed: the test script lists these from this file.
        [ -n "${TAVLO_WINE_WARNINGS:-}" ] && echo "$* (exit code $rc)" >>"$TAVLO_WINE_WARNINGS"
    fi
    exit 0
fi
if [ -z "$tests" ]; then
    echo "wine-run: the test wrote no report (process exit code $rc)" >&2
elif [ "$tests" = 0 ]; then
    echo "wine-run: the report names no test that ran" >&2
fi
[ $rc -ne 0 ] && exit $rc
exit 1
