# The README's two commands are `make run` and `make test`; the rest is
# CMake. `make` alone builds.
PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build/$(PRESET)
PREFIX ?= /usr/local

.PHONY: all run test build program configure deps install package \
  package-check debian-package bench fuzz clean

all: build

# Only the program and what it is made of: the tests, benchmarks and tools
# wait for `make test`.
run: program
	$(BUILD_DIR)/linefitter $(ARGS)

test: build
	ctest --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

program: configure
	cmake --build --preset $(PRESET) --target linefitter

configure: deps
	cmake --preset $(PRESET) >/dev/null

deps:
	@scripts/install-deps

# The program stripped, its manual, README, LICENSE, bash completion,
# desktop entry and icon, into $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# linefitter_VERSION_ARCH.deb in $(BUILD_DIR). Its files bear the time of
# the last commit, so that equal sources give equal packages.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

package: build
	cd $(BUILD_DIR) && cpack

# The package's contents and lintian, then the program built once more in
# a tree of its own (without the tests), whose package must be the same to
# the byte.
REBUILD_DIR := build/package-rebuild
package-check: package
	scripts/check-package $(BUILD_DIR)
	rm -rf $(REBUILD_DIR)
	cmake --preset $(PRESET) -B $(REBUILD_DIR) -DBUILD_TESTING=OFF \
	  -DLINEFITTER_BENCHMARKS=OFF >/dev/null
	cmake --build $(REBUILD_DIR)
	cd $(REBUILD_DIR) && cpack >/dev/null
	scripts/check-package --same $(BUILD_DIR) $(REBUILD_DIR)

# The package as Debian builds it from debian/, in a copy of the tracked
# files under build/debian, where dpkg-buildpackage also leaves the .deb.
debian-package:
	rm -rf build/debian
	mkdir -p build/debian/linefitter
	git ls-files -z | tar --null -T - -c | tar -x -C build/debian/linefitter
	cd build/debian/linefitter && dpkg-buildpackage -us -uc -b
	lintian --fail-on error,warning -EvIL +pedantic \
	  build/debian/linefitter_*.changes

bench: build
	bench/compare $(BUILD_DIR)

# Every fuzz target for FUZZ_SECONDS, from its seeds in tests/fuzz/corpus;
# what it finds new goes to build/fuzz/corpus. A target runs on one core, so
# FUZZ_JOBS of them (one a core) run at once, each still for FUZZ_SECONDS. A
# broken property stops here.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(shell nproc)
FUZZ_TARGETS := reader engine unicode line_breaks key_decoder file_names \
  field_editor batch host_layout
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
