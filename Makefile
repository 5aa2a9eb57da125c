# The two commands of the README. Both install whatever is missing first (tools/setup.sh).
JOBS ?= $(shell nproc)

.PHONY: play test build-dev build-release setup bench reliability clean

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

# The reliability suite on an optimised build without sanitizers, as players run the game: the
# SIGKILL storm with 1,000 kills, the one-game-per-store and damaged-store tests, and the store's
# crash test 50 times over. Each prints its figures (see README, Reliability).
reliability: setup
	cmake --preset reliability >/dev/null
	cmake --build --preset reliability -j $(JOBS)
	DEEPDECK_STORM_KILLS=1000 ./build/reliability/tests/deepdeck_tests \
	  --gtest_filter='KillStorm.*:OneGamePerStore.*:DamagedStores.*'
	./build/reliability/tests/deepdeck_tests --gtest_brief=1 --gtest_repeat=50 \
	  --gtest_filter='SqliteStoreTest.AKillAtAnyMomentLeavesExactlyAPrefixOfTheFinishedFrames'

setup:
	@sh tools/setup.sh

build-dev: setup
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

clean:
	rm -rf build/dev build/release build/reliability
