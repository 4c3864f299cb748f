#!/usr/bin/env bash
# Runs a Windows test executable under Wine with the settings of the test prefix.
# scripts/wine-env.sh exports WINEPREFIX and DISPLAY; without them this falls back to the build's prefix.
set -u
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LANG=${LANG:-C.UTF-8}
exec wine "$@"
