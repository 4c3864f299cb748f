#!/usr/bin/env bash
# Stands in for tail in the test of cmake/wine-run.sh (the case with the stand-in slow-copies): a copy of a file
# (tail -f FILE) ends 3 s after the real one, with the line STAND_IN_TAIL_END, as a copy still busy when
# the wrapper has its verdict. Anything else (tail -f /dev/null) is the real tail, TAVLO_REAL_TAIL.
[ "${*: -1}" != /dev/null ] || exec "${TAVLO_REAL_TAIL:?}" "$@"
"$TAVLO_REAL_TAIL" "$@"
status=$?
sleep 3
echo "${STAND_IN_TAIL_END:?}"
exit $status
