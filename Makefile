# make run   installs what is missing, builds and opens the application
# make test  installs what is missing, builds and runs every test, headless
# make bench prints our timings beside the reference tools'
BUILD      ?= build
TSAN_BUILD ?= build-tsan
CMAKE_ARGS ?=

# One package a line, so that branches adding packages merge cleanly.
DEBIAN_PACKAGES := \
	cmake \
	ninja-build \
	g++ \
	pkg-config \
	make \
	git \
	libgtest-dev \
	libgmock-dev \
	libbenchmark-dev \
	libtomlplusplus-dev \
	libbrotli-dev \
	gperf \
	libgtk-3-dev \
	libwebkit2gtk-4.1-dev \
	libcurl4-openssl-dev \
	libssl-dev \
	xvfb \
	xauth \
	webkit2gtk-driver \
	chromium \
	clang \
	clang-format \
	libclang-rt-14-dev \
	x11-utils \
	librust-tokio-dev \
	librust-regex-dev \
	librust-clap-dev \
	librust-serde-dev \
	librust-syn-dev \


.PHONY: all deps build harness test run bench fuzz fuzz-build fuzz-regress

all: build

# Installs only what is missing, so a prepared machine starts at once. The
# tests compare the workspace graph with cargo's: Debian's cargo is installed
# where no cargo runs (the tests look for one in the same places).
deps:
	@missing=$$(for p in $(DEBIAN_PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "installing:" $$missing; \
		apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
	@command -v node >/dev/null || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y nodejs npm; }
	@runs=no; for cargo in /root/.cargo/bin/cargo $$(which -a cargo); do \
		"$$cargo" --version >/dev/null 2>&1 && runs=yes && break; done; \
	if [ $$runs = no ]; then apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends cargo; fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

harness: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target corvane-harness

test: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout 600 -j$$(nproc)
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCORVANE_SANITIZE=thread -DCORVANE_WITH_SHELL=OFF -DCORVANE_WITH_PAGES=OFF $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) --target corvane_concurrency_tests
	ctest --test-dir $(TSAN_BUILD) --label-regex '^concurrency$$' --output-on-failure --no-tests=error
	$(MAKE) fuzz-regress

run: build
	$(BUILD)/corvane

bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target benchmarks
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b || exit 1; done
	cmake --build $(BUILD) --target corvane
	@echo "== first paint of the window"; xvfb-run -a node bench/shell_first_paint.mjs $(BUILD)/corvane
	@echo "== stalls of the page's thread on large graphs"; xvfb-run -a -s "-screen 0 1280x1024x24" node bench/graph_layout_stall.mjs $(BUILD)/corvane
	@echo "== a key typed on a page and in the dialogs"; xvfb-run -a node bench/dialog_typing.mjs $(BUILD)/corvane

# The npm packages, installed here once for every build folder (pinned in
# each package-lock.json, install scripts never run): the C sources of the
# tree-sitter runtime and Rust grammar, the page build's packages and the
# browser tests' packages. Real crates from Debian feed the tests and
# benchmarks of the module graph.
SYNTAX_SOURCES := node_modules/.package-lock.json
PAGE_PACKAGES  := ui/node_modules/.package-lock.json tests/e2e/node_modules/.package-lock.json
NPM_CI := npm ci --ignore-scripts --no-audit --no-fund
$(SYNTAX_SOURCES): package.json package-lock.json | deps
	$(NPM_CI)
ui/node_modules/.package-lock.json: ui/package.json ui/package-lock.json | deps
	cd ui && $(NPM_CI)
tests/e2e/node_modules/.package-lock.json: tests/e2e/package.json tests/e2e/package-lock.json | deps
	cd tests/e2e && $(NPM_CI)
$(BUILD)/build.ninja: | $(SYNTAX_SOURCES) $(PAGE_PACKAGES)
build harness bench: $(SYNTAX_SOURCES) $(PAGE_PACKAGES)

# make fuzz          runs every fuzz target for FUZZ_SECONDS each, FUZZ_PARALLEL at once
# make fuzz-regress  runs every fuzz target over its seed corpus only (part of make test)
FUZZ_BUILD    ?= build-fuzz
FUZZ_SECONDS  ?= 60
FUZZ_PARALLEL ?= 1

fuzz-build: deps $(SYNTAX_SOURCES) $(PAGE_PACKAGES)
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCORVANE_FUZZ=ON -DCORVANE_WITH_SHELL=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) --target fuzz_targets

fuzz: fuzz-build
	tests/fuzz/run_fuzz.sh fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

fuzz-regress: fuzz-build
	tests/fuzz/run_fuzz.sh regress $(FUZZ_BUILD)
