# The two commands of the README: `make run` starts morvex, `make test` builds and runs every test.
RELEASE_DIR := build/release
TEST_DIR := build/test
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps release clean

run: release
	mkdir -p dictionaries
	[ -e dictionaries/TuLo.slv ] || cp $(RELEASE_DIR)/data/TuLo.slv dictionaries/
	cd dictionaries && ../$(RELEASE_DIR)/morvex

test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DMORVEX_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

deps:
	scripts/install-deps

clean:
	rm -rf build
