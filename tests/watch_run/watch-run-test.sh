#!/usr/bin/env bash
# The test of the watcher of make test's run (watch_run in scripts/common.sh, scripts/run-watch.sh): a run of the
# same shape as make test's (its own mark, an X display of xvfb_start, a persistent wineserver with Wine's services
# and desktop in the tests' prefix, a Wine program, a process in a session of its own, a long command in the
# foreground) is ended in one of the ways below; within 30 s nothing of it may be left (no process with its mark,
# no display, lock, socket or key, no run folder), and a process of the test's own, beside it, must still run.
# usage: watch-run-test.sh --cases             the case names, one a line
#        watch-run-test.sh CASE SOURCE_DIR     runs one case
set -u

# case | how the run ends
CASES='
term_to_its_process_group | TERM to the run'"'"'s process group, as a CI time-out sends it
kill_of_its_script        | KILL of the run'"'"'s script alone
ends_by_itself            | the run ends by itself, having stopped nothing
'
if [ "${1:-}" = --cases ]; then
    sed -n 's/^\([a-z_]*\) *|.*/\1/p' <<<"$CASES"
    exit 0
fi
[ $# -eq 2 ] || { echo "usage: $0 --cases | $0 CASE SOURCE_DIR" >&2; exit 2; }
name=$1 source_dir=$(cd "$2" && pwd)
grep -qE "^$name +\|" <<<"$CASES" || { echo "no such case: $name" >&2; exit 2; }
source "$source_dir/scripts/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-watch-run-test-XXXXXX") || exit 2
# Removed by make test's watcher too, should the case be killed before it removes the folder itself.
run_note path "$work"
problems=()
bystander=""
finish() {
    local status=$?
    [ -z "$bystander" ] || kill "$bystander" 2>/dev/null
    if [ ${#problems[@]} -gt 0 ]; then
        printf 'FAILED: %s\n' "${problems[@]}"
        echo "--- the run printed:"
        cat "$work/run.out"
        status=1
    fi
    rm -rf "$work"
    exit $status
}
trap finish EXIT

# The run: it says what it started, then waits in the foreground as make test waits for ctest.
run() {
    source "$1/scripts/wine-env.sh"
    watch_run || exit 1
    echo "mark $TAVLO_TEST_RUN"
    xvfb_start >/dev/null || exit 1
    echo "display ${DISPLAY#:} $XVFB_DIR"
    wine_prefix "$WINE_TEST_PREFIX" >/dev/null || exit 1
    wine_server_start || exit 1
    wine cmd.exe /c "ping -n 600 127.0.0.1 >nul" >/dev/null 2>&1 &
    setsid sleep 600 &
    echo "ready"
    [ "$2" = ends_by_itself ] && exit 0
    sleep 600
}
export -f run
sleep 600 &
bystander=$!
setsid bash -c 'run "$@"' run "$source_dir" "$name" >"$work/run.out" 2>&1 </dev/null &
leader=$!
disown "$leader"
ready() { grep -qsx ready "$work/run.out"; }
if ! until_true 120 ready; then
    problems+=("the run did not get ready")
    kill -KILL -- -"$leader" 2>/dev/null
    exit 1
fi
mark=$(sed -n 's/^mark //p' "$work/run.out")
read -r number key_dir < <(sed -n 's/^display //p' "$work/run.out")
marked() { grep -lsxz "TAVLO_TEST_RUN=$mark" /proc/[0-9]*/environ | cut -d/ -f3; }
[ -n "$(marked)" ] || problems+=("no process carries the run's mark")
case $name in
term_to_its_process_group) kill -TERM -- -"$leader" ;;
kill_of_its_script) kill -KILL "$leader" ;;
esac
# Debian's Wine names the folder of the prefix's server in the prefix.
server_folder=""
name=$(cat "$WINE_TEST_PREFIX/wineserver" 2>/dev/null) && [ -n "$name" ] && server_folder=${TMPDIR:-/tmp}/$name
left_files() {
    local file
    for file in "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number" "$key_dir" "$mark" $server_folder; do
        [ ! -e "$file" ] || echo -n " $file"
    done
}
nothing_left() { [ -z "$(marked)" ] && [ -z "$(left_files)" ]; }
if ! until_true 30 nothing_left; then
    problems+=("30 s after the run's end, these were left:$(marked | xargs -r ps -o pid=,args= -p | sed 's/^ */ /' |
        paste -sd ';')$(left_files)")
fi
kill -0 "$bystander" 2>/dev/null || problems+=("a process beside the run, not of it, was ended")
[ ${#problems[@]} -eq 0 ] && echo "ok: nothing of the run was left after it ended ($name)"
exit 0
