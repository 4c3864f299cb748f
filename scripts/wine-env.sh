# Sourced by the scripts that run the Windows build under Wine.
# wine_prefix <dir>: makes (once) and exports the Wine prefix with the settings that make pixels repeatable.
# xvfb_start / xvfb_stop: a private Xvfb display (the server picks a free number itself).
# wine_server_start / wine_server_stop: a persistent wineserver with the prefix's services booted, so that no
# test process inherits a lingering server and ctest's output pipe.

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
    (setsid wineserver -p >/dev/null 2>&1 &)
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

wine_server_stop() {
    wineserver -k >/dev/null 2>&1 || true
}
