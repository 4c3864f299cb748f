#!/usr/bin/env bash
# Stands in for wine in the test of cmake/wine-run.sh, to play what cannot be had on demand. STAND_IN says what:
#   loader-crash  runs the program, then ends as the Linux loader's crash at exit does: the ld.so line, status 127
#   loader-line   runs the program, then prints the ld.so line but keeps the program's status
#   cut-list      the same as loader-crash, but passes on only the first two lines the program printed
#   cut-report    runs the program, then cuts its report short after the totals, as a process killed while writing
#   unmarked      runs the program without the file it marks its start in
#   no-debugger   runs the program with Wine's debugger kept from starting: a crash shows only in Wine's line on
#                 stderr
#   no-stderr     runs the program with what Wine prints on stderr lost: a crash shows only in the debugger's
#                 report on stdout
#   silent:N      the first N runs print nothing and end with status 1, as a Wine process that died before the
#                 program started; later runs are real (STAND_IN_RUNS names a file that counts the runs)
#   crash:N       the same, but the first N runs print Wine's line for a crash
#   hang          runs nothing and never ends (at most 30 s), as a test that ctest stops at its time-out
set -u

loader_line() {
    echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`i == _dl_ns[ns]._ns_loaded->l_nloaded' failed!" >&2
}
# The first N runs (N after the colon in STAND_IN) only say "first"; later ones run the program.
first_runs() {
    local runs
    runs=$(($(cat "${STAND_IN_RUNS:?}" 2>/dev/null || echo 0) + 1))
    echo "$runs" >"$STAND_IN_RUNS"
    [ "$runs" -le "${STAND_IN#*:}" ]
}

case ${STAND_IN:?} in
loader-crash)
    wine "$@"
    loader_line
    exit 127
    ;;
loader-line)
    wine "$@"
    status=$?
    loader_line
    exit $status
    ;;
cut-list)
    printed=$(wine "$@")
    head -n 2 <<<"$printed"
    loader_line
    exit 127
    ;;
cut-report)
    wine "$@"
    status=$?
    report=${*: -1}
    report=${report#--gtest_output=xml:Z:}
    head -n 2 "$report" >"$report.cut" && mv "$report.cut" "$report"
    exit $status
    ;;
unmarked)
    exec env -u TAVLO_WINE_STARTED wine "$@"
    ;;
no-debugger)
    WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d" exec wine "$@"
    ;;
no-stderr)
    exec wine "$@" 2>/dev/null
    ;;
silent:*)
    first_runs && exit 1
    exec wine "$@"
    ;;
crash:*)
    if first_runs; then
        echo "wine: Unhandled page fault on read access to 0000000000000000 at address 000000007B012345 (thread 0024), starting debugger..." >&2
        exit 1
    fi
    exec wine "$@"
    ;;
hang)
    exec sleep 30
    ;;
*)
    echo "stand-in-wine: unknown STAND_IN=$STAND_IN" >&2
    exit 2
    ;;
esac
