# Sourced by the scripts behind make run, make demo, make test and make bench.
# tavlo_jobs <command>: sets JOBS, how many compile jobs (and tests, and fuzzers) run at once: from make's command
#   line or the environment (make test JOBS=4, JOBS=4 make test), every core by default. The command (make run...)
#   is the one its error gives as the example.
# build_quietly <cmake --build arguments>: builds, showing what a reader needs (the compiler's messages and make's
#   own errors) without make's directory changes, the progress lines or a re-configure's status lines.

tavlo_jobs() {
    if [ -z "${JOBS+set}" ]; then
        JOBS=$(nproc 2>/dev/null || echo 2)
    elif ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
        echo "JOBS must be a positive whole number, not '$JOBS' (for example: $1 JOBS=4)" >&2
        return 1
    fi
}

# A make started by another (cmake's build, under make run) prints its directory changes; under make -jN it says
# that it takes its own -j (JOBS). make's "Error N" lines only repeat that a target failed: the compiler said why.
BUILD_NOISE='^g?make(\[[0-9]+\])?: ((Entering|Leaving) directory|Nothing to be done)'
BUILD_NOISE+='|^g?make(\[[0-9]+\])?: warning: (-j[0-9]* forced in submake|jobserver unavailable)'
BUILD_NOISE+='|^g?make(\[[0-9]+\])?: \*\*\* (\[.*\] Error [0-9]+|Waiting for unfinished jobs)'
BUILD_NOISE+='|^\[ *[0-9]+%\] |^Consolidate compiler generated|^Scanning dependencies|^-- '

build_quietly() {
    cmake --build "$@" 2>&1 | { grep -Ev "$BUILD_NOISE" || true; }
    return "${PIPESTATUS[0]}"
}
