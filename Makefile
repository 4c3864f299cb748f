# The two commands: `make run` builds and starts the monitor, `make test` builds everything and runs every test.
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
