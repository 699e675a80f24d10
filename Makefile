# The README's two commands. Everything else is CMake.
PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build/$(PRESET)

.PHONY: run test build deps bench clean

run: build
	$(BUILD_DIR)/linefitter $(ARGS)

test: build
	ctest --preset $(PRESET)

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

deps:
	@scripts/install-deps

bench: build
	bench/compare $(BUILD_DIR)

clean:
	rm -rf build
