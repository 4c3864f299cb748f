# Sourced by the scripts behind make run, make demo, make test and make bench.
# tavlo_jobs <command>: sets JOBS, how many compile jobs (and tests, and fuzzers) run at once: from make's command
#   line or the environment (make test JOBS=4, JOBS=4 make test), every core by default. The command (make run...)
#   is the one its error gives as the example.
# build_quietly <cmake --build arguments>: builds, showing what a reader needs (the compiler's messages and make's
#   own errors) without make's directory changes, the progress lines or a re-configure's status lines.
# until_true SECONDS COMMAND...: runs the command every 0.2 s until it succeeds; fails once SECONDS have passed.

tavlo_jobs() {
    if [ -z "${JOBS+set}" ]; then
        JOBS=$(nproc 2>/dev/null || echo 2)
    elif ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
        echo "JOBS must be a positive whole number, not '$JOBS' (for example: $1 JOBS=4)" >&2
        return 1
    fi
}

# A make started by another (cmake's build, under make run) prints its directory changes; under make -jN it says
# that it takes its own -j (JOBS). make's "Error N" lines only repeat that a target failed: the compiler said why.
BUILD_NOISE='^g?make(\[[0-9]+\])?: ((Entering|Leaving) directory|Nothing to be done)'
BUILD_NOISE+='|^g?make(\[[0-9]+\])?: warning: (-j[0-9]* forced in submake|jobserver unavailable)'
BUILD_NOISE+='|^g?make(\[[0-9]+\])?: \*\*\* (\[.*\] Error [0-9]+|Waiting for unfinished jobs)'
BUILD_NOISE+='|^\[ *[0-9]+%\] |^Consolidate compiler generated|^Scanning dependencies|^-- '

build_quietly() {
    cmake --build "$@" 2>&1 | { grep -Ev "$BUILD_NOISE" || true; }
    return "${PIPESTATUS[0]}"
}

until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# end_processes PID...: ends these processes (TERM, then KILL those left after 10 s) and waits until they have ended.
# Polled, not waited for: bash's wait for a child that a signal's trap has already reaped waits for any other child
# instead, for as long as that one lives.
end_processes() {
    local pid
    [ $# -gt 0 ] || return 0
    kill "$@" 2>/dev/null || true
    ended() {
        for pid; do kill -0 "$pid" 2>/dev/null && return 1; done
        return 0
    }
    until_true 10 ended "$@" && return 0
    kill -KILL "$@" 2>/dev/null || true
    until_true 5 ended "$@"
}

# The tests and the benchmarks run the program, which listens for the desks' announcements on UDP port 8810 as every
# monitor on this machine does, and their desks announce themselves there. A port bound twice is shared badly: an
# announcement sent to one address (as the test desk's and make demo's are) reaches only the program that bound it
# last. So they run in a network of their own, a network namespace with only its own loopback, where no desk of the
# machine's network reaches them and no monitor of the machine hears their desks.
# choose_network <command>: sets NETWORK to private where this machine lets us make one (as root, or as any user
#   through a user namespace where the kernel allows it), else to shared; shared while something else listens on
#   8810, it refuses, saying why, and fails. Already inside (TAVLO_PRIVATE_NETWORK=1), NETWORK is "inside".
# enter_private_network [--hide DIR] <command...>: runs the command (a script of ours, again) there, in place of this
#   shell.
# in_network_of_its_own [--hide DIR] <command...>: runs any command in a network namespace of its own whose only
#   interface is its own loopback, as ourselves, in place of this shell. With --hide, DIR (made when missing) shows
#   there as an empty folder that nothing can write to, in a mount namespace of its own: nothing the command starts
#   can read or change what it holds, nor reach a wineserver of a Wine prefix there (a wineserver is found by its
#   prefix folder's inode).
choose_network() {
    if [ "${TAVLO_PRIVATE_NETWORK:-}" = 1 ]; then
        NETWORK=inside
        return 0
    fi
    NETWORK=private
    if [ "$(id -u)" -eq 0 ]; then
        unshare --net --mount true
    else
        unshare --map-root-user --net --mount unshare --map-user="$(id -u)" --map-group="$(id -g)" true
    fi >/dev/null 2>&1 && return 0
    NETWORK=shared
    # The local port, in hex, of every UDP socket on the machine: 8810 is 226A.
    if awk 'FNR > 1 && $2 ~ /:226A$/ { found = 1 } END { exit !found }' /proc/net/udp /proc/net/udp6 2>/dev/null; then
        echo "$1: a program on this machine listens on UDP port 8810, where desks announce themselves: a monitor" \
            "(of make run or make demo, here or in another checkout) or one of its kind." >&2
        echo "This machine lets $1 make no network of its own (that takes root, or user namespaces), and in this one" \
            "the desks' announcements would reach the tests' monitors instead of that program, and the tests' desks" \
            "would reach it." >&2
        echo "Close that program and run $1 again." >&2
        return 1
    fi
    echo "$1: this machine lets it make no network of its own; it shares the machine's (port 8810)"
}

enter_private_network() {
    export TAVLO_PRIVATE_NETWORK=1
    in_network_of_its_own "$@"
}

in_network_of_its_own() {
    local up='ip link set lo up || { echo "the private network'\''s loopback did not come up" >&2; exit 1; }; '
    local spaces=(--net) name=private-network
    if [ "${1:-}" = --hide ]; then
        mkdir -p "$2" || return 1
        spaces+=(--mount)
        # The folder comes in as the inner shell's $0. unshare makes the new mount namespace's mounts private: the
        # folder stays as it is outside.
        up+='mount -t tmpfs -o ro,size=4k,mode=0555 tavlo-hidden "$0" ||
            { echo "$0 could not be hidden from what runs in the private network" >&2; exit 1; }; '
        name=$2
        shift 2
    fi
    set -- "$name" "$@"
    if [ "$(id -u)" -eq 0 ]; then
        exec unshare "${spaces[@]}" -- bash -c "$up"'exec "$@"' "$@"
    fi
    # Only the namespace's root may bring its loopback up and mount; the command then runs as ourselves again.
    exec unshare --map-root-user "${spaces[@]}" -- bash -c \
        "$up exec unshare --map-user=$(id -u) --map-group=$(id -g) -- "'"$@"' "$@"
}

# watch_run: from here on, every process this script starts, and theirs, carries the mark TAVLO_TEST_RUN (a folder of
#   the run's own); once this script or the make that started it has ended, however it ended, a watcher ends what is
#   left of them and of what run_note noted down (scripts/run-watch.sh).
# run_note KIND ARGUMENTS: notes down for the watcher, when TAVLO_TEST_RUN is set: "wineserver PREFIX" (a wineserver
#   the run started, ended with its prefix's every process), "path PATH" (removed), "display N PID" (an X server's
#   lock and socket, removed if it had to be killed).
watch_run() {
    local watched=($$) parent
    TAVLO_TEST_RUN=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-test-run-XXXXXX") || return 1
    export TAVLO_TEST_RUN
    parent=$(cat "/proc/$PPID/comm" 2>/dev/null)
    [ "$parent" = make ] || [ "$parent" = gmake ] && watched+=("$PPID")
    setsid env -u TAVLO_TEST_RUN bash "$(dirname "${BASH_SOURCE[0]}")/run-watch.sh" "$TAVLO_TEST_RUN" \
        "${watched[@]}" </dev/null >/dev/null 2>&1 &
}

run_note() {
    [ -n "${TAVLO_TEST_RUN:-}" ] && echo "$*" 2>/dev/null >>"$TAVLO_TEST_RUN/notes"
    return 0
}
