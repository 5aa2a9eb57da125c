# The two commands of the README. Both install whatever is missing first (tools/setup.sh).
JOBS ?= $(shell nproc)

.PHONY: play test build-dev build-release setup bench clean

play: build-release
	./build/release/deepdeck

test: build-dev
	ctest --test-dir build/dev --output-on-failure -j $(JOBS)

bench: setup
	cmake --preset release -DDEEPDECK_BENCH=ON >/dev/null
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/StoreBench
	./build/release/bench/MenuBoxBench
	sh tools/on-display.sh ./build/release/bench/DesktopBench

setup:
	@sh tools/setup.sh

build-dev: setup
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

clean:
	rm -rf build/dev build/release
