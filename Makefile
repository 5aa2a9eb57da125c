# The two commands of the README. Both install whatever is missing first (tools/setup.sh).
JOBS ?= $(shell nproc)

.PHONY: play test test-release package build-dev build-release setup bench clean

play: build-release
	./build/release/deepdeck

test: build-dev
	ctest --test-dir build/dev --output-on-failure -j $(JOBS)

# The release build with its tests and warnings as errors: what only the optimiser warns about, and
# the program as it ships (moved, installed, packaged).
test-release: setup
	cmake --preset release-tests >/dev/null
	cmake --build --preset release-tests -j $(JOBS)
	ctest --test-dir build/release-tests --output-on-failure -j $(JOBS)

# The Debian package, in build/release/package/.
package: build-release
	cd build/release && cpack -G DEB

# The benchmarks are the only part that needs Google Benchmark: installed and built here alone.
bench:
	@sh tools/setup.sh libbenchmark-dev
	cmake --preset release -DDEEPDECK_BENCH=ON >/dev/null
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/StoreBench
	sh tools/on-display.sh ./build/release/bench/DesktopBench
	sh tools/on-display.sh ./build/release/bench/FirstFrameBench ./build/release/deepdeck ./build/release/bench/BareWindow

setup:
	@sh tools/setup.sh

build-dev: setup
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

clean:
	rm -rf build/dev build/release build/release-tests
