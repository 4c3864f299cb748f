#!/usr/bin/env bash
# The watcher of a run of make test (watch_run in common.sh). Once one of the processes it watches has ended (the
# script, or the make that started it), it ends whatever the run started that is still there, however the run
# ended: every process that carries the run's mark (TAVLO_TEST_RUN=DIR in its environment, which each process
# passes on), and what the run noted down in DIR/notes (run_note). A signal to make's process group reaches neither
# the X displays nor the Wine servers, nor what runs in sessions of their own.
# usage: run-watch.sh DIR PID...
# It runs in a session of its own without the mark, ignores the signals that end the run, and ends after 12 hours
# at the latest.
set -u
trap '' INT TERM HUP
dir=$1
shift
for ((i = 0; i < 12 * 3600 * 2; i++)); do
    for pid in "$@"; do
        kill -0 "$pid" 2>/dev/null || break 2
    done
    sleep 0.5
done

marked() { grep -lsxz "TAVLO_TEST_RUN=$dir" /proc/[0-9]*/environ | cut -d/ -f3; }
notes() { # KIND: the notes of that kind, without it
    sed -n "s/^$1 //p" "$dir/notes" 2>/dev/null
}
left=$(marked)
if [ -n "$left" ]; then
    # A wineserver the run started ends with every process of its prefix, the prefix's services too, which a
    # wineserver ended by a signal would leave behind for good.
    while read -r prefix; do
        WINEPREFIX=$prefix timeout 20 wineserver -k >/dev/null 2>&1
    done < <(notes wineserver)
    left=$(marked)
    [ -z "$left" ] || kill -TERM $left 2>/dev/null
    for ((i = 0; i < 100; i++)); do
        left=$(marked)
        [ -n "$left" ] || break
        sleep 0.1
    done
    [ -z "$left" ] || kill -KILL $left 2>/dev/null
fi
# An X server removes its own lock and socket as it ends, not when it is killed: they go if the lock still names it.
while read -r number pid; do
    [[ $number =~ ^[0-9]+$ ]] || continue
    if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" = "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
        rm -f "/tmp/.X11-unix/X$number" "/tmp/.X$number-lock"
    fi
done < <(notes display)
while read -r path; do
    rm -rf -- "$path"
done < <(notes path)
# Debian's Wine keeps a prefix's server folder in TMPDIR, under the name that the prefix's file "wineserver" holds,
# made again when missing: once no server of the prefix runs (none has its socket there), it holds nothing of use.
while read -r prefix; do
    name=$(cat "$prefix/wineserver" 2>/dev/null)
    [[ $name =~ ^wine-[A-Za-z0-9]+$ ]] || continue
    folder=${TMPDIR:-/tmp}/$name
    compgen -G "$folder/server-*/socket" >/dev/null || rm -rf -- "$folder"
done < <(notes wineserver)
rm -rf -- "$dir"
