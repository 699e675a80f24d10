# The README's two commands are `make run` and `make test`; the rest is
# CMake. `make` alone builds.
PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build/$(PRESET)
PREFIX ?= /usr/local

.PHONY: all run test build deps install package package-check bench fuzz clean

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

# The program stripped, its manual, README, LICENSE, bash completion and
# desktop entry, into $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# linefitter_VERSION_ARCH.deb in $(BUILD_DIR).
package: build
	cd $(BUILD_DIR) && cpack

package-check: package
	scripts/check-package $(BUILD_DIR)

bench: build
	bench/compare $(BUILD_DIR)

# Every fuzz target for FUZZ_SECONDS, from its seeds in tests/fuzz/corpus;
# what it finds new goes to build/fuzz/corpus. A target runs on one core, so
# FUZZ_JOBS of them (one a core) run at once, each still for FUZZ_SECONDS. A
# broken property stops here.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(shell nproc)
FUZZ_TARGETS := reader engine unicode line_breaks key_decoder file_names \
  field_editor host_layout
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target $(FUZZ_TARGETS:%=%_fuzz)
	@$(MAKE) --no-print-directory -j$(FUZZ_JOBS) $(FUZZ_TARGETS:%=fuzz-%)

fuzz-%:
	@mkdir -p build/fuzz/corpus/$*
	@if build/fuzz/tests/fuzz/$*_fuzz -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=build/fuzz/$*- build/fuzz/corpus/$* \
	    tests/fuzz/corpus/$* >build/fuzz/$*.log 2>&1; then \
	  echo "fuzz $*: $$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' build/fuzz/$*.log)"; \
	else \
	  tail -n 30 build/fuzz/$*.log; echo "fuzz $*: failed"; exit 1; \
	fi

clean:
	rm -rf build
