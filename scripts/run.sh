#!/usr/bin/env bash
# make run: builds the program and starts it (under Wine where not on Windows).
# make demo: the same, with two demonstration desks of the test desk announcing themselves beside it.
# Without an X display, or with one where no X server answers, it says so; XVFB=1 runs it on a private virtual
# display instead. On a display with a window manager, the manager manages the program's windows.
# It prints its progress, the demonstration desks and their password, and errors: no build noise.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
source "$ROOT/scripts/common.sh"
demo=0
[ "${1:-}" = "--demo" ] && demo=1
me=${RUN_TARGET:-run}
tavlo_jobs "make $me" || exit 1
build_failed() {
    echo "$me: the build failed (its errors are above)" >&2
    exit 1
}

case "$(uname -s)" in
MINGW*|MSYS*|CYGWIN*)
    echo "$me: building the monitor..."
    cmake -S . -B build/win-native >/dev/null && build_quietly build/win-native -j "$JOBS" --target TavloMonitor \
        || build_failed
    exec build/win-native/bin/TavloMonitor.exe ;;
esac

# Said before anything is built, so that nobody waits for a build that cannot be shown.
virtual_display="or use 'make $me XVFB=1' to run it on a virtual display."
no_display() {
    echo "There is no X display to show the monitor on ($1)." >&2
    echo "Run it from a desktop session, $virtual_display" >&2
    exit 1
}
check_display() {
    local state
    state=$(x_display_state)
    case $state in
    ok) ;;
    refused:*)
        echo "The X server on DISPLAY=$DISPLAY refuses the connection; it said: ${state#refused: }" >&2
        echo "Run 'make $me' as the user whose desktop it is, in that desktop's session (sudo and su leave its" \
            "XAUTHORITY behind), $virtual_display" >&2
        exit 1 ;;
    *) no_display "no X server answers on DISPLAY=$DISPLAY" ;;
    esac
    display_checked=1
}
source "$ROOT/scripts/wine-env.sh"
display_checked=0
if [ "${XVFB:-0}" != "1" ]; then
    [ -n "${DISPLAY:-}" ] || no_display "DISPLAY is not set"
    # The check's tool comes with the set-up: on a machine without it, the check follows the set-up.
    command -v xprop >/dev/null 2>&1 && check_display
fi
"$ROOT/scripts/setup.sh"
[ "${XVFB:-0}" = "1" ] || [ $display_checked -eq 1 ] || check_display
if [ $demo -eq 1 ]; then
    echo "$me: building the test desk..."
    if [ ! -f build/native-run/CMakeCache.txt ]; then
        cmake -S . -B build/native-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_BENCH=OFF >/dev/null || build_failed
    fi
    build_quietly build/native-run -j "$JOBS" --target testdesk || build_failed
fi
echo "$me: building the monitor..."
if [ ! -f build/win/CMakeCache.txt ]; then
    cmake -S . -B build/win -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" >/dev/null || build_failed
fi
build_quietly build/win -j "$JOBS" --target TavloMonitor run_on_desktop || build_failed

# What this run started, and only that, ends with it: the monitor, the demonstration desks and the virtual display.
# The prefix's wineserver and Wine's services serve every monitor of the prefix (another make run or make demo of
# this checkout): they end by themselves after the last one.
DESK_PIDS=() MONITOR_PID="" RUN_DIR=""
cleanup() {
    local started=($MONITOR_PID ${DESK_PIDS[@]+"${DESK_PIDS[@]}"})
    trap '' INT TERM HUP
    # The wine process that runs the monitor holds it in a job that ends it with that process.
    end_processes ${started[@]+"${started[@]}"} || true
    if [ -n "$XVFB_PID" ]; then
        # The Wine desktop of the virtual display closes about a second after the monitor: a display ended before
        # would have Wine say that its X connection broke.
        until_true 10 display_empty || true
        xvfb_stop
    fi
    [ -z "$RUN_DIR" ] || rm -rf "$RUN_DIR"
}
display_empty() { [ "$(timeout 10 xwininfo -root -children 2>/dev/null | grep -c '^ *0x')" -eq 0 ]; }
trap cleanup EXIT
# Ctrl+C, a kill or the terminal's end stop it all: Wine's window programs ignore SIGINT, so the cleanup ends the
# monitor.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
windows=unmanaged
if [ "${XVFB:-0}" = "1" ]; then
    xvfb_start
elif x_window_manager_runs; then
    windows=managed
else
    echo "$me: no window manager announces itself on $DISPLAY: the monitor's windows will have Wine's own title" \
        "bars, but no window manager's frame, no place in a task list and no Alt+Tab"
fi
RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-run-XXXXXX")
# How Wine hands windows to X is a setting of the prefix, which each Wine program reads as it starts: two runs may
# want it apart (a window manager on one display, none on another). Each sets it and holds it until its monitor
# has read it. The lock is held by a process of its own, so that nothing started meanwhile (a wineserver) inherits
# it; it lets go when told, when this script ends, or after 2 minutes.
(
    exec 9>>"$WINE_RUN_PREFIX.lock"
    flock -w 120 9 && : >"$RUN_DIR/held" || exit 1
    for ((i = 0; i < 1200; i++)); do
        [ ! -e "$RUN_DIR/release" ] && kill -0 $$ 2>/dev/null || break
        sleep 0.1
    done
) </dev/null &
settings_held() { [ -e "$RUN_DIR/held" ]; }
if ! until_true 125 settings_held; then
    echo "$me: another make run or make demo of this checkout has been starting its monitor for 2 minutes" >&2
    exit 1
fi
wine_prefix "$WINE_RUN_PREFIX" "$windows"
if [ $demo -eq 1 ]; then
    # Two desks show the demonstration page, each on a display port of the system's choosing, and take one
    # connection after another for an hour; the second asks for a password.
    password=stage
    build/native-run/bin/testdesk --demo --name "Demo Desk" --duration 3600 --tcp-port 0 &
    DESK_PIDS+=($!)
    build/native-run/bin/testdesk --demo --name "Locked Demo Desk" --source 127.0.0.2 --passworded \
        --password "$password" --duration 3600 --tcp-port 0 &
    DESK_PIDS+=($!)
    echo "demo: \"Demo Desk\" announces itself on 127.0.0.1 and \"Locked Demo Desk\" on 127.0.0.2"
    echo "demo: the password of \"Locked Demo Desk\" is: $password"
fi
echo "$me: starting the monitor"
# Waited for in the background: bash runs a signal's trap only once a command in the foreground has ended. In a
# session of its own, as is the desktop's explorer.exe that the monitor starts, which the monitors of another run on
# the same display may share: a signal to this run's process group reaches neither, and the cleanup ends the monitor.
# Under make test it starts as the tests' own Wine programs do (wine_fixed_layout); a user's keeps randomisation.
layout=()
[ -z "${TAVLO_TEST_RUN:-}" ] || layout=(${WINE_FIXED_LAYOUT[@]+"${WINE_FIXED_LAYOUT[@]}"})
setsid ${layout[@]+"${layout[@]}"} wine "$WINE_ON_DESKTOP" "$(wine_desktop)" --started "Z:$RUN_DIR/started" \
    build/win/bin/TavloMonitor.exe &
MONITOR_PID=$!
monitor_settled() { [ -e "$RUN_DIR/started" ] || ! kill -0 "$MONITOR_PID" 2>/dev/null; }
until_true 60 monitor_settled || true
: >"$RUN_DIR/release"
wait "$MONITOR_PID"
