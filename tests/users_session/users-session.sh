#!/usr/bin/env bash
# A stand-in of the session of the user who runs make test, there from before the tests' first display and Wine
# process until after their last: the user's X display with a program of theirs shown on it. The display is served
# as a desktop's or a container's is seen from the tests' network: from a network of its own (where the machine
# allows one), so that only its socket file in /tmp/.X11-unix and its lock file are shared with the tests. The
# tests must not take, replace or remove either, nor end the program or change its window. Any other display whose
# server holds a lock when the tests start must keep its socket file as well.
# The stand-in starts no Wine program: one in make run's prefix would start the prefix's wineserver and services,
# which a monitor the user starts meanwhile would come to share, and its desktop would end with this display. make
# test keeps its programs out of that prefix by other means (the prefix is hidden from them, and wine_prefix refuses
# it by name).
# usage: users-session.sh arrive SOURCE_DIR DIR   starts it, with its records in DIR
#        users-session.sh leave SOURCE_DIR DIR    fails when any of it changed meanwhile, naming what; then stops it
#                                                 and fails if anything of it is left
#        users-session.sh stop SOURCE_DIR DIR     stops it
# Everything of a session runs in one process group, which stop ends; a session that arrive left (make test killed
# midway) ends within a second of the make test that started it, after an hour at the latest, or at the next arrive.
set -u
[ $# -eq 3 ] || { echo "usage: $0 arrive|leave|stop SOURCE_DIR DIR" >&2; exit 2; }
verb=$1 source_dir=$(cd "$2" && pwd) dir=$3
source "$source_dir/scripts/common.sh"
source "$source_dir/scripts/wine-env.sh"
# The program's window.
TITLE="the user's program"

# An X client of the user's display, through its socket file and with its key, for at most 10 s.
on_display() { DISPLAY=":$(cat "$dir/number")" XAUTHORITY="$dir/key" timeout 10 "$@"; }
window() { on_display xdotool search --name "^$TITLE\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window)" ] && [ -s "$dir/program.pid" ]; }
# What the tests must keep: the display's socket and lock file, that it answers through its socket as itself (its
# screen size is its own), and the program with its window, its place and size.
state() {
    local number window
    number=$(cat "$dir/number")
    echo "socket: $(stat -c %i "/tmp/.X11-unix/X$number" 2>/dev/null || echo gone)"
    echo "lock: $(stat -c %i "/tmp/.X$number-lock" 2>/dev/null || echo gone)" \
        "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")"
    echo "screen: $(on_display xdpyinfo 2>&1 | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p;/unable to open/p')"
    echo "program: $(kill -0 "$(cat "$dir/program.pid" 2>/dev/null)" 2>/dev/null && echo running || echo ended)"
    window=$(window)
    echo "window: ${window:-none}"
    [ -z "$window" ] || echo "geometry: $(on_display xwininfo -id "$window" |
        sed -n 's/^ *-geometry //p;s/^ *Map State: //p' | paste -sd ' ')"
}
# The servers that hold a display's lock now: "NUMBER PID SOCKET-INODE" a line.
locked_displays() {
    local lock number pid
    for lock in /tmp/.X*-lock; do
        [ -f "$lock" ] || continue
        number=${lock#/tmp/.X}
        number=${number%-lock}
        pid=$(tr -d ' \n' 2>/dev/null <"$lock")
        [[ $number =~ ^[0-9]+$ && $pid =~ ^[0-9]+$ ]] && [ -d "/proc/$pid" ] || continue
        echo "$number $pid $(stat -c %i "/tmp/.X11-unix/X$number" 2>/dev/null || echo none)"
    done
}
# The session's process group (its leader's pid), while any of it runs.
group() {
    local leader
    leader=$(cat "$dir/group" 2>/dev/null) && [[ $leader =~ ^[0-9]+$ ]] || return 1
    pgrep -g "$leader" >/dev/null && echo "$leader"
}
stop_session() {
    local leader
    leader=$(group) || return 0
    kill -TERM -- -"$leader" 2>/dev/null
    until_true 10 eval '! group >/dev/null' && return 0
    kill -KILL -- -"$leader" 2>/dev/null
    until_true 5 eval '! group >/dev/null'
}

case $verb in
arrive)
    stop_session
    rm -rf "$dir"
    mkdir -p "$dir" || exit 1
    # The display's number: the first one free of any server's files, as a display manager would choose.
    for ((number = 0; number < 1000; number++)); do
        x_display_taken $number || break
    done
    echo "$number" >"$dir/number"
    x_display_key "$dir/key" "$number" || exit 1
    locked_displays >"$dir/locked-before"
    # The display, then the program on it, in a network of their own where this machine allows one, all in the
    # process group of the session's leader.
    session() {
        export DISPLAY=":$number" XAUTHORITY="$dir/key"
        Xvfb ":$number" -screen 0 640x480x16 -nolisten tcp -noreset -auth "$dir/key" >"$dir/display.log" 2>&1 &
        server=$!
        answers() { x_server_listens "$server" "$number" && timeout 10 xdpyinfo >/dev/null 2>&1; }
        if ! until_true 20 answers; then
            echo "the display :$number did not answer in 20 s"
            exit 1
        fi
        echo "the display :$number answers; starting the program"
        xmessage -title "$TITLE" -geometry +40+30 "The user's own program, which the tests must leave alone." \
            >"$dir/program.log" 2>&1 &
        echo $! >"$dir/program.pid"
        wait
    }
    export -f session until_true x_server_listens x_abstract_listeners
    export dir number TITLE
    network=${NETWORK:-private}
    setsid bash -c '
        echo $$ >"$4/group"
        source "$1/scripts/common.sh"
        if [ "$2" = shared ]; then session; else in_network_of_its_own bash -c session; fi &
        for ((i = 0; i < 3600 * 5; i++)); do kill -0 "$3" 2>/dev/null || break; sleep 0.2; done
        kill -TERM -- -$$' \
        users-session "$source_dir" "$network" "$PPID" "$dir" </dev/null >"$dir/session.log" 2>&1 &
    if ! until_true 60 shown; then
        echo "the stand-in of the user's session did not start: no \"$TITLE\" window on :$number"
        cat "$dir/session.log" "$dir/display.log" "$dir/program.log" 2>/dev/null | tail -n 20
        stop_session
        exit 1
    fi
    state >"$dir/before"
    where="in a network of its own"
    [ "$network" = shared ] && where="in the machine's network"
    echo "$where" >"$dir/network"
    echo "the user's session: display :$number, $where, and a program's window on it"
    ;;
leave)
    [ -s "$dir/before" ] || { echo "the stand-in of the user's session had not started"; exit 1; }
    number=$(cat "$dir/number")
    status=0
    state >"$dir/after"
    if ! cmp -s "$dir/before" "$dir/after"; then
        echo "the user's display :$number ($(cat "$dir/network")) or the program on it changed while the tests ran:"
        diff "$dir/before" "$dir/after" | sed -n 's/^< /  before: /p;s/^> /  after:  /p'
        status=1
    fi
    while read -r other pid inode; do
        [ "$other" != "$number" ] && [ -d "/proc/$pid" ] || continue
        now=$(stat -c %i "/tmp/.X11-unix/X$other" 2>/dev/null || echo none)
        if [ "$now" != "$inode" ]; then
            echo "the socket file of display :$other, whose server (pid $pid) still runs, was replaced or removed"
            status=1
        fi
    done <"$dir/locked-before"
    stop_session
    # The display removes its own files as it ends.
    if left=$(group); then
        echo "the stand-in of the user's session did not end: $(pgrep -g "$left" | xargs -r ps -o pid=,args= -p |
            paste -sd ';')"
        status=1
    elif ! until_true 10 test ! -e "/tmp/.X$number-lock"; then
        echo "the stand-in's display :$number left its lock file behind"
        status=1
    fi
    [ $status -eq 0 ] && echo "the user's session: its display :$number and its program are as they were"
    exit $status
    ;;
stop)
    stop_session
    ;;
*)
    echo "usage: $0 arrive|leave|stop SOURCE_DIR DIR" >&2
    exit 2
    ;;
esac
