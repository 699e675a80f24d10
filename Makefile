# The README's two commands are `make run` and `make test`; the rest is
# CMake. `make` alone builds.
PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build/$(PRESET)
PREFIX ?= /usr/local

.PHONY: all run test build deps install package package-check bench clean

all: build

run: build
	$(BUILD_DIR)/linefitter $(ARGS)

test: build
	ctest --preset $(PRESET)

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

deps:
	@scripts/install-deps

# The program stripped, its manual, README, LICENSE and bash completion,
# into $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# linefitter_VERSION_ARCH.deb in $(BUILD_DIR).
package: build
	cd $(BUILD_DIR) && cpack

package-check: package
	scripts/check-package $(BUILD_DIR)

bench: build
	bench/compare $(BUILD_DIR)

clean:
	rm -rf build
