# Thin wrapper around CMake and CTest. Every target installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
KORVEL_FUZZ ?= OFF
CMAKE_FLAGS ?=

.PHONY: setup configure build run test bench clean

setup:
	@scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DKORVEL_FUZZ=$(KORVEL_FUZZ) $(CMAKE_FLAGS)

# An existing folder is configured again only when KORVEL_FUZZ changed.
configure: $(BUILD)/build.ninja
	@grep -qx 'KORVEL_FUZZ:BOOL=$(KORVEL_FUZZ)' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DKORVEL_FUZZ=$(KORVEL_FUZZ) > /dev/null

build: setup configure
	cmake --build $(BUILD) -j $(JOBS)

# The program against the local stand-in of the service, with a data folder of its own.
run: build
	scripts/run-demo $(BUILD)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
