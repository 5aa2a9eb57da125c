# The two commands of the README. Both install whatever is missing first (tools/setup.sh).
JOBS ?= $(shell nproc)

.PHONY: play test test-release package build-dev build-release build-bench build-reliability build-fuzz setup setup-tests bench reliability clean tsan fuzz soak web serve-web test-web bench-web sim-report

play: build-release
	./build/release/deepdeck

test: build-dev
	ctest --test-dir build/dev --output-on-failure -j $(JOBS)

# The release build with its tests and warnings as errors: what only the optimiser warns about, and
# the program as it ships (moved, installed, packaged).
test-release: setup-tests
	cmake --preset release-tests >/dev/null
	cmake --build --preset release-tests -j $(JOBS)
	ctest --test-dir build/release-tests --output-on-failure -j $(JOBS)

# The Debian package, in build/release/package/.
package: build-release
	@sh tools/setup.sh package
	cd build/release && cpack -G DEB

# The benchmarks are the only part that needs Google Benchmark: installed and built here alone (the
# bare SDL window FirstFrameBench measures the game against is built with them). Their output is kept
# in build/release/bench/output.txt and summed up at the end in one table of the figures with goals,
# the web page's from the last make bench-web where it left build/web-bench/output.txt. PulseAudio is
# installed for DesktopBench, which starts a server of its own to idle on.
bench: build-bench
	@sh tools/setup.sh pulseaudio
	@rm -f build/release/bench/failed
	@{ ./build/release/bench/StoreBench && \
	  ./build/release/bench/DriverRecordBench && \
	  ./build/release/bench/MenuBoxBench && \
	  ./build/release/bench/SoundBankBench && \
	  ./build/release/bench/SimBench && \
	  sh tools/on-display.sh ./build/release/bench/DesktopBench && \
	  sh tools/on-display.sh ./build/release/bench/FirstFrameBench ./build/release/deepdeck ./build/release/bench/BareWindow \
	  || touch build/release/bench/failed; } 2>&1 | tee build/release/bench/output.txt
	@test ! -e build/release/bench/failed
	@python3 tools/bench-summary.py build/release/bench/output.txt build/web-bench/output.txt

# The balance report: SIM_RUNS whole runs of deepdeck-sim (release build), then plots and a short
# report with chi-square tests in SIM_OUT (default build/sim/report: report.md, report.html). SIM_TABLE
# names the table to play (the game's own when empty), or two to draw on the same axes, played on the
# same seeds; SIM_SWEEP (hero.playerMaxHp=4..10) sweeps one field instead and plots its mean kills.
# Needs Debian's matplotlib and scipy, installed here alone.
SIM_RUNS ?= 100000
SIM_POLICY ?= skip-ads
SIM_TABLE ?=
SIM_SWEEP ?=
SIM_OUT ?= build/sim/report
# Debian's interpreter, the one its matplotlib and scipy belong to (not one first on PATH).
SIM_PYTHON ?= /usr/bin/python3
sim-report:
	@sh tools/setup.sh python3-matplotlib python3-scipy
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target deepdeck-sim
	@mkdir -p build/sim
	@set -e; \
	if [ -n "$(SIM_SWEEP)" ]; then \
	  ./build/release/deepdeck-sim --runs $(SIM_RUNS) --seed 1 --policy $(SIM_POLICY) \
	    $(foreach t,$(firstword $(SIM_TABLE)),--table $(t)) --sweep "$(SIM_SWEEP)" --sweep-csv build/sim/sweep.csv; \
	  $(SIM_PYTHON) tools/sim-report.py --sweep build/sim/sweep.csv "$(SIM_OUT)" \
	    --title "Sweep of $(SIM_SWEEP), $(SIM_RUNS) runs a value, policy $(SIM_POLICY)"; \
	elif [ -z "$(SIM_TABLE)" ]; then \
	  ./build/release/deepdeck-sim --runs $(SIM_RUNS) --seed 1 --policy $(SIM_POLICY) --csv build/sim/runs.csv; \
	  $(SIM_PYTHON) tools/sim-report.py build/sim/runs.csv "$(SIM_OUT)" --label game \
	    --title "$(SIM_RUNS) runs, policy $(SIM_POLICY), the game's table"; \
	else \
	  csvs=""; n=0; \
	  for t in $(SIM_TABLE); do \
	    n=$$((n + 1)); \
	    ./build/release/deepdeck-sim --runs $(SIM_RUNS) --seed 1 --policy $(SIM_POLICY) --table "$$t" \
	      --csv build/sim/runs-$$n.csv; \
	    csvs="$$csvs build/sim/runs-$$n.csv --label $$(basename "$$t" .json)"; \
	  done; \
	  $(SIM_PYTHON) tools/sim-report.py $$csvs "$(SIM_OUT)" \
	    --title "$(SIM_RUNS) runs, policy $(SIM_POLICY), $(SIM_TABLE)"; \
	fi

# The reliability suite on an optimised build without sanitizers, as players run the game: the
# SIGKILL storm with 1,000 kills, the one-game-per-store and damaged-store tests, and the store's
# crash test 50 times over. Each prints its figures (see docs/RELIABILITY.md).
reliability: build-reliability
	DEEPDECK_STORM_KILLS=1000 ./build/reliability/tests/deepdeck_tests \
	  --gtest_filter='KillStorm.*:OneGamePerStore.*:DamagedStores.*'
	./build/reliability/tests/deepdeck_tests --gtest_brief=1 --gtest_repeat=50 \
	  --gtest_filter='SqliteStoreTest.AKillAtAnyMomentLeavesExactlyAPrefixOfTheFinishedFrames'

# ThreadSanitizer (clang 14) on the tests of threaded code; builds that one small program only.
tsan:
	@sh tools/setup.sh tests clang
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build/tsan/tests/deepdeck_threaded_tests

# clang 14 builds every source with libFuzzer, ASan and UBSan, then each fuzz target runs for
# FUZZ_SECONDS on its committed seeds; new inputs go to build/fuzz/corpus, failures to build/fuzz/artifacts.
# A slow or greedy input fails the run like a crash: FUZZ_TIMEOUT seconds for one input (a driver
# line's whole game takes well under one), FUZZ_RSS_MB of resident memory for the process.
# FUZZ_TARGETS=ReplayFileFuzz runs one target.
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10
FUZZ_RSS_MB ?= 1024
FUZZ_TARGETS ?= $(basename $(notdir $(wildcard tests/fuzz/*Fuzz.cpp)))
fuzz: build-fuzz
	@mkdir -p build/fuzz/artifacts
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ./build/fuzz/tests/fuzz/$$t \
	    build/fuzz/corpus/$$t tests/fuzz/corpus/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	    -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=$(FUZZ_RSS_MB) \
	    -artifact_prefix=build/fuzz/artifacts/$$t- -print_final_stats=1 2>build/fuzz/$$t.log \
	    || { tail -40 build/fuzz/$$t.log; exit 1; }; \
	  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' build/fuzz/$$t.log; \
	done

# A million driver commands of flat-out play on a file store and on a memory store (release build):
# fails when either takes too long or its peak memory grows past the bound after the warm-up.
soak:
	@sh tools/setup.sh libbenchmark-dev
	cmake --preset release -DDEEPDECK_BENCH=ON >/dev/null
	cmake --build --preset release -j $(JOBS) --target SoakBench
	./build/release/bench/SoakBench

# What building and playing need; the tests add their own (tools/setup.sh names the groups).
setup:
	@sh tools/setup.sh

setup-tests:
	@sh tools/setup.sh tests

build-dev: setup-tests
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The builds of bench, reliability and fuzz alone, which CI makes so that a target that no longer
# builds turns it red (.ci/run). The release build with the benchmarks is the one play, package,
# soak and sim-report use as well.
build-bench:
	@sh tools/setup.sh libbenchmark-dev xvfb
	cmake --preset release -DDEEPDECK_BENCH=ON >/dev/null
	cmake --build --preset release -j $(JOBS)

build-reliability: setup-tests
	cmake --preset reliability >/dev/null
	cmake --build --preset reliability -j $(JOBS)

build-fuzz:
	@sh tools/setup.sh tests clang
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# The web build: libraries from tools/web/deps.sh (cached outside the tree), then the static site;
# chromium draws its home-screen icons.
web:
	@sh tools/setup.sh chromium
	@sysroot=$$(sh tools/web/deps.sh) && DEEPDECK_WEB_SYSROOT=$$sysroot cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)
	@sh tools/web/site.sh build/web-build build/web

WEB_PORT ?= 8080
serve-web: web
	@echo "serve-web: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	cd build/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The scenario scripts under node against the wasm build, then the browser test.
test-web: web
	node tests/web/scenarios.mjs build/web-build/deepdeck.js tests/scenarios
	sh tests/web/browser.sh

# The web build's start-up in headless chromium beside the bare page (a tiny wasm that clears a
# WebGL canvas), in the same run; WEB_BASELINE=SITE_DIR adds another site, e.g. an older build. What it
# prints is kept in build/web-bench/output.txt, for make bench's summary.
WEB_RUNS ?= 7
bench-web: web
	@mkdir -p build/web-bench/bare
	NODE_PATH=/usr/share/nodejs emcc -O2 -sENVIRONMENT=web bench/web/BarePage.c -o build/web-bench/bare/bare.js
	cp bench/web/bare.html build/web-bench/bare/index.html
	@sh tests/web/browser.sh --install-only
	@rm -f build/web-bench/failed
	{ node bench/web/startup.mjs --runs $(WEB_RUNS) game=build/web bare=build/web-bench/bare \
	  $(if $(WEB_BASELINE),baseline=$(WEB_BASELINE)) || touch build/web-bench/failed; } | tee build/web-bench/output.txt.part
	@test ! -e build/web-bench/failed
	@mv build/web-bench/output.txt.part build/web-bench/output.txt

clean:
	rm -rf build/dev build/release build/release-tests build/reliability build/fuzz build/tsan build/web-build build/web build/web-bench
