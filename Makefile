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

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vuredod-host-app
	@$(BUILD)/apps/vuredod-host/vuredod-host --headless
