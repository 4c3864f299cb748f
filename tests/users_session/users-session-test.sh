#!/usr/bin/env bash
# The test of the stand-in of the user's session (users-session.sh): it arrives, a test changes what the tests must
# leave alone (or nothing), and leave must fail naming the change (or pass), then leave nothing of the stand-in
# behind: no process of its session, and no lock file of its display.
# usage: users-session-test.sh --cases          the case names, one a line
#        users-session-test.sh CASE SOURCE_DIR  runs one case
set -u

# case | what changes | what leave must say (- for a pass)
CASES='
unchanged            | nothing                                 | -
window_moved         | xdotool windowmove WINDOW 200 150        | geometry:
program_ended        | xdotool windowkill WINDOW                | program: ended
socket_replaced      | replace /tmp/.X11-unix/XNUMBER           | socket:
lock_removed         | rm -f /tmp/.XNUMBER-lock                 | lock:
other_socket_removed | rm -f the socket of another display     | the socket file of display :OTHER
'
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
if [ "${1:-}" = --cases ]; then
    sed -n 's/^\([a-z_]*\) *|.*/\1/p' <<<"$CASES"
    exit 0
fi
[ $# -eq 2 ] || { echo "usage: $0 --cases | $0 CASE SOURCE_DIR" >&2; exit 2; }
name=$1 source_dir=$(cd "$2" && pwd)
row=$(grep -E "^$name +\|" <<<"$CASES") || { echo "no such case: $name" >&2; exit 2; }
IFS='|' read -r _ change says <<<"$row"
change=$(trim "$change") says=$(trim "$says")
source "$source_dir/scripts/wine-env.sh"
stand_in=$source_dir/tests/users_session/users-session.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-users-session-test-XXXXXX") || exit 2
# Removed by make test's watcher too, should the case be killed before it removes the folder itself.
run_note path "$work"
dir=$work/session
problems=()
finish() {
    bash "$stand_in" stop "$source_dir" "$dir" >/dev/null 2>&1
    xvfb_stop
    if [ ${#problems[@]} -gt 0 ]; then
        printf 'FAILED: %s\n' "${problems[@]}"
        echo "--- leave printed:"
        cat "$work/leave.out" 2>/dev/null
        rm -rf "$work"
        exit 1
    fi
    rm -rf "$work"
    echo ok
}
trap finish EXIT

# Another display, whose server holds its lock when the stand-in arrives.
if [[ $change == *"another display"* ]]; then
    xvfb_start >/dev/null || { problems+=("the other display did not start"); exit 1; }
    other=${DISPLAY#:}
fi
NETWORK=$(in_network_of_its_own true >/dev/null 2>&1 && echo private || echo shared) \
    bash "$stand_in" arrive "$source_dir" "$dir" >"$work/arrive.out" 2>&1 ||
    { problems+=("the stand-in did not arrive: $(tail -n 5 "$work/arrive.out" | paste -sd ' ')"); exit 1; }
number=$(cat "$dir/number")
on_display() { DISPLAY=":$number" XAUTHORITY="$dir/key" timeout 10 "$@"; }
window=$(on_display xdotool search --name "^the user's program\$" | head -n 1)
[ -n "$window" ] || { problems+=("no window of the stand-in's program on :$number"); exit 1; }
case $change in
nothing) ;;
xdotool*) on_display ${change//WINDOW/$window} || problems+=("could not: $change") ;;
replace*)
    socket=/tmp/.X11-unix/X$number
    rm -f "$socket" && : >"$socket" || problems+=("could not replace $socket")
    ;;
rm\ -f\ /tmp*) ${change//NUMBER/$number} || problems+=("could not: $change") ;;
*another*) rm -f "/tmp/.X11-unix/X$other" || problems+=("could not remove the other display's socket") ;;
esac
bash "$stand_in" leave "$source_dir" "$dir" >"$work/leave.out" 2>&1
status=$?
says=${says//OTHER/${other:-}}
if [ "$says" = - ]; then
    [ $status -eq 0 ] || problems+=("expected leave to pass (status $status)")
else
    [ $status -ne 0 ] || problems+=("expected leave to fail")
    grep -qF -- "$says" "$work/leave.out" || problems+=("expected leave to say \"$says\"")
fi
# Nothing of the stand-in is left: leave stops it whether it passes or fails.
leader=$(cat "$dir/group" 2>/dev/null)
[ -z "$leader" ] || ! pgrep -g "$leader" >/dev/null ||
    problems+=("processes of the stand-in were left: $(pgrep -g "$leader" | xargs -r ps -o pid=,args= -p | paste -sd ';')")
[ ! -e "/tmp/.X$number-lock" ] || problems+=("the stand-in's display left its lock file /tmp/.X$number-lock")
exit 0
