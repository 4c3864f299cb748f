# Sourced by the scripts behind make run, make demo, make test and make bench.
# tavlo_jobs: sets JOBS, how many compile jobs (and tests, and fuzzers) run at once: from make's command line or the
#   environment (make test JOBS=4, JOBS=4 make test), every core by default.
# build_quietly <cmake --build arguments>: builds, showing what a reader needs (the compiler's messages and make's
#   own errors) without make's directory changes, the progress lines or a re-configure's status lines.

tavlo_jobs() {
    if [ -z "${JOBS+set}" ]; then
        JOBS=$(nproc 2>/dev/null || echo 2)
    elif ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
        echo "JOBS must be a positive whole number, not '$JOBS' (for example: make test JOBS=4)" >&2
        return 1
    fi
}

# make prints its directory changes in every make it starts below make run: cmake's build is one.
BUILD_NOISE='^g?make(\[[0-9]+\])?: (Entering|Leaving) directory'
BUILD_NOISE+='|^g?make(\[[0-9]+\])?: (\*\*\* \[.*\] Error [0-9]+|\*\*\* Waiting for unfinished jobs|Nothing to be done)'
BUILD_NOISE+='|^\[ *[0-9]+%\] |^Consolidate compiler generated|^Scanning dependencies|^-- '

build_quietly() {
    cmake --build "$@" 2>&1 | { grep -Ev "$BUILD_NOISE" || true; }
    return "${PIPESTATUS[0]}"
}
