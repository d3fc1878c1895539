# Everything a fresh machine needs: `make run` builds and runs the report, `make test` builds
# and runs every test, `make bench` the microbenchmarks, `make fuzz` the fuzz target for a
# bounded time (FUZZ_SECONDS).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize bench fuzz deps configure

deps:
	@bash .ci/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DFLOATBENCH_BENCHMARKS=ON

$(SANITIZE_BUILD)/build.ninja: | deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLOATBENCH_SANITIZE=ON -DBUILD_TESTING=ON

$(FUZZ_BUILD)/build.ninja: | deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
	  -DFLOATBENCH_FUZZ=ON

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

# libFuzzer under ASan and UBSan over the convert command's value and format readers; the
# corpus it grows stays in the build folder, the seeds in fuzz/seeds.
fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) --target convert_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	./$(FUZZ_BUILD)/fuzz/convert_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  $(FUZZ_BUILD)/corpus fuzz/seeds
