# Everything a fresh machine needs: `make run` builds and runs the report, `make test` builds
# and runs every test, `make bench` the microbenchmarks, `make fuzz` the fuzz target for a
# bounded time (FUZZ_SECONDS); `make test-i686` and `make run-i686` the same as 32-bit x86
# programs; `make windows` the Windows programs (x86-64 and x86) and `make test-windows` their
# tests under wine; `make test-cluster` verify's shards on a one-node Slurm. Each first installs
# the Debian packages it needs that are missing (.ci/install-deps; SKIP_DEPS=1 skips that).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
I686_BUILD ?= build-i686
WIN64_BUILD ?= build-win64
WIN32_BUILD ?= build-win32
FUZZ_SECONDS ?= 60
# The minute's share of each target: the plugin description check and compare's --inputs
# reader 20 s each, convert's readers the rest.
FUZZ_PART_SECONDS ?= 20
FUZZ_CONVERT_SECONDS = $(shell echo $$(( $(FUZZ_SECONDS) > 2 * $(FUZZ_PART_SECONDS) ? $(FUZZ_SECONDS) - 2 * $(FUZZ_PART_SECONDS) : 1 )))
BENCH_ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize bench fuzz check-real4 run-i686 test-i686 windows test-windows \
  same-texts test-cluster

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

# 32-bit x86 Linux, built by the host's compiler with -m32 against the i386 packages.
I686_CONFIGURE = cmake -S . -B $(I686_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/i686-linux.cmake

run-i686:
	@bash .ci/install-deps i686
	@test -f $(I686_BUILD)/build.ninja || $(I686_CONFIGURE)
	cmake --build $(I686_BUILD) --target floatbench
	./$(I686_BUILD)/floatbench

test-i686:
	@bash .ci/install-deps i686
	$(I686_CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(I686_BUILD)
	ctest --test-dir $(I686_BUILD) --output-on-failure -j $(JOBS)

# Windows x86-64 and x86, cross-built with mingw-w64; the tests run under wine. The listing tests
# skip there (objdump does not run under wine); verify, compare and the package's tests are
# Linux's, apart from the plugins' tests (compare's and verify's with plugins among them; the test
# plugins built as .dll files), which run there too.
WIN_CONFIGURE = cmake -G Ninja -DCMAKE_BUILD_TYPE=Release
export WINEDEBUG ?= -all
# wine, a dozen programs at once on two cores, now and then fails to start one ("Application
# could not be started") or to make a file: a few at a time, and a test that fails is run once
# more (one that fails for a reason of its own fails both times, and both stand in the log).
WINE_JOBS ?= 4
WINE_CTEST = ctest --output-on-failure -j $(WINE_JOBS) --repeat until-pass:2

windows:
	@bash .ci/install-deps windows
	@test -f $(WIN64_BUILD)/build.ninja || $(WIN_CONFIGURE) -S . -B $(WIN64_BUILD) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/win64.cmake
	@test -f $(WIN32_BUILD)/build.ninja || $(WIN_CONFIGURE) -S . -B $(WIN32_BUILD) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/win32.cmake
	cmake --build $(WIN64_BUILD) --target floatbench
	cmake --build $(WIN32_BUILD) --target floatbench

test-windows:
	@bash .ci/install-deps windows
	$(WIN_CONFIGURE) -S . -B $(WIN64_BUILD) -DBUILD_TESTING=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/win64.cmake
	$(WIN_CONFIGURE) -S . -B $(WIN32_BUILD) -DBUILD_TESTING=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/win32.cmake
	cmake --build $(WIN64_BUILD)
	cmake --build $(WIN32_BUILD)
	$(WINE_CTEST) --test-dir $(WIN64_BUILD)
	$(WINE_CTEST) --test-dir $(WIN32_BUILD)

# The report, convert's texts and verify's table of every target against x86-64 Linux's; the
# programs of `make test`, `make test-i686` and `make test-windows` (or `make windows`).
same-texts:
	bash tests/ports/same_texts.sh $(BUILD)/floatbench $(I686_BUILD)/floatbench \
	  $(WIN64_BUILD)/floatbench.exe $(WIN32_BUILD)/floatbench.exe

# verify's shards on a one-node Slurm started here (as root) and by GNU parallel on the local
# login, merged and compared with the whole run (docs/cluster.md); every daemon started is ended.
test-cluster:
	@bash .ci/install-deps cluster
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) --target floatbench
	bash tests/cluster/slurm_test.sh $(BUILD)/floatbench

# Every finite REAL4 through StrExact at 9 and 7 digits against glibc's snprintf and through
# StrShortest against std::to_chars's shortest digits, on all cores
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

# libFuzzer under ASan and UBSan over the convert command's value and format readers, the check
# of a plugin's description and compare's --inputs reader, about a minute in all; the corpora
# they grow stay in the build folder, convert's seeds in fuzz/seeds.
fuzz:
	@bash .ci/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
	  -DFLOATBENCH_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target convert_fuzz plugin_description_fuzz compare_inputs_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-description $(FUZZ_BUILD)/corpus-inputs
	./$(FUZZ_BUILD)/fuzz/convert_fuzz -max_total_time=$(FUZZ_CONVERT_SECONDS) -print_final_stats=1 \
	  $(FUZZ_BUILD)/corpus fuzz/seeds
	./$(FUZZ_BUILD)/fuzz/plugin_description_fuzz -max_total_time=$(FUZZ_PART_SECONDS) -print_final_stats=1 \
	  $(FUZZ_BUILD)/corpus-description
	./$(FUZZ_BUILD)/fuzz/compare_inputs_fuzz -max_total_time=$(FUZZ_PART_SECONDS) -print_final_stats=1 \
	  -close_fd_mask=2 $(FUZZ_BUILD)/corpus-inputs
