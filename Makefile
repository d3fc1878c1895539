# Everything a fresh machine needs: `make run` builds and runs the report, `make test` builds
# and runs every test, `make bench` the microbenchmarks, `make fuzz` the fuzz target for a
# bounded time (FUZZ_SECONDS). Each first installs the Debian packages it needs that are
# missing (.ci/install-deps; SKIP_DEPS=1 skips that).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
BENCH_ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize bench fuzz check-real4

# The program alone; a build folder configured by `make test` keeps its tests.
run:
	@bash .ci/install-deps run
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) --target floatbench
	./$(BUILD)/floatbench

test:
	@bash .ci/install-deps test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@bash .ci/install-deps test
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	  -DFLOATBENCH_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Every finite REAL4 through StrExact at 9 and 7 digits against glibc's snprintf, on all cores
# (not in CI: about an hour on two cores).
check-real4:
	@bash .ci/install-deps test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build $(BUILD) --target real4_exhaustive
	time ./$(BUILD)/tests/exhaustive/real4_exhaustive

# BENCH_ARGS go to the benchmark program, e.g. BENCH_ARGS='--benchmark_repetitions=5'.
bench:
	@bash .ci/install-deps bench
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLOATBENCH_BENCHMARKS=ON
	cmake --build $(BUILD) --target floatbench_bench
	./$(BUILD)/bench/floatbench_bench $(BENCH_ARGS)

# libFuzzer under ASan and UBSan over the convert command's value and format readers; the
# corpus it grows stays in the build folder, the seeds in fuzz/seeds.
fuzz:
	@bash .ci/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
	  -DFLOATBENCH_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target convert_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	./$(FUZZ_BUILD)/fuzz/convert_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  $(FUZZ_BUILD)/corpus fuzz/seeds
