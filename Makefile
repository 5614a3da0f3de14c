# The two commands of the README: `make run` starts morvex, `make test` builds and runs every test;
# `make check` runs the fast tests alone. Each installs first what it needs (scripts/install-deps
# and its profiles). The builds are CMakePresets.json's, each in its folder under build/.
RELEASE_DIR := build/release
BENCH_DIR := build/bench
# The static site the browser edition puts together.
WEB_DIR := build/web
WEB_PORT ?= 8080
JOBS := $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 20
# Leak checking needs ptrace, which containers often refuse; the run is short-lived anyway.
export ASAN_OPTIONS ?= detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: run test test-under-load check deps deps-run deps-package deps-check deps-test deps-bench deps-web \
	deps-web-bench release package debug-tests sanitize-tests fuzz-tests fuzz bench web web-run \
	web-bench regenerate clean

run: release
	mkdir -p dictionaries
	[ -e dictionaries/TuLo.slv ] || cp $(RELEASE_DIR)/data/TuLo.slv dictionaries/
	cd dictionaries && ../$(RELEASE_DIR)/morvex

# Every test three ways: the debug build, the whole suite under the sanitizers, and the fuzzers.
test: deps debug-tests sanitize-tests fuzz-tests

# make test beside a CPU load on every core, as a busy CI runner has it; the load ends with the run,
# however the run ends.
test-under-load: deps-test
	stress-ng --cpu $(JOBS) --quiet & load=$$!; trap 'kill $$load' EXIT; $(MAKE) test

# The tests that need no browser, X terminal, sound server, clean root or fuzzer, on the debug
# build of their programs alone, and the page's modules in node with the codec make web builds;
# the slow label is left to make test.
check: deps-check web
	cmake --preset check
	cmake --build --preset check -j $(JOBS)
	ctest --preset check -j $(JOBS)

# The debug build also runs the browser tests, on the site `make web` builds.
debug-tests: deps-test web
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

sanitize-tests: deps-test
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz-tests: deps-test
	cmake --preset fuzz -DMORVEX_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

# A longer fuzzing run: make fuzz FUZZ_SECONDS=3600
fuzz: FUZZ_SECONDS = 600
fuzz: fuzz-tests

release: deps-run
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The Debian package, build/package/morvex_2.0_amd64.deb: built as Debian builds its packages
# (-O2 -g, the files under /usr), stripped, its debug information in morvex-dbgsym.
package: deps-package
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack

# The release build measured against its bars: the in-process screens under Google Benchmark, then
# every figure of the program on a pseudo-terminal (exit status 1 when a bar is missed).
bench: deps-bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	$(BENCH_DIR)/tools/bench/morvex_inprocess_bench
	$(BENCH_DIR)/tools/bench/morvex-link-bench
	$(BENCH_DIR)/tools/bench/morvex-bench

# The browser edition as a static site in $(WEB_DIR), for any static host; web-run serves it on
# http://127.0.0.1:$(WEB_PORT)/.
web: deps-web
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

web-run: web
	node src/web/tools/serve.mjs $(WEB_DIR) $(WEB_PORT)

# The browser edition measured against its bars: the site gzipped (64 kB), the page load to the
# menu's first frame (50 ms), a key to its repainted frame (16 ms median) and a listing of 65535
# entries (twice the terminal edition's, which the release's benchmark measures meanwhile) in
# headless Chromium, the first frame against a page that only draws it (1.5 times, plain and on
# Slow 4G with a 4 x slower CPU), and Lighthouse's scores on its phone (performance 98, the others
# 100, no layout shift); exit status 1 when a bar is missed. Only this installs Lighthouse.
# BEFORE=folder names an earlier build of the site, whose first frame is measured beside it.
web-bench: deps-test deps-bench deps-web-bench web
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS) --target morvex-bench
	MORVEX_WEB_SITE=$(abspath $(WEB_DIR)) MORVEX_SCREEN_FONT=$(abspath build/web-cmake)/src/web/font.bin \
	    MORVEX_NATIVE_BENCH=$(abspath $(BENCH_DIR))/tools/bench/morvex-bench \
	    MORVEX_WEB_SITE_BEFORE=$(if $(BEFORE),$(abspath $(BEFORE))) node tests/web/site_bench.mjs

# The generated sources written anew by their generators; a test fails while they differ.
regenerate:
	scripts/unicode-names > src/wordlist/unicode_names_table.cpp.new
	mv src/wordlist/unicode_names_table.cpp.new src/wordlist/unicode_names_table.cpp

deps: deps-test

deps-run deps-package deps-check deps-test deps-bench deps-web deps-web-bench:
	scripts/install-deps $(@:deps-%=%)

clean:
	rm -rf build
