# The two commands of the README. Both install whatever is missing first (tools/setup.sh).
JOBS ?= $(shell nproc)

.PHONY: play test build-dev build-release setup bench clean web serve-web test-web

play: build-release
	./build/release/deepdeck

test: build-dev
	ctest --test-dir build/dev --output-on-failure -j $(JOBS)

bench: setup
	cmake --preset release -DDEEPDECK_BENCH=ON >/dev/null
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/StoreBench
	sh tools/on-display.sh ./build/release/bench/DesktopBench

setup:
	@sh tools/setup.sh

build-dev: setup
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The web build: libraries from tools/web/deps.sh (cached outside the tree), then the static site.
web: setup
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

clean:
	rm -rf build/dev build/release build/web-build build/web
