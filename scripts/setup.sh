#!/usr/bin/env bash
# Installs what the build and the tests need and is missing; installs nothing else.
# With --tests, also what only make test needs: the window manager its desktop tests run the program under, which
# make run leaves out (on a user's desktop it would add a session to the login screen), xhost, with which a desktop
# case's own server lets in our user alone, and ip, which brings up the loopback of the tests' network of their own.
# With --bench, that ip alone.
# Runs apt-get update once, before the first install, because a fresh machine's lists may be empty.
set -euo pipefail
tests=0 network=0
case ${1:-} in
--tests) tests=1 network=1 ;;
--bench) network=1 ;;
esac

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have_cmd cmake || need+=(cmake)
have_cmd make || need+=(make)
have_cmd g++ || need+=(g++)
have_cmd clang++ || need+=(clang)
have_pkg libclang-rt-dev || have_pkg libclang-rt-14-dev || need+=(libclang-rt-dev)
have_cmd x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix)
have_cmd x86_64-w64-mingw32-windres || need+=(binutils-mingw-w64-x86-64)
have_cmd wine || need+=(wine)
have_pkg wine64 || need+=(wine64)
have_cmd Xvfb || need+=(xvfb)
have_cmd xauth || need+=(xauth)
have_cmd xdotool || need+=(xdotool)
have_cmd xprop || need+=(x11-utils)
have_pkg googletest || need+=(googletest)
have_pkg libgtest-dev || need+=(libgtest-dev)
have_pkg libbenchmark-dev || need+=(libbenchmark-dev)
have_pkg fonts-ipafont-gothic || need+=(fonts-ipafont-gothic)
have_pkg fonts-dejavu-core || need+=(fonts-dejavu-core)
have_pkg fonts-wine || need+=(fonts-wine)
have_cmd clang-format || need+=(clang-format)
if [ $tests -eq 1 ]; then
    have_cmd openbox || need+=(openbox)
    have_cmd wmctrl || need+=(wmctrl)
    have_cmd xhost || need+=(x11-xserver-utils)
fi
if [ $network -eq 1 ]; then
    have_cmd ip || need+=(iproute2)
fi

if [ ${#need[@]} -gt 0 ]; then
    echo "setup: installing ${need[*]}..."
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    # apt's transcript goes to a log that is shown when it fails (sudo asks for a password on the terminal).
    log=$(mktemp "${TMPDIR:-/tmp}/tavlo-setup-XXXXXX")
    if ! { $sudo apt-get update -q && $sudo apt-get install -y -q "${need[@]}"; } >"$log" 2>&1; then
        echo "setup: the installation failed; the end of apt's transcript ($log):" >&2
        tail -n 30 "$log" >&2
        exit 1
    fi
    rm -f "$log"
fi
