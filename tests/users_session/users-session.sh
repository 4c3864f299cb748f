#!/usr/bin/env bash
# A stand-in of the session of the user who runs make test, there from before the tests' first display and Wine
# process until after their last: the user's X display, and a Wine program of theirs in make run's Wine prefix, shown
# on it. The display is served as a desktop's or a container's is seen from the tests' network: from a network of
# its own (where the machine allows one), so that only its socket file in /tmp/.X11-unix and its lock file are
# shared with the tests. The tests must not take, replace or remove either, nor end the program or change its
# window, nor touch make run's profile. Any other display whose server holds a lock when the tests start must keep
# its socket file as well.
# usage: users-session.sh arrive SOURCE_DIR DIR   starts it, with its records in DIR
#        users-session.sh leave SOURCE_DIR DIR    fails when any of it changed meanwhile, naming what; then stops it
#        users-session.sh stop SOURCE_DIR DIR     stops it
# A session that arrive left (make test killed midway) ends with the make test that started it, or at the next
# arrive.
set -u
[ $# -eq 3 ] || { echo "usage: $0 arrive|leave SOURCE_DIR DIR" >&2; exit 2; }
verb=$1 source_dir=$(cd "$2" && pwd) dir=$3
source "$source_dir/scripts/common.sh"
source "$source_dir/scripts/wine-env.sh"
prefix=$WINE_RUN_PREFIX
profile=$(wine_profile_path "$prefix")
# The program's window, as Wine's notepad names a new document.
TITLE='Untitled - Notepad'

# An X client of the user's display, through its socket file and with its key, for at most 10 s.
on_display() { DISPLAY=":$(cat "$dir/number")" XAUTHORITY="$dir/key" timeout 10 "$@"; }
window() { on_display xdotool search --name "^$TITLE\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window)" ]; }
# What the tests must keep: the display's socket and lock file, that it answers through its socket as itself (its
# screen size is its own), and the program's window with its place and size.
state() {
    local number window
    number=$(cat "$dir/number")
    echo "socket: $(stat -c %i "/tmp/.X11-unix/X$number" 2>/dev/null || echo gone)"
    echo "lock: $(stat -c %i "/tmp/.X$number-lock" 2>/dev/null || echo gone)" \
        "$(tr -d ' \n' <"/tmp/.X$number-lock" 2>/dev/null)"
    echo "screen: $(on_display xdpyinfo 2>&1 | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p;/unable to open/p')"
    window=$(window)
    echo "window: ${window:-none}"
    [ -z "$window" ] || echo "geometry: $(on_display xwininfo -id "$window" |
        sed -n 's/^ *-geometry //p;s/^ *Map State: //p' | paste -sd ' ')"
}
profile_state() {
    if [ -f "$profile" ]; then md5sum <"$profile" | cut -d' ' -f1; else echo none; fi
}
# The servers that hold a display's lock now: "NUMBER PID SOCKET-INODE" a line.
locked_displays() {
    local lock number pid
    for lock in /tmp/.X*-lock; do
        [ -f "$lock" ] || continue
        number=${lock#/tmp/.X}
        number=${number%-lock}
        pid=$(tr -d ' \n' <"$lock" 2>/dev/null)
        [[ $number =~ ^[0-9]+$ && $pid =~ ^[0-9]+$ ]] && [ -d "/proc/$pid" ] || continue
        echo "$number $pid $(stat -c %i "/tmp/.X11-unix/X$number" 2>/dev/null || echo none)"
    done
}
# Ends what an arrive started: the processes that carry its mark, but for the wineserver and Wine's services, which
# a program of the user's may have come to share meanwhile: they end by themselves after their last program.
stop_session() {
    local pid name
    for pid in $(grep -lsxz "TAVLO_USERS_SESSION=$dir" /proc/[0-9]*/environ | cut -d/ -f3); do
        name=$(cat "/proc/$pid/comm" 2>/dev/null)
        [ "$name" = wineserver ] || [[ $name == *.exe && $name != notepad.exe ]] || kill "$pid" 2>/dev/null
    done
}

case $verb in
arrive)
    stop_session
    rm -rf "$dir"
    mkdir -p "$dir" || exit 1
    # make run prepares its prefix the first time; a machine that has never run it gets it prepared here, as make
    # run would, and keeps it. A prefix make run has prepared is left as it is.
    if [ ! -f "$prefix/.tavlo-prefix" ]; then
        wine_prefix "$prefix" >/dev/null || exit 1
        # Its wineserver, and the desktop it started without a display, must go first: a program that joined them
        # would show its windows nowhere.
        timeout 60 wineserver -w
    fi
    # The display's number: the first one free of any server's files, as a display manager would choose.
    for ((number = 0; number < 1000; number++)); do
        x_display_taken $number || break
    done
    echo "$number" >"$dir/number"
    x_display_key "$dir/key" "$number" || exit 1
    locked_displays >"$dir/locked-before"
    profile_state >"$dir/profile-before"
    # The display, then the program on it, in a network of their own where this machine allows one; each carries the
    # session's mark, and all end when the make test that started them does, or after an hour.
    session() {
        export TAVLO_USERS_SESSION=$dir DISPLAY=":$number" XAUTHORITY="$dir/key" WINEPREFIX=$prefix
        Xvfb ":$number" -screen 0 640x480x16 -nolisten tcp -auth "$dir/key" >"$dir/display.log" 2>&1 &
        server=$!
        answers() { x_server_listens "$server" "$number" && timeout 10 xdpyinfo >/dev/null 2>&1; }
        if ! until_true 20 answers; then
            echo "the display :$number did not answer in 20 s"
            exit 1
        fi
        echo "the display :$number answers; starting notepad"
        wine notepad >"$dir/program.log" 2>&1 &
        wait
    }
    export -f session until_true x_server_listens x_abstract_listeners
    export dir number prefix
    network=${NETWORK:-private}
    setsid bash -c '
        source "$1/scripts/common.sh"
        if [ "$2" = shared ]; then session; else in_network_of_its_own bash -c session; fi &
        for ((i = 0; i < 3600; i++)); do kill -0 "$3" 2>/dev/null || break; sleep 1; done
        bash "$1/tests/users_session/users-session.sh" stop "$1" "$4"' \
        users-session "$source_dir" "$network" "$PPID" "$dir" </dev/null >"$dir/session.log" 2>&1 &
    if ! until_true 90 shown; then
        echo "the stand-in of the user's session did not start: no \"$TITLE\" window on :$number"
        cat "$dir/session.log" "$dir/display.log" "$dir/program.log" 2>/dev/null | tail -n 20
        stop_session
        exit 1
    fi
    state >"$dir/before"
    where="in a network of its own"
    [ "$network" = shared ] && where="in the machine's network"
    echo "$where" >"$dir/network"
    echo "the user's session: display :$number, $where, and Wine's notepad on it from $prefix"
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
    if [ "$(profile_state)" != "$(cat "$dir/profile-before")" ]; then
        echo "make run's profile changed: $profile"
        status=1
    fi
    stop_session
    # The display removes its own files as it ends.
    until_true 10 test ! -e "/tmp/.X$number-lock"
    [ $status -eq 0 ] && echo "the user's session: its display :$number, its program and make run's profile are as" \
        "they were"
    exit $status
    ;;
stop)
    stop_session
    ;;
*)
    echo "usage: $0 arrive|leave SOURCE_DIR DIR" >&2
    exit 2
    ;;
esac
