# The two commands of the README: `make run` starts morvex, `make test` builds and runs every test.
RELEASE_DIR := build/release
TEST_DIR := build/test
SANITIZE_DIR := build/sanitize
FUZZ_DIR := build/fuzz
BENCH_DIR := build/bench
JOBS := $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 20
# Leak checking needs ptrace, which containers often refuse; the run is short-lived anyway.
export ASAN_OPTIONS ?= detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: run test deps release unit-tests sanitize-tests fuzz-tests fuzz bench clean

run: release
	mkdir -p dictionaries
	[ -e dictionaries/TuLo.slv ] || cp $(RELEASE_DIR)/data/TuLo.slv dictionaries/
	cd dictionaries && ../$(RELEASE_DIR)/morvex

# Every test three ways: the debug build, the whole suite under the sanitizers, and the fuzzers.
test: deps unit-tests sanitize-tests fuzz-tests

unit-tests: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DMORVEX_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

sanitize-tests: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DMORVEX_WERROR=ON -DMORVEX_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

fuzz-tests: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DMORVEX_FUZZ=ON -DMORVEX_WERROR=ON -DMORVEX_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure -j $(JOBS)

# A longer fuzzing run: make fuzz FUZZ_SECONDS=3600
fuzz: FUZZ_SECONDS = 600
fuzz: fuzz-tests

release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The release build measured against its bars: the in-process screens under Google Benchmark, then
# every figure of the program on a pseudo-terminal (exit status 1 when a bar is missed).
bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=OFF -DMORVEX_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	$(BENCH_DIR)/tools/bench/morvex_inprocess_bench
	$(BENCH_DIR)/tools/bench/morvex-bench

deps:
	scripts/install-deps

clean:
	rm -rf build
