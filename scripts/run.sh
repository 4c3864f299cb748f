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
build_quietly build/win -j "$JOBS" --target TavloMonitor || build_failed

DESK_PIDS=()
cleanup() {
    local pid
    for pid in ${DESK_PIDS[@]+"${DESK_PIDS[@]}"}; do kill "$pid" 2>/dev/null || true; done
    wine_server_stop
    xvfb_stop
}
trap cleanup EXIT
# Ctrl+C, a kill or the terminal's end stop it all: Wine's window programs ignore SIGINT, so the cleanup ends the
# monitor with the wineserver.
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
# Waited for in the background: bash runs a signal's trap only once a command in the foreground has ended.
wine build/win/bin/TavloMonitor.exe &
wait $!
