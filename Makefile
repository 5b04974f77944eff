# Thin wrapper over CMake: `make run` and `make test` do all the set-up on a fresh Debian machine.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

BENCH_BUILD ?= build-bench
BENCH_ARGS ?=

.PHONY: setup configure build run test bench clean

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

# The benchmarks in their own build folder; each figure is printed beside its baseline.
bench: setup
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPIDER_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target game_bench
	$(BENCH_BUILD)/game_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
