# Sourced by the scripts that run the Windows build under Wine.
# wine_prefix <dir>: makes (once) and exports the Wine prefix with the settings that make pixels repeatable.
# xvfb_start / xvfb_stop: a private Xvfb display (the server picks a free number itself).
# wine_server_start / wine_server_stop: a persistent wineserver with the prefix's services and its desktop started,
# so that nothing Wine starts for itself inherits a test's output.

TAVLO_ROOT=${TAVLO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export LANG=C.UTF-8

XVFB_PID=""

wine_prefix() {
    export WINEPREFIX="$1"
    local stamp="$WINEPREFIX/.tavlo-prefix"
    local want
    want=$(cksum < "$TAVLO_ROOT/scripts/wineprefix.reg")
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        return 0
    fi
    echo "wine: preparing the prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wine regedit /S "$(winepath -w "$TAVLO_ROOT/scripts/wineprefix.reg" 2>/dev/null)" >/dev/null 2>&1
    wineserver -w
    echo "$want" > "$stamp"
}

xvfb_start() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 7 -screen 0 1280x1024x24 -nolisten tcp -ac 7>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
        if [ -s "$fdfile" ]; then break; fi
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
        sleep 0.1
    done
    local num
    num=$(tr -dc '0-9' < "$fdfile")
    rm -f "$fdfile"
    if [ -z "$num" ]; then
        echo "xvfb: the virtual display did not start" >&2
        return 1
    fi
    export DISPLAY=":$num"
    echo "xvfb: display $DISPLAY"
}

xvfb_stop() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

wine_server_start() {
    # wineserver -p returns once its server listens, so no wine process below starts a server of its own. Status 2
    # says a server of this prefix runs already (one lingering after an earlier run is not persistent): it is stopped.
    local try status line
    for ((try = 1; try <= 5; try++)); do
        timeout 30 wineserver -p >/dev/null 2>&1
        status=$?
        [ $status -eq 2 ] || break
        wineserver -k >/dev/null 2>&1
        timeout 10 wineserver -w >/dev/null 2>&1
    done
    if [ $status -ne 0 ]; then
        echo "wine: the wineserver did not start (status $status)" >&2
        return 1
    fi
    # The first process boots the prefix's services; the desktop (explorer.exe /desktop) starts with the first window
    # and closes a second after the last process on it has ended. Each inherits the stderr of the process that
    # started it, so a process of ours with its output on /dev/null starts both and holds the desktop (pause reads
    # its standard input, open until wine_server_stop): it says "up" once the desktop runs.
    coproc WINE_DESKTOP {
        exec wine cmd.exe /c "rundll32.exe user32.dll,GetDesktopWindow & echo up & pause >nul" 2>/dev/null
    }
    if ! read -r -t 120 line <&"${WINE_DESKTOP[0]}"; then
        echo "wine: the desktop did not start" >&2
        return 1
    fi
}

wine_server_stop() {
    wineserver -k >/dev/null 2>&1 || true
}
