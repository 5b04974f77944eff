# Thin wrapper over CMake: `make run` and `make test` do all the set-up on a fresh Debian machine.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

BENCH_BUILD ?= build-bench
BENCH_ARGS ?=

.PHONY: setup configure build run test snapshots bench fuzz-build fuzz fuzz-seeds clean

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run.sh $(BUILD) $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A scripted tour of every screen, one wireframe picture a screen in $(BUILD)/snapshots/.
snapshots: build
	bash scripts/snapshots.sh $(BUILD)

# The benchmarks in their own build folder; each figure is printed beside its baseline.
bench: setup
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPIDER_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target game_bench
	$(BENCH_BUILD)/game_bench $(BENCH_ARGS)

# The fuzz targets: clang, a build folder of their own; FUZZ_SECONDS per target (60 by default).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz-build: setup
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPIDER_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TARGETS)

# Writes every target's seeds into fuzz/corpus/<name> with the game's own writers.
fuzz-seeds: fuzz-build
	for src in fuzz/*.cpp; do name=$$(basename $$src .cpp); \
	  SPIDER_FUZZ_WRITE_SEEDS=fuzz/corpus/$$name $(FUZZ_BUILD)/fuzz_$$name || exit 1; done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
