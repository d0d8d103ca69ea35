# The two commands of the quick start, wrapping CMake. BUILD names the build folder.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: test run deps configure build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@echo "The main job (vuredod-host --headless) is not built yet: it comes with the alert manager."
