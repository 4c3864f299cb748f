#!/usr/bin/env bash
# The neighbours of the tests that connect: what a developer's machine holds besides the tests' own desks. A desk
# that announces itself ("Aardvark Desk" from 127.0.0.231, as a desk on the network does), and a desk added by hand
# in the profile that make run reads ("Desktop Test Desk", the name of a test's own desk, at 127.0.0.232, asking for
# a password), with a desk listening there on the display port of every hand-added desk. The cases that connect run
# beside them (the ctest fixture "neighbours") and must neither contact them nor fail because they are listed.
# usage: neighbours.sh arrive SOURCE_DIR DIR   starts them, with their records in DIR, and adds the desk to the profile
#        neighbours.sh leave SOURCE_DIR DIR    stops them and puts the profile back; fails when either desk recorded
#                                              a connection, or stopped before the cases were over
#        neighbours.sh check                   fails, naming it, when a program of the machine listens where the
#                                              hand-added desk must (make test asks before it builds, where it
#                                              shares the machine's network)
# Exits 77 (a skip) without a native test desk (TAVLO_NATIVE_TESTDESK), which alone sends from 127.0.0.231.
set -u
BY_HAND_ADDRESS=127.0.0.232 BY_HAND_PORT=8811
if [ "${1:-}" = check ]; then
    # A listener on the port at that address, or at every address (0.0.0.0, or :: which takes IPv4 too).
    taken=$(ss -Hltnp "sport = :$BY_HAND_PORT" 2>/dev/null | awk -v want="$BY_HAND_ADDRESS" '
        { address = $4; sub(/:[0-9]+$/, "", address); gsub(/^\[|\]$/, "", address); sub(/^::ffff:/, "", address) }
        address == want || address == "0.0.0.0" || address == "*" || address == "::" {
            who = ""
            if (match($6, /\(\("[^"]*",pid=[0-9]+/)) {
                who = substr($6, RSTART + 3, RLENGTH - 3); sub(/",pid=/, ", pid ", who); who = " (" who ")"
            }
            print $4 who
        }')
    [ -z "$taken" ] && exit 0
    echo "make test: a program of this machine listens on TCP $(head -n 1 <<<"$taken"), where the tests' desk" \
        "added by hand must listen ($BY_HAND_ADDRESS:$BY_HAND_PORT, the display port of every hand-added desk)." >&2
    echo "This machine lets make test make no network of its own: close that program and run make test again." >&2
    exit 1
fi
[ $# -eq 3 ] || { echo "usage: $0 arrive|leave SOURCE_DIR DIR" >&2; exit 2; }
verb=$1 source_dir=$2 dir=$3
source "$source_dir/scripts/common.sh"
source "$source_dir/scripts/wine-env.sh"
profile=$(wine_profile_path "$WINE_TEST_PREFIX")
NEIGHBOURS=(foreign by-hand)
declare -A alive WHO=([foreign]="the desk announcing itself as \"Aardvark Desk\" from 127.0.0.231"
    [by-hand]="the desk at $BY_HAND_ADDRESS, added by hand as \"Desktop Test Desk\"")

recorded() { grep -q "$2" "$dir/$1.log" 2>/dev/null; }
stop_neighbours() {
    local who
    for who in "${NEIGHBOURS[@]}" watch; do
        [ -s "$dir/$who.pid" ] && kill "$(cat "$dir/$who.pid")" 2>/dev/null
        rm -f "$dir/$who.pid"
    done
}
restore_profile() {
    if [ -f "$dir/profile.before" ]; then
        mv -f "$dir/profile.before" "$profile"
    elif [ -f "$dir/profile.none" ]; then
        rm -f "$profile" "$dir/profile.none"
    fi
}

case $verb in
arrive)
    # What an earlier run left, had its ctest been killed.
    stop_neighbours
    restore_profile
    rm -rf "$dir"
    mkdir -p "$dir" "$(dirname "$profile")" || exit 1
    if [ -z "${TAVLO_NATIVE_TESTDESK:-}" ]; then
        touch "$dir/skipped"
        echo "no native test desk (TAVLO_NATIVE_TESTDESK): skipped"
        exit 77
    fi
    if [ -f "$profile" ]; then cp -p "$profile" "$dir/profile.before"; else touch "$dir/profile.none"; fi || exit 1
    printf '[Manual Entries]\r\nCount=1\r\n0_Name=Desktop Test Desk\r\n0_Address=%s\r\n0_Port=%s\r\n%s\r\n' \
        "$BY_HAND_ADDRESS" "$BY_HAND_PORT" "0_Passworded=1" >"$profile" || exit 1
    # Each lives at most half an hour, and no longer than the ctest that started it.
    start() { # WHO OPTIONS...
        local who=$1
        shift
        setsid "$TAVLO_NATIVE_TESTDESK" "$@" --duration 1800 --record "$dir/$who.log" </dev/null >/dev/null 2>&1 &
        echo $! >"$dir/$who.pid"
    }
    start foreign --name "Aardvark Desk" --source 127.0.0.231 --display --tcp-port 0 --period 100
    start by-hand --name "Desktop Test Desk" --source "$BY_HAND_ADDRESS" --display --tcp-port "$BY_HAND_PORT" \
        --no-announce --passworded --password stage
    ctest_pid=$PPID
    setsid bash -c 'while kill -0 "$0" 2>/dev/null; do sleep 1; done; kill "$1" "$2" 2>/dev/null' "$ctest_pid" \
        "$(cat "$dir/foreign.pid")" "$(cat "$dir/by-hand.pid")" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/watch.pid"
    until_true 20 recorded foreign '^announced' && until_true 20 recorded by-hand "^listening $BY_HAND_PORT" && exit 0
    for who in "${NEIGHBOURS[@]}"; do
        recorded "$who" '^\(announced\|listening\)' || echo "${WHO[$who]} did not start; it recorded:" \
            "$(cat "$dir/$who.log" 2>/dev/null)"
    done
    stop_neighbours
    restore_profile
    touch "$dir/failed"
    exit 1
    ;;
leave)
    [ -f "$dir/skipped" ] && { echo "no neighbours arrived: skipped"; exit 77; }
    # arrive said why, and stopped them itself.
    [ -f "$dir/failed" ] && { echo "the neighbours did not arrive (neighbours.arrive says why): skipped"; exit 77; }
    status=0
    for who in "${NEIGHBOURS[@]}"; do
        alive[$who]=0
        [ -s "$dir/$who.pid" ] && kill -0 "$(cat "$dir/$who.pid")" 2>/dev/null && alive[$who]=1
    done
    stop_neighbours
    restore_profile
    for who in "${NEIGHBOURS[@]}"; do
        if grep -qE '^(accepted|received)' "$dir/$who.log" 2>/dev/null; then
            echo "a test contacted ${WHO[$who]}, which it had not started; the desk recorded:"
            grep -v '^announced' "$dir/$who.log" | head -n 20
            status=1
        elif [ "${alive[$who]}" -eq 0 ]; then
            echo "${WHO[$who]} had stopped before the cases that connect were over; it recorded:"
            grep -v '^announced' "$dir/$who.log" 2>/dev/null | head -n 20
            status=1
        fi
    done
    exit $status
    ;;
*)
    echo "usage: $0 arrive|leave SOURCE_DIR DIR" >&2
    exit 2
    ;;
esac
