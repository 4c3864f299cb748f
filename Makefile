# The two commands: `make run` builds and starts the monitor, `make test` builds everything and runs every test.
# JOBS (make test JOBS=4, or from the environment) caps the compile jobs and tests run at once; every core by default.
.PHONY: run test demo bench format clean

run:
	@RUN_TARGET=run scripts/run.sh

test:
	@scripts/test.sh

demo:
	@RUN_TARGET=demo scripts/run.sh --demo

bench:
	@scripts/bench.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
