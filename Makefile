# Everything a fresh machine needs: `make run` builds and runs the report, `make test` builds
# and runs every test, `make bench` the microbenchmarks.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize bench deps configure

deps:
	@bash .ci/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(SANITIZE_BUILD)/build.ninja: | deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLOATBENCH_SANITIZE=ON

configure: $(BUILD)/build.ninja

run: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target floatbench
	./$(BUILD)/floatbench

test: $(BUILD)/build.ninja
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

bench: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target floatbench_bench
	./$(BUILD)/bench/floatbench_bench
