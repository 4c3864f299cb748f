# Sourced by the scripts that run the Windows build under Wine.
# wine_prefix <dir> [managed|unmanaged]: makes (once) and exports the Wine prefix with the settings that make pixels
#   repeatable and the symbol faces Wine draws its own controls with, and sets how Wine hands its windows to X:
#   managed by the display's window manager, or unmanaged (the default) where none runs.
# x_display_state: how the X server on $DISPLAY receives us: "ok", "absent" (none answers there) or "refused: WORDS"
#   (one answers and refuses us, in these words).
# x_window_manager_runs: whether a window manager runs on $DISPLAY.
# xvfb_start / xvfb_stop: a private Xvfb display, on a number no X server of any network holds, exported as DISPLAY
#   with XAUTHORITY, the key that alone lets a client in; stopped, its key is removed.
# wine_server_start / wine_server_stop: a persistent wineserver with the prefix's services and its desktop started,
# so that nothing Wine starts for itself inherits a test's output.
# wine "$WINE_ON_DESKTOP" "$(wine_desktop)" [--started FILE] PROGRAM ARGUMENTS...: runs a Windows program on the Wine
#   desktop of the X display $DISPLAY, ended with the wine process that runs it (tools/win32/RunOnDesktop.cpp); with
#   --started, FILE (a Windows path) is made once the program waits for input.

TAVLO_ROOT=${TAVLO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# run_note, for the watcher of make test's run.
source "$TAVLO_ROOT/scripts/common.sh"
# make run's and make demo's prefix holds the user's profile (the hand-added desks, the window placement). The tests
# and the benchmarks have one of their own: they stop its wineserver and switch its windows' way, which would end the
# user's monitor and change its windows, and their program writes its profile. TAVLO_RUN_PREFIX points make run at
# another prefix: the desktop tests point it at theirs.
WINE_USERS_PREFIX=$TAVLO_ROOT/build/win/wineprefix
WINE_RUN_PREFIX=${TAVLO_RUN_PREFIX:-$WINE_USERS_PREFIX}
WINE_TEST_PREFIX=$TAVLO_ROOT/build/win/test-wineprefix
WINE_ON_DESKTOP=$TAVLO_ROOT/build/win/bin/run_on_desktop.exe
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export LANG=C.UTF-8

XVFB_PID="" XVFB_DIR="" XVFB_NUMBER=""

# Runs a command of Wine's (wine, wineboot) with the same address layout at every start, where the system allows it
# (a container's seccomp may not): Debian's Wine has no preloader, so wine64 sits at 0x7d000000 and the kernel starts
# its heap anywhere in the gigabyte above; about one start in 5000 puts it over 0x7ffe0000, where Windows' shared user
# data must go, and the process ends before the program starts ("failed to map the shared user data"; CreateProcess
# in a test fails with ERROR_INTERNAL_ERROR). The processes a program starts keep the layout. For the tests' and the
# prefix's own processes, never make run's monitor: it reads what desks send, and keeps randomisation's protection.
WINE_FIXED_LAYOUT=()
setarch "$(uname -m)" -R true 2>/dev/null && WINE_FIXED_LAYOUT=(setarch "$(uname -m)" -R)
wine_fixed_layout() {
    "${WINE_FIXED_LAYOUT[@]}" "$@"
}

# The faces Wine's own drawing takes from its fonts package: Marlett (the caption buttons' glyphs) and Symbol (rich
# edit's bullets); without them it draws letters of a text face ("r" for the close button). This Wine loads
# fontconfig's fonts and the prefix's windows\Fonts, not its own font folder, so the prefix gets a copy of these two,
# and only these: the package's text faces (Tahoma, MS Sans Serif...) would change the dialogs' text.
WINE_SYMBOL_FONTS=(marlett.ttf symbol.ttf)

# Prints Wine's font folder: <wine's prefix>/share/wine/fonts beside the wine command (or beside where its link
# leads), or Debian's. Fails, naming what is missing, unless one of them holds every face.
wine_font_dir() {
    local wine_cmd dir font missing seen=" " tried=()
    local dirs=()
    if wine_cmd=$(command -v wine); then
        dirs+=("$(dirname "$wine_cmd")/../share/wine/fonts")
        dirs+=("$(dirname "$(readlink -f "$wine_cmd")")/../share/wine/fonts")
    fi
    dirs+=(/usr/share/wine/fonts)
    for dir in "${dirs[@]}"; do
        dir=$(cd "$dir" 2>/dev/null && pwd -P) || continue
        case $seen in *" $dir "*) continue ;; esac
        seen+="$dir "
        missing=()
        for font in "${WINE_SYMBOL_FONTS[@]}"; do
            [ -f "$dir/$font" ] || missing+=("$font")
        done
        if [ ${#missing[@]} -eq 0 ]; then
            echo "$dir"
            return 0
        fi
        tried+=("$dir has no ${missing[*]}")
    done
    [ ${#tried[@]} -gt 0 ] || tried=("no font folder of Wine's in ${dirs[*]}")
    echo "wine: Wine's symbol fonts were not found: $(IFS=';'; echo "${tried[*]}") (Debian's fonts-wine has them)" >&2
    return 1
}

# How Wine's X11 driver hands its top-level windows to X. Managed (Wine's defaults), the window manager frames them,
# closes, activates and lists them. Unmanaged, they are override-redirect: no manager sees them, which a display
# without one needs, since there Wine would wait about 2 s at each close of a managed window for a state no manager
# sets. Only the frame around the client area differs: what the program draws is the same.
wine_windows_reg() { # managed|unmanaged
    local value=N
    [ "$1" = managed ] && value=Y
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="%s"\n"Decorated"="%s"\n' \
        "$value" "$value"
}

wine_prefix() {
    export WINEPREFIX="$1"
    local windows=${2:-unmanaged}
    local stamp="$WINEPREFIX/.tavlo-prefix" windows_stamp="$WINEPREFIX/.tavlo-windows"
    local fonts want font reg
    case $windows in
    managed | unmanaged) ;;
    *) echo "wine_prefix: windows are managed or unmanaged, not '$windows'" >&2; return 1 ;;
    esac
    # make test's programs keep away from the user's prefix (where it can, make test hides it from them as well).
    if [ -n "${TAVLO_TEST_RUN:-}" ] && [ "$(realpath -m "$WINEPREFIX")" = "$(realpath -m "$WINE_USERS_PREFIX")" ]; then
        echo "wine: make test may not use make run's Wine prefix $WINEPREFIX: it holds the user's profile, and" \
            "the user's monitors run in it" >&2
        return 1
    fi
    fonts=$(wine_font_dir) || return 1
    # The settings and the faces (names and contents): a prefix made with others, by an earlier checkout or from
    # another fonts package, is prepared again.
    want="$(cksum < "$TAVLO_ROOT/scripts/wineprefix.reg") $(cd "$fonts" && cksum "${WINE_SYMBOL_FONTS[@]}")"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        # A prefix serves displays with a window manager and displays without (make run on a desktop and with
        # XVFB=1, the desktop tests): only the windows' way changes between them.
        [ -f "$windows_stamp" ] && [ "$(cat "$windows_stamp")" = "$windows" ] && return 0
    else
        echo "wine: preparing the Wine prefix $WINEPREFIX"
        rm -f "$stamp" "$windows_stamp"
        mkdir -p "$WINEPREFIX"
        wine_fixed_layout wineboot -i >/dev/null 2>&1 || true
        # Every Wine process reads the folder when it starts: no registration or font cache to refresh.
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        for font in "${WINE_SYMBOL_FONTS[@]}"; do
            cp "$fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/$font" || return 1
        done
        # regedit says nothing of a file it did not read, nor does a Wine process that died before it ran: the
        # prefix counts as prepared once one of the settings reads back, or the next run prepares it again.
        wine_fixed_layout wine regedit /S "$(winepath -w "$TAVLO_ROOT/scripts/wineprefix.reg" 2>/dev/null)" \
            >/dev/null 2>&1
        if ! wine_fixed_layout wine reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
            /v "Arial Black" 2>/dev/null | grep -q "DejaVu Sans"; then
            echo "wine: the settings of the Wine prefix $WINEPREFIX could not be written" >&2
            return 1
        fi
        echo "$want" > "$stamp"
    fi
    reg="$WINEPREFIX/drive_c/windows/temp/tavlo-windows.reg"
    wine_windows_reg "$windows" > "$reg"
    wine_fixed_layout wine regedit /S 'C:\windows\temp\tavlo-windows.reg' >/dev/null 2>&1
    rm -f "$reg"
    # Not waited for: the next wine process is served by the same wineserver, which holds the setting already and
    # writes it when it ends, also when stopped with wineserver -k.
    echo "$windows" > "$windows_stamp"
}

# The program's profile in the prefix: the application-data folder of Wine's user, who is named after ours.
wine_profile_path() { # PREFIX
    echo "$1/drive_c/users/$(id -un)/AppData/Roaming/TavloMonitor/TavloMonitor.ini"
}

# Both ask for at most 10 s: a display over TCP on a host that drops the packets would keep xprop for minutes.
x_display_state() {
    local said words status
    said=$(timeout 10 xprop -root -len 0 _NET_SUPPORTING_WM_CHECK 2>&1 >/dev/null)
    status=$?
    if [ $status -eq 0 ]; then
        echo ok
        return
    fi
    # A server that refuses says why ("Authorization required, ..."), before xprop's own line.
    words=$(grep -v -e '^xprop: *unable to open display' -e '^[[:space:]]*$' <<<"$said" | paste -sd ' ')
    if [ $status -ne 124 ] && [ -n "$words" ]; then
        echo "refused: $words"
    else
        echo absent
    fi
}

# A window manager (one that follows the EWMH convention, as every current desktop's does) names a window of its own
# on the root, and that window names itself the same way. A manager that has ended may leave the root's property
# behind, naming a window that is gone.
x_window_manager_runs() {
    local format=(-notype -f _NET_SUPPORTING_WM_CHECK 32x ' $0\n' _NET_SUPPORTING_WM_CHECK) named own
    named=$(timeout 10 xprop -root "${format[@]}" 2>/dev/null) || return 1
    named=${named#_NET_SUPPORTING_WM_CHECK }
    [[ $named =~ ^0x[0-9a-f]+$ ]] || return 1
    own=$(timeout 10 xprop -id "$named" "${format[@]}" 2>/dev/null) || return 1
    [ "${own#_NET_SUPPORTING_WM_CHECK }" = "$named" ]
}

# The inodes of the sockets that listen on display N's abstract socket in this network: at most one.
x_abstract_listeners() { # N
    awk -v path="@/tmp/.X11-unix/X$1" '$8 == path && $4 == "00010000" { print $7 }' /proc/net/unix
}

# Whether an X server holds display N: the files it makes, shared by every network namespace on the machine (its
# socket, which a server of another network, a container's or a sandbox's, may be the only one to listen on, and its
# lock), or the display's abstract socket in this network, where a server that keeps its files in a /tmp of its own
# (a container's or a sandbox's that shares the machine's network) listens unseen.
x_display_taken() { # N
    local path
    for path in "/tmp/.X11-unix/X$1" "/tmp/.X$1-lock"; do
        [ -e "$path" ] || [ -L "$path" ] && return 0
    done
    [ -n "$(x_abstract_listeners "$1")" ]
}

# Whether the X server of process PID is the one that clients of display N reach from this network: it listens on
# the display's abstract socket here, which a client tries before the socket file and only one server can hold. A
# server that took it first (one that keeps its files in a /tmp of its own) stops a new server for N, and until that
# one has stopped, the clients of N reach the other.
x_server_listens() { # PID N
    local inode
    for inode in $(x_abstract_listeners "$2"); do
        [ -n "$(find "/proc/$1/fd" -lname "socket:\[$inode\]" 2>/dev/null | head -n 1)" ] && return 0
    done
    return 1
}

# x_display_key FILE N: a new random key for display N, in FILE (made readable by us alone, as xauth makes it).
x_display_key() {
    # xauth announces the new file on stderr, -q or not.
    xauth -q -f "$1" add ":$2" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
}

# The number is ours to choose. Xvfb's -displayfd would take the first number whose socket it can bind in this
# network, and in a network of the tests' own that is a number another network's server holds: it replaces that
# server's socket file, removes it as it ends, and takes no lock (it ignores the lock files of others, too). So a
# number that no server holds (x_display_taken), whose files the server then makes and removes as every X server does
# (one that finds a lock or a socket taken meanwhile stops, and the next number is tried). It lets in only the
# holders of a key made for it, in a file only we can read (xvfb-run's way): no other user of the machine reaches it,
# as all would with -ac. It never resets: a server resets as its last client leaves, and drops every client it is
# letting in meanwhile (openbox, now and then, beside the passing clients of a test).
xvfb_start() {
    local number tries=0 deadline
    XVFB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-xvfb-XXXXXX") || return 1
    run_note path "$XVFB_DIR"
    for ((number = 0; number < 1000 && tries < 10; number++)); do
        x_display_taken $number && continue
        tries=$((tries + 1))
        rm -f "$XVFB_DIR/key"
        if ! x_display_key "$XVFB_DIR/key" "$number"; then
            echo "xvfb: no key could be made for the virtual display" >&2
            break
        fi
        # In a session of its own, so that Ctrl+C reaches the programs on the display, not the display under them:
        # the caller stops it once they have ended.
        setsid Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$XVFB_DIR/key" \
            >"$XVFB_DIR/log" 2>&1 &
        XVFB_PID=$! XVFB_NUMBER=$number
        run_note display "$number" "$XVFB_PID"
        # Ready once it holds the display's socket here and answers a client that holds the key: a server that
        # stops has met a lock or a socket in its way, and until then the clients of that number may reach another.
        # Each try has 20 s.
        for ((deadline = SECONDS + 20; SECONDS < deadline; )); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            if x_server_listens "$XVFB_PID" "$number" &&
                DISPLAY=":$number" XAUTHORITY="$XVFB_DIR/key" timeout 10 xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$number" XAUTHORITY="$XVFB_DIR/key"
                echo "xvfb: display $DISPLAY"
                echo "xvfb: it lets in only the holders of its key, XAUTHORITY=$XAUTHORITY"
                return 0
            fi
            sleep 0.1
        done
        xvfb_stop_server
    done
    if [ -s "$XVFB_DIR/log" ]; then
        echo "xvfb: the virtual display did not start; Xvfb said: $(grep -v '^(EE) *$' "$XVFB_DIR/log" | tail -n 3 |
            paste -sd ' ')" >&2
    else
        echo "xvfb: the virtual display did not start" >&2
    fi
    rm -rf "$XVFB_DIR"
    XVFB_DIR=""
    return 1
}

xvfb_stop_server() {
    if [ -n "$XVFB_PID" ]; then
        end_processes "$XVFB_PID" || true
        # Killed, it could not remove its lock and socket.
        if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$XVFB_NUMBER-lock")" = "$XVFB_PID" ]; then
            rm -f "/tmp/.X11-unix/X$XVFB_NUMBER" "/tmp/.X$XVFB_NUMBER-lock"
        fi
        XVFB_PID="" XVFB_NUMBER=""
    fi
}

xvfb_stop() {
    xvfb_stop_server
    if [ -n "$XVFB_DIR" ]; then
        rm -rf "$XVFB_DIR"
        XVFB_DIR=""
    fi
}

wine_server_start() {
    # wineserver -p returns once its server listens, so no wine process below starts a server of its own. Status 2
    # says a server of this prefix runs already (one lingering after an earlier run is not persistent): it is stopped.
    local try status line
    run_note wineserver "$WINEPREFIX"
    for ((try = 1; try <= 5; try++)); do
        # Written so that a caller's set -e (make bench's) lets the status through to the retry.
        status=0
        timeout 30 wineserver -p >/dev/null 2>&1 || status=$?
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
        wine_fixed_layout wine cmd.exe /c "rundll32.exe user32.dll,GetDesktopWindow & echo up & pause >nul" 2>/dev/null
    }
    if ! read -r -t 120 line <&"${WINE_DESKTOP[0]}"; then
        echo "wine: the desktop did not start" >&2
        return 1
    fi
}

wine_server_stop() {
    timeout 20 wineserver -k >/dev/null 2>&1 || true
}

# A Wine prefix's top-level windows belong to a desktop, whose window is held by an explorer.exe on the X display of
# the program that started it; when that display ends, the desktop ends and every window on it with it, in whatever
# process. So the programs shown on one display share a desktop of that display's own, which ends with the display
# and with them alone (a backslash would name a window station).
wine_desktop() {
    echo "Tavlo ${DISPLAY//\\//}"
}
