#!/usr/bin/env bash
# Stands in for wine in the test of cmake/wine-run.sh, to play what cannot be had on demand. STAND_IN says what:
#   loader-crash  runs the program, then ends as the Linux loader's crash at exit does: the ld.so line, status 127
#   cut-list      the same, but passes on only the first two lines the program printed
#   silent:N      the first N runs print nothing and end with status 1 (STAND_IN_RUNS names a file that counts
#                 them); later runs are real
set -u

loader_crash() {
    echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`i == _dl_ns[ns]._ns_loaded->l_nloaded' failed!" >&2
    exit 127
}

case ${STAND_IN:?} in
loader-crash)
    wine "$@"
    loader_crash
    ;;
cut-list)
    printed=$(wine "$@")
    head -n 2 <<<"$printed"
    loader_crash
    ;;
silent:*)
    runs=$(($(cat "${STAND_IN_RUNS:?}" 2>/dev/null || echo 0) + 1))
    echo "$runs" >"$STAND_IN_RUNS"
    [ "$runs" -gt "${STAND_IN#silent:}" ] || exit 1
    exec wine "$@"
    ;;
*)
    echo "stand-in-wine: unknown STAND_IN=$STAND_IN" >&2
    exit 2
    ;;
esac
