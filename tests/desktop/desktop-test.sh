#!/usr/bin/env bash
# make run and make demo on a Linux desktop, as a user meets them: on a display with a window manager (openbox), on
# displays without one, where no X server answers and where one refuses us. Each case starts its own display and the
# real program through make, in this checkout's build and the tests' Wine prefix (never make run's own), so the cases
# run apart from the other Windows tests and one at a time (label desktop). The profile the program reads is as the
# case found it when it ends. Every wait is bounded by the clock, and the case as a whole by its budget, well inside
# ctest's limit: a fault ends the case with its message and leaves nothing behind.
# usage: desktop-test.sh --cases                         the case names, one a line
#        desktop-test.sh CASE SOURCE_DIR DRIVE_MONITOR   runs one case; exits 0 when it holds, 77 when it cannot run
#                                                        here (DRIVE_MONITOR: drive_monitor.exe of this build)
set -u

# case | make target (- for none) | the display: dead-tcp, dead-socket (no X server answers), refused (one answers
# and refuses us), managed (a window manager runs), bare (none runs), private (XVFB=1), manager-gone (a manager has
# ended and left its root property behind), hidden (the tests' and XVFB=1's display beside a server that keeps its
# files out of sight), two-runs (two monitors of one checkout, each ended in turn beside the other), out-of-reach
# (make run under make test, pointed at make run's own prefix)
CASES='
dead_display.tcp                | run  | dead-tcp
dead_display.socket             | demo | dead-socket
refused_display                 | run  | refused
managed_by_the_window_manager   | run  | managed
unmanaged.bare_display          | run  | bare
unmanaged.private_display       | run  | private
unmanaged.window_manager_gone   | run  | manager-gone
own_display.beside_a_hidden_one | -    | hidden
two_runs_of_one_checkout        | run  | two-runs
run_prefix_out_of_reach         | run  | out-of-reach
'
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
if [ "${1:-}" = --cases ]; then
    sed -n 's/^\([a-z0-9_.]*\) *|.*/\1/p' <<<"$CASES"
    exit 0
fi
[ $# -eq 3 ] || { echo "usage: $0 --cases | $0 CASE SOURCE_DIR DRIVE_MONITOR" >&2; exit 2; }
name=$1 source_dir=$(cd "$2" && pwd) drive_monitor=$3
row=$(grep -E "^$(sed 's/\./\\./g' <<<"$name") *\|" <<<"$CASES") || { echo "no such case: $name" >&2; exit 2; }
IFS='|' read -r _ target display <<<"$row"
target=$(trim "$target") display=$(trim "$display")

# Wine's environment as make run sets it, for drive_monitor; the case's own checks use nothing of the scripts'.
source "$source_dir/scripts/wine-env.sh"
prefix=$WINE_TEST_PREFIX
profile=$(wine_profile_path "$prefix")
work=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-desktop-test-XXXXXX") || exit 2
# Removed by make test's watcher too, should the case be killed before it removes the folder itself.
run_note path "$work"
[ -f "$profile" ] && cp -p "$profile" "$work/profile.before"
# The case's budget: no wait runs past it, and ctest's limit (300 s) lies well beyond.
budget=240
case_deadline=$((${EPOCHREALTIME/./} / 1000 + budget * 1000))
problems=()
fail() { problems+=("$*"); }
session=""
helpers=()
# Says what failed and what the case saw: the run's processes, the windows of its display, and what make and the
# helpers it started printed, from the case's folder before it goes. Then stops what the case started or a failed run
# left.
finish() {
    local status=$? pid waited key
    # A case that ends without naming a problem (a command that failed under set -u, in a function of the scripts whose
    # error went to a file of the case's) still fails with what it saw.
    if [ ${#problems[@]} -eq 0 ] && [ $status -ne 0 ] && [ $status -ne 77 ]; then
        problems+=("the case ended with status $status before it named a problem")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        printf '%s\n' "${problems[@]}"
        now_ms_past $case_deadline && echo "(the case had spent its budget of $budget s)"
        what_the_run_shows
        show_captured
        status=1
    fi
    if [ -n "$session" ]; then
        # Ended as a closed terminal ends it, make run's own cleanup stops what it started (Wine, and the display of
        # XVFB=1 with its files and its key); what is left after 10 s is killed.
        kill -TERM -- -"$session" 2>/dev/null
        for ((waited = 0; waited < 100; waited++)); do session_ended && break; sleep 0.1; done
        { kill -KILL -- -"$session" && wait "$session"; } 2>/dev/null
    fi
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
    # What a run killed above could not stop itself: the display of XVFB=1 runs in a session of its own, and removes
    # its files when it is ended, not killed.
    run_processes | awk '{ print $1 }' | xargs -r kill 2>/dev/null
    for ((waited = 0; waited < 50; waited++)); do no_run_processes && break; sleep 0.1; done
    run_processes | awk '{ print $1 }' | xargs -r kill -KILL 2>/dev/null
    key=$(sed -n 's/^xvfb: it lets in only the holders of its key, XAUTHORITY=//p' "$work/make.out" 2>/dev/null)
    [[ $key == */tavlo-xvfb-*/key ]] && rm -rf "${key%/key}"
    for pid in ${helpers[@]+"${helpers[@]}"}; do kill "$pid" 2>/dev/null; done
    xvfb_stop
    # The profile as the case found it: the program saves its window placement, the Add Desk dialog its desks.
    if [ -f "$work/profile.before" ]; then
        cp -p "$work/profile.before" "$profile"
    else
        rm -f "$profile"
    fi
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT

# The X clients, each for at most 10 s: no command outside a wait holds the case either.
for tool in xprop xdotool xwininfo xdpyinfo wmctrl; do
    eval "$tool() { timeout 10 $(type -P $tool) \"\$@\"; }"
done
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
now_ms_past() { [ "$(now_ms)" -ge "$1" ]; }
# A process and everything it started.
kill_tree() {
    local child
    for child in $(pgrep -P "$1"); do kill_tree "$child"; done
    kill -KILL "$1" 2>/dev/null
}
# until_true SECONDS COMMAND...: runs the command every 0.2 s until it succeeds; fails once SECONDS have passed, or
# the case's budget, ending a try that runs past them: a command that takes its time cannot stretch the wait.
until_true() {
    local deadline=$(($(now_ms) + $1 * 1000)) try
    shift
    [ $deadline -le $case_deadline ] || deadline=$case_deadline
    while :; do
        "$@" &
        try=$!
        while kill -0 $try 2>/dev/null; do
            if now_ms_past $deadline; then
                kill_tree $try
                wait $try 2>/dev/null
                return 1
            fi
            sleep 0.05
        done
        wait $try && return 0
        now_ms_past $deadline && return 1
        sleep 0.2
    done
}

# make TARGET as from a terminal: a top-level make (not one of make test's), in a session of its own, with SIGINT as
# the terminal's Ctrl+C finds it, whatever the shell that started the test ignores, and with the tests' Wine prefix.
# The case's own make is named make: start_make_as NAME runs another beside it. NAME's output goes to $work/NAME.out
# and NAME.err; every process it starts carries TAVLO_DESKTOP_RUN=$work/NAME in its environment. Sets
# sessions[NAME], and session for the case's own.
declare -A sessions=()
makes=()
start_make_as() { # NAME TARGET [VAR=VALUE...]
    local name=$1 target=$2
    shift 2
    makes+=("$name")
    (cd "$source_dir" && exec env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS -u MAKEOVERRIDES \
        TAVLO_DESKTOP_RUN="$work/$name" TAVLO_RUN_PREFIX="$prefix" "$@" \
        setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "$!\n"' \
        make "$target" >"$work/$name.out" 2>"$work/$name.err" </dev/null) &
    sessions[$name]=$!
}
start_make() { # TARGET [VAR=VALUE...]
    start_make_as make "$@"
    session=${sessions[make]}
}
# make, once ended, stays a zombie until waited for.
session_ended() { # [SESSION]
    ! ps -eo sid=,stat= | awk -v s="${1:-$session}" '$1 == s && $2 !~ /^Z/ { n++ } END { exit !n }'
}
# Waits for make NAME to end and sets status to its exit status (the session's leader is make, through perl's exec).
wait_make_as() { # NAME SECONDS
    if ! until_true "$2" session_ended "${sessions[$1]}"; then
        fail "make $target ($1) did not end within $2 s"
        return 1
    fi
    wait "${sessions[$1]}"
    status=$?
    unset "sessions[$1]"
    [ "$1" != make ] || session=""
}
wait_make() { # SECONDS
    wait_make_as make "$1"
}
# make that stops at the display's check ends within seconds; one that says it builds has passed the check, and is
# not waited for.
wait_refusal() {
    ended_or_building() { session_ended || grep -q "building" "$work/make.out"; }
    if ! until_true 120 ended_or_building; then
        fail "make $target did not end within 120 s"
        return 1
    fi
    if ! session_ended; then
        fail "make $target went on to build, past the display's check"
        return 1
    fi
    wait_make 10
}
# Once make has ended, nothing of its session runs (wait_make), nor anything else it started: the wineserver and
# Wine's services leave the session. A process the wineserver has just killed may take a moment to go. Without a
# NAME, the processes of every make of the case.
run_processes() { # [NAME]
    local mark=(-F "TAVLO_DESKTOP_RUN=$work/")
    [ $# -eq 0 ] || mark=(-xF "TAVLO_DESKTOP_RUN=$work/$1")
    grep -lsz "${mark[@]}" /proc/[0-9]*/environ | cut -d/ -f3 | xargs -r ps -o pid=,args= -p
}
no_run_processes() { [ -z "$(run_processes)" ]; }
nothing_left() {
    until_true 10 no_run_processes || fail "processes that make $target started were left: $(run_processes)"
}

# For a failure: what of the run is running (the monitor's process among them, or not), once make has been started,
# and the named top-level windows of the case's display, mapped or not, or that it did not answer (a client that
# holds the server grabbed stops every other, and one that has ended answers no more).
what_the_run_shows() {
    local processes tree windows
    if [ ${#makes[@]} -gt 0 ]; then
        processes=$(run_processes | sed 's/^ *//' | paste -sd ';')
        echo "the run's processes: ${processes:-none}"
    fi
    [ -n "${DISPLAY:-}" ] || return 0
    if tree=$(xwininfo -root -children 2>&1); then
        windows=$(sed -n 's/^ *\(0x[0-9a-f]* "[^"]*"\).*/\1/p' <<<"$tree" | paste -sd ';')
        echo "the named windows of the display $DISPLAY: ${windows:-none}"
    else
        echo "the display $DISPLAY did not answer xwininfo (within 10 s): $(tail -n 1 <<<"$tree")"
    fi
}
# What the case's folder holds: the output of each make it started (or that it printed nothing) and of each helper
# that holds anything.
show_captured() {
    local file heading name which
    for name in ${makes[@]+"${makes[@]}"}; do
        which="make $target"
        [ "$name" = make ] || which+=" ($name)"
        [ -s "$work/$name.out" ] || [ -s "$work/$name.err" ] || echo "--- $which printed nothing"
        [ ! -s "$work/$name.out" ] || show_file "$work/$name.out" "$which printed"
        [ ! -s "$work/$name.err" ] || show_file "$work/$name.err" "$which printed on its standard error"
    done
    while IFS='|' read -r file heading; do
        [ ! -s "$work/$file" ] || show_file "$work/$file" "$heading"
    done <<<'display|xvfb_start printed, for the display of the case
openbox.out|openbox printed
hidden.log|the hidden server printed
drive.err|drive_monitor printed on its standard error, in its last run'
    if [ -s "$work/desk.log" ]; then
        echo "--- the desk recorded (its announcements left out):"
        grep -v '^announced' "$work/desk.log" | tail -n 20
    fi
}
# A file under a heading: whole where it is short, else its first lines (where a build says what failed first) and
# its last.
show_file() { # FILE HEADING
    local lines
    lines=$(wc -l <"$1")
    echo "--- $2:"
    if [ "$lines" -le 30 ]; then
        cat "$1"
    else
        head -n 10 "$1"
        echo "[... $((lines - 25)) lines left out ...]"
        tail -n 15 "$1"
    fi
}

# The top-level windows the window manager manages, as "ID TITLE" lines; the id of one with this title.
managed_windows() { wmctrl -l | awk '{ id = $1; $1 = $2 = $3 = ""; sub(/^ */, ""); print id, $0 }'; }
managed_id() { managed_windows | awk -v title="$1" '{ id = $1; sub(/^[^ ]* /, "") } $0 == title { print id; exit }'; }
is_managed() { [ -n "$(managed_id "$1")" ]; }
is_not_managed() { [ -z "$(managed_id "$1")" ]; }
same_window() { [ $(($1)) -eq $(($2)) ]; }
# A property of an X window (or of the root) as its values alone, comma-separated; FORMAT is xprop's.
property() { # ID|root NAME FORMAT
    local where=(-id "$1")
    [ "$1" = root ] && where=(-root)
    xprop "${where[@]}" -notype -f "$2" "$3" ' $0+\n' "$2" 2>/dev/null | sed -n "s/^$2 //p"
}
desk_recorded() { grep -qE "$1" "$work/desk.log" 2>/dev/null; }
control_id() { sed -n "s/^#define $1 \([0-9]*\).*/\1/p" "$source_dir/resources/resource.h"; }
drive() { # VERB ARGUMENTS...: drive_monitor, the messages of its last run kept in the case's folder
    # On the Wine desktop of the display, where make run shows the monitor.
    WINEPREFIX=$prefix wine_fixed_layout timeout 60 wine "$WINE_ON_DESKTOP" "$(wine_desktop)" "$drive_monitor" "$@" \
        2>"$work/drive.err"
}
press() { drive press "$1" "$(control_id "$2")"; } # CAPTION CONTROL: presses a button by its resource name
control_text() { drive text "$1" "$(control_id "$2")" | tr -d '\r'; } # CAPTION CONTROL
# A display of the case's own, as the tests' (xvfb_start, whose displays never reset): exported as DISPLAY, with its
# key as XAUTHORITY. One that refuses the key it was given is said at once.
start_display() {
    xvfb_start >"$work/display" 2>&1 || { fail "$(cat "$work/display")"; return 1; }
    lets_us_in
}
lets_us_in() {
    local said
    said=$(xdpyinfo 2>&1 >/dev/null) && return 0
    fail "the display $DISPLAY does not let us in with its key (XAUTHORITY=${XAUTHORITY:-}): $(tail -n 1 <<<"$said")"
    return 1
}
# Only the holders of the display's key get in: not a client without it, nor (where the case runs as root and can be
# another user) another user of the machine, who cannot read the key either.
refuses_strangers() { # KEY
    local said
    if said=$(XAUTHORITY=/dev/null xdpyinfo 2>&1 >/dev/null); then
        fail "a client without the key reached the display $DISPLAY"
    elif [[ $said != *"Authorization required"* ]]; then
        fail "expected the display $DISPLAY to refuse a client without the key as unauthorised; it said: $said"
    fi
    [ "$(id -u)" -eq 0 ] || return 0
    as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env -u XAUTHORITY "$@"; }
    as_nobody timeout 10 xdpyinfo >/dev/null 2>&1 && fail "another user (nobody) reached the display $DISPLAY"
    as_nobody test -r "$1" && fail "another user (nobody) can read the display's key $1"
}
# Running once wmctrl -m finds the manager's window named on the root; an openbox that has ended never will.
start_window_manager() {
    local openbox status
    # openbox's own files go to the case's folder, not the user's home.
    XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache openbox >"$work/openbox.out" 2>&1 &
    openbox=$!
    helpers+=($openbox)
    running_or_ended() { wmctrl -m >/dev/null 2>&1 || ! kill -0 "$openbox" 2>/dev/null; }
    if ! until_true 20 running_or_ended; then
        fail "openbox did not start within 20 s"
        return 1
    fi
    if ! kill -0 "$openbox" 2>/dev/null; then
        wait "$openbox"
        status=$?
        fail "openbox ended as it started, with status $status"
        return 1
    fi
}

case $display in
dead-tcp | dead-socket)
    # A display number that nothing serves: no socket or lock, no listener on its TCP port.
    for ((number = 17; number < 64; number++)); do
        x_display_taken $number && continue
        (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + number))") 2>/dev/null && continue
        break
    done
    dead=":$number"
    [ "$display" = dead-tcp ] && dead="127.0.0.1:$number"
    start_make "$target" DISPLAY="$dead"
    wait_refusal || exit 1
    [ "$status" -ne 0 ] || fail "make $target ended with status 0"
    grep -qF "no X server answers on DISPLAY=$dead" "$work/make.err" ||
        fail "expected make $target to say on its standard error that no X server answers on DISPLAY=$dead"
    ! grep -q "building" "$work/make.out" || fail "expected make $target to say so before building"
    nothing_left
    ;;

refused)
    # An X server that demands a key, asked without one: what sudo make run from a desktop, or a wrong XAUTHORITY,
    # meets. A display that lets such a client in could show no refusal.
    start_display || exit 1
    refuses_strangers "$XAUTHORITY"
    [ ${#problems[@]} -eq 0 ] || exit 1
    start_make "$target" DISPLAY="$DISPLAY" XAUTHORITY=/dev/null
    wait_refusal || exit 1
    [ "$status" -ne 0 ] || fail "make $target ended with status 0"
    grep -qF "The X server on DISPLAY=$DISPLAY refuses the connection; it said: Authorization required" \
        "$work/make.err" || fail "expected make $target to say on its standard error that the X server on" \
        "DISPLAY=$DISPLAY refuses the connection, in the server's words"
    ! grep -q "no X server answers" "$work/make.out" "$work/make.err" ||
        fail "expected make $target not to say that no X server answers, where one does"
    ! grep -q "building" "$work/make.out" || fail "expected make $target to say so before building"
    nothing_left
    ;;

managed)
    [ -n "${TAVLO_NATIVE_TESTDESK:-}" ] || { echo "no native test desk (TAVLO_NATIVE_TESTDESK): skipped"; exit 77; }
    start_display || exit 1
    start_window_manager || exit 1
    # A desk that asks for a password: the Enter Password dialog, then a connection and the input it receives. The
    # list may hold other desks, of the same name too: this one is known by its address.
    "$TAVLO_NATIVE_TESTDESK" --name "Desktop Test Desk" --passworded --password stage --display --tcp-port 0 \
        --duration 240 --record "$work/desk.log" >/dev/null 2>&1 &
    helpers+=($!)
    until_true 20 desk_recorded "^listening " || { fail "the test desk did not start"; exit 1; }
    desk_address=127.0.0.1:$(sed -n 's/^listening //p' "$work/desk.log" | head -n 1)
    start_make "$target" DISPLAY="$DISPLAY"

    # The main window: listed by the window manager (so in its task list and Alt+Tab), in its frame.
    if ! until_true 90 is_managed "Tavlo Monitor"; then
        fail "the window manager lists no \"Tavlo Monitor\" window (wmctrl -l: $(managed_windows | paste -sd ';'))"
        exit 1
    fi
    main=$(managed_id "Tavlo Monitor")
    frame=$(property "$main" _NET_FRAME_EXTENTS 32c)
    [[ $frame =~ ^[0-9]+,\ [0-9]+,\ ([0-9]+), ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] ||
        fail "expected the window manager's frame with a title bar around the main window (extents: $frame)"

    # The dialogs are managed as the main window's.
    dialog_of_main() { # TITLE
        local dialog owner
        if ! until_true 20 is_managed "$1"; then
            fail "the window manager lists no \"$1\" window (wmctrl -l: $(managed_windows | paste -sd ';'))"
            return 1
        fi
        dialog=$(managed_id "$1")
        owner=$(property "$dialog" WM_TRANSIENT_FOR 32x)
        [ -n "$owner" ] && same_window "$owner" "$main" ||
            fail "expected \"$1\" to be the main window's dialog (WM_TRANSIENT_FOR: ${owner:-none})"
    }
    press "Tavlo Monitor" IDC_ADD
    if dialog_of_main "Add Desk"; then
        xdotool key Escape
        until_true 20 is_not_managed "Add Desk" || fail "Escape did not close \"Add Desk\""
    fi

    # Activated through the window manager, the window takes the keyboard: Alt+C connects the desk selected, once
    # this desk is the one.
    wmctrl -i -a "$main"
    active() {
        local id
        id=$(property root _NET_ACTIVE_WINDOW 32x)
        [ -n "$id" ] && same_window "$id" "$main"
    }
    until_true 20 active || fail "the window manager did not activate the main window"
    if ! until_true 40 drive select "Desktop Test Desk" "$desk_address"; then
        fail "the test desk could not be selected: $(tail -n 5 "$work/drive.err")"
        exit 1
    fi
    asked() { xdotool key alt+c && until_true 2 is_managed "Enter Password"; }
    until_true 40 asked || { fail "Alt+C brought no \"Enter Password\" window"; exit 1; }
    # The password goes only to the desk it is for.
    prompt=$(control_text "Enter Password" IDC_PASSWORD_DESK)
    if [ "$prompt" != "Desk: Desktop Test Desk at $desk_address" ]; then
        xdotool key Escape
        fail "Enter Password asks for another desk than the test's ($desk_address): \"$prompt\""
        exit 1
    fi
    if dialog_of_main "Enter Password"; then
        xdotool type stage
        xdotool key Return
    fi
    until_true 30 desk_recorded "received Conn .*password=stage" ||
        { fail "the desk received no connection request"; exit 1; }
    until_true 30 desk_recorded "answered Conn code=1" || { fail "the desk did not accept the connection"; exit 1; }
    # The display has the keyboard and the pointer.
    xdotool key 5
    until_true 20 desk_recorded "received DKey" || fail "the desk received no key"
    read -r width height < <(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    xdotool mousemove --window "$main" $((width / 2)) $((height / 2)) click 1
    until_true 20 desk_recorded "received DTch" || fail "the desk received no click"

    # The Watch window is a window of its own.
    press "Tavlo Monitor" IDC_SHOW_WATCH
    until_true 20 is_managed "Watch" || fail "the window manager lists no \"Watch\" window"

    # The window manager's close ends make run and everything it started.
    wmctrl -i -c "$main"
    wait_make 60 || exit 1
    [ "$status" -eq 0 ] || fail "make $target ended with status $status after the window manager's close"
    nothing_left
    ;;

bare | private | manager-gone)
    if [ "$display" = private ]; then
        start_make "$target" XVFB=1 DISPLAY=
        # As its user finds it: the display's number, and the key that lets the user's own tools in.
        until_true 60 grep -q "^xvfb: it lets in only the holders of its key, XAUTHORITY=" "$work/make.out" ||
            { fail "make $target XVFB=1 named no display with its key"; exit 1; }
        DISPLAY=$(sed -n 's/^xvfb: display //p' "$work/make.out")
        XAUTHORITY=$(sed -n 's/^xvfb: it lets in only the holders of its key, XAUTHORITY=//p' "$work/make.out")
        export DISPLAY XAUTHORITY
        lets_us_in || exit 1
        refuses_strangers "$XAUTHORITY"
    else
        start_display || exit 1
        [ "$display" = bare ] && refuses_strangers "$XAUTHORITY"
        if [ "$display" = manager-gone ]; then
            # The display never resets, which would drop the root's properties.
            start_window_manager || exit 1
            kill -KILL "${helpers[-1]}"
            wait "${helpers[-1]}" 2>/dev/null
            [ -n "$(property root _NET_SUPPORTING_WM_CHECK 32x)" ] ||
                { fail "expected openbox to leave its root property behind"; exit 1; }
        fi
        start_make "$target" DISPLAY="$DISPLAY"
    fi
    # As before: an override-redirect window, which no window manager would ever see.
    shown() { xdotool search --onlyvisible --name '^Tavlo Monitor$' >/dev/null 2>&1; }
    if ! until_true 90 shown; then
        fail "no \"Tavlo Monitor\" window appeared on $DISPLAY"
        exit 1
    fi
    window=$(xdotool search --onlyvisible --name '^Tavlo Monitor$' | head -n 1)
    xwininfo -id "$window" | grep -q "Override Redirect State: yes" ||
        fail "expected the main window to be override-redirect, as where no window manager runs"
    # Ctrl+C ends make run and everything it started, the display of XVFB=1 too.
    kill -INT -- -"$session"
    wait_make 60 || exit 1
    nothing_left
    if [ "$display" = private ]; then
        ! x_display_taken "${DISPLAY#:}" || fail "the private display $DISPLAY left its socket or lock file behind"
        [ ! -e "$XAUTHORITY" ] || fail "the private display's key was left behind in $XAUTHORITY"
    fi
    ;;

hidden)
    # A server of this network that keeps its files in a /tmp of its own, as one of a container or a sandbox that
    # shares the machine's network does, holds the first number free of files, by its abstract socket alone. Each
    # display of the tests and of XVFB=1 must take another number, and none of their clients may reach that server.
    # It lets in only our user.
    if [ "$(id -u)" -eq 0 ]; then own_tmp=(unshare --mount); else own_tmp=(unshare --map-root-user --mount); fi
    if ! "${own_tmp[@]}" true >/dev/null 2>&1; then
        echo "this machine lets the case make no /tmp of its own: skipped"
        exit 77
    fi
    for ((hidden = 0; hidden < 1000; hidden++)); do
        x_display_taken $hidden || break
    done
    export -f x_display_key
    "${own_tmp[@]}" bash -c '
        mount -t tmpfs tavlo-hidden /tmp && mkdir -m 1777 /tmp/.X11-unix || exit 1
        x_display_key /tmp/key "$1" || exit 1
        Xvfb ":$1" -screen 0 640x480x16 -noreset -nolisten tcp -auth /tmp/key &
        server=$!
        trap "kill $server; exit" TERM
        for ((i = 0; i < 100; i++)); do
            if DISPLAY=":$1" XAUTHORITY=/tmp/key timeout 10 xhost "+si:localuser:$(id -un)" >/dev/null 2>&1; then
                echo ready
                break
            fi
            sleep 0.2
        done
        wait' hidden-server "$hidden" >"$work/hidden.log" 2>&1 &
    helpers+=($!)
    hidden_ready() {
        grep -qx ready "$work/hidden.log" && grep -q " @/tmp/.X11-unix/X$hidden\$" /proc/net/unix
    }
    until_true 30 hidden_ready ||
        { fail "the hidden server did not start: $(paste -sd ' ' "$work/hidden.log")"; exit 1; }
    # The choice itself: the number is taken, though no file says so.
    x_display_taken "$hidden" || {
        fail "x_display_taken counts :$hidden as free, which the hidden server holds by its abstract socket"
        exit 1
    }
    [ ! -e "/tmp/.X11-unix/X$hidden" ] && [ ! -e "/tmp/.X$hidden-lock" ] ||
        { fail "the hidden server's files are in sight"; exit 1; }
    # A new server on its number stops, but only after a client may have reached the hidden one: so several tries.
    for ((try = 1; try <= 6; try++)); do
        start_display || exit 1
        screen=$(xdpyinfo 2>&1 | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p')
        [ "$DISPLAY" != ":$hidden" ] || fail "a display of the tests took :$hidden, which the hidden server holds"
        [ "$screen" = 1280x1024 ] ||
            fail "a client of the display $DISPLAY reached another server (its screen: ${screen:-none})"
        xvfb_stop
        [ ${#problems[@]} -eq 0 ] || exit 1
    done
    ;;

two-runs)
    # Users keep one monitor open while they start another from the same checkout: each run ends only what it
    # started, whichever ends first, and each leaves the other's windows the way Wine hands them to X (managed by
    # the window manager on the case's display, unmanaged on the virtual displays of make run XVFB=1). The other
    # must still run and answer: a button pressed shows a dialog on its display.
    declare -A displays=() keys=()
    # make run XVFB=1 NAME, up to its monitor's window on its virtual display.
    start_private_run() { # NAME
        local said=$work/$1.out
        start_make_as "$1" "$target" XVFB=1 DISPLAY=
        until_true 60 grep -q "^xvfb: it lets in only the holders of its key, XAUTHORITY=" "$said" ||
            { fail "make $target XVFB=1 ($1) named no display"; return 1; }
        displays[$1]=$(sed -n 's/^xvfb: display //p' "$said")
        keys[$1]=$(sed -n 's/^xvfb: it lets in only the holders of its key, XAUTHORITY=//p' "$said")
        until_true 90 on_private "$1" xdotool search --onlyvisible --name '^Tavlo Monitor$' >/dev/null ||
            { fail "no \"Tavlo Monitor\" window on the display of make $target XVFB=1 ($1)"; return 1; }
    }
    on_private() { # NAME COMMAND...: the command with the virtual display of make run XVFB=1 NAME
        (export DISPLAY=${displays[$1]} XAUTHORITY=${keys[$1]} && "${@:2}")
    }
    # Whether make run XVFB=1 NAME has left its virtual display and key behind.
    private_run_gone() { # NAME
        ! x_display_taken "${displays[$1]#:}" && [ ! -e "${keys[$1]}" ]
    }
    # The Add Desk dialog of the monitor on this display, from a button press: a change of what the display shows.
    answers() { # [managed]
        press "Tavlo Monitor" IDC_ADD || { fail "the monitor could not be driven: $(cat "$work/drive.err")"; return 1; }
        if [ "${1:-}" = managed ]; then
            until_true 20 is_managed "Add Desk" || { fail "the window manager lists no \"Add Desk\" window"; return 1; }
        else
            until_true 20 xdotool search --onlyvisible --name '^Add Desk$' >/dev/null ||
                { fail "no \"Add Desk\" window on $DISPLAY"; return 1; }
        fi
    }

    # A monitor on a virtual display, the first of the prefix (its Wine programs started there), then one on the
    # case's display under a window manager.
    start_private_run first || exit 1
    start_display || exit 1
    start_window_manager || exit 1
    start_make "$target" DISPLAY="$DISPLAY"
    if ! until_true 90 is_managed "Tavlo Monitor"; then
        fail "the window manager lists no \"Tavlo Monitor\" window (wmctrl -l: $(managed_windows | paste -sd ';'))"
        exit 1
    fi
    main=$(managed_id "Tavlo Monitor")
    # The first ends, by TERM to its process group (a stopped service's or a CI time-out's), its display with it.
    kill -TERM -- -"${sessions[first]}"
    wait_make_as first 60 || exit 1
    # Wine's server and services, which its monitor started, serve the other's until the end.
    until_true 10 private_run_gone first || fail "make $target XVFB=1 (first) left its display or its key"
    # The other goes on, its windows still managed.
    [ "$(managed_id "Tavlo Monitor")" = "$main" ] || fail "the other monitor's window is gone after the first ended"
    if answers managed; then
        xdotool key Escape
        until_true 20 is_not_managed "Add Desk" || fail "Escape did not close \"Add Desk\""
    fi

    # Now the one under the window manager ends, by the manager's close, while a third runs on a virtual display.
    start_private_run third || exit 1
    wmctrl -i -c "$main"
    wait_make 60 || exit 1
    [ "$status" -eq 0 ] || fail "make $target ended with status $status after the window manager's close"
    on_private third answers || fail "the third monitor did not answer after the other ended"
    # Ctrl+C ends the third, and with the last monitor gone, Wine's server and services end by themselves.
    kill -INT -- -"${sessions[third]}"
    wait_make_as third 60 || exit 1
    until_true 10 private_run_gone third || fail "make $target XVFB=1 (third) left its display or its key"
    nothing_left
    ;;

out-of-reach)
    # make test's programs keep away from make run's prefix, which holds the user's profile and monitors: make run
    # under make test (TAVLO_TEST_RUN), with nothing pointing it at the tests' prefix, refuses it by name.
    start_make "$target" XVFB=1 DISPLAY= TAVLO_RUN_PREFIX= TAVLO_TEST_RUN="${TAVLO_TEST_RUN:-$work}"
    wait_make 120 || exit 1
    [ "$status" -ne 0 ] || fail "make $target ended with status 0 in make run's prefix"
    grep -qF "make test may not use make run's Wine prefix $WINE_USERS_PREFIX" "$work/make.err" ||
        fail "expected make $target to say on its standard error that make test may not use make run's prefix"
    nothing_left
    number=$(sed -n 's/^xvfb: display ://p' "$work/make.out")
    [ -z "$number" ] || ! x_display_taken "$number" || fail "make $target XVFB=1 left its display :$number"
    # Where make test runs in a network of its own, the prefix is hidden from it besides: no Wine program reaches it.
    if [ "${TAVLO_PRIVATE_NETWORK:-}" = 1 ] || mountpoint -q "$WINE_USERS_PREFIX"; then
        mountpoint -q "$WINE_USERS_PREFIX" || fail "make run's prefix is not hidden in make test's network of its own"
        [ -z "$(ls -A "$WINE_USERS_PREFIX")" ] || fail "make run's prefix shows what it holds: $WINE_USERS_PREFIX"
        ! touch "$WINE_USERS_PREFIX/.tavlo-probe" 2>/dev/null || fail "make run's prefix can be written to"
        # Wine makes its server's folder in TMPDIR before it finds the prefix unwritable, and leaves it.
        ! TMPDIR=$work WINEPREFIX=$WINE_USERS_PREFIX timeout 60 wine cmd.exe /c exit 0 >/dev/null 2>&1 ||
            fail "a Wine program ran in make run's prefix"
    else
        echo "make run's prefix is not hidden here (make test shares the machine's network): its name alone is checked"
    fi
    ;;
esac
exit 0
