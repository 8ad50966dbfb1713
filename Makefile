# Front door: `make play` to play, `make test` to test.
BUILD ?= build
ASAN_BUILD ?= build-asan
WERROR ?= OFF
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Render tests need a display; the wrapper uses a virtual one when there is
# none, looking for xvfb-run only when the tests run (after `deps`).
XVFB := bash $(CURDIR)/scripts/with-display
# No session bus in the test runs: libdbus would fork a bus launcher, and a fork
# under the sanitizers while another thread holds their allocator lock hangs.
NO_BUS := DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/trawl-test-bus

PREFIX ?= /usr/local
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
# Seconds per target; 0 runs until stopped (Ctrl-C). FUZZ picks targets by name.
FUZZ_SECONDS ?= 0
FUZZ ?= $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))

# Ninja when installed (scripts/install-deps brings it): it compiles a
# library's users while the library itself still compiles, where make waits
# for every dependency to be built first. Only a new build dir picks it; an
# existing one keeps the generator it was made with.
GENERATOR = $$(test -f $(1)/CMakeCache.txt || ! command -v ninja >/dev/null || echo -G Ninja)

WEB_BUILD ?= build-web
WEB_PORT ?= 8321

.PHONY: all deps configure build play test test-asan bench install fuzz clean web web-deps serve-web test-web web-figures

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DTRAWL_WERROR=$(WERROR) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DTRAWL_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game: the tests, benchmarks and fuzz targets are not needed to play.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target trawl
	$(BUILD)/trawl $(ARGS)

# Builds what the tests run (not the benchmarks: `make build` or `make bench`).
test: configure
	cmake --build $(BUILD) -j $(JOBS) --target test_programs
	cd $(BUILD) && $(NO_BUS) $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(call GENERATOR,$(ASAN_BUILD)) -DTRAWL_SANITIZE=ON -DTRAWL_BUILD_BENCH=OFF -DTRAWL_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_programs
	cd $(ASAN_BUILD) && $(NO_BUS) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# An optimised, stripped game (a few MB, not the debug build's 70).
install: deps
	cmake -S . -B $(RELEASE_BUILD) $(call GENERATOR,$(RELEASE_BUILD)) -DCMAKE_BUILD_TYPE=Release -DTRAWL_BUILD_TESTS=OFF -DTRAWL_BUILD_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target trawl
	cmake --install $(RELEASE_BUILD) --strip --prefix $(PREFIX)

# libFuzzer with ASan + UBSan over every fuzz/*_fuzz.cpp, seeded from fuzz/corpus/.
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang (apt-get install clang)" >&2; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) $(call GENERATOR,$(FUZZ_BUILD)) -DCMAKE_CXX_COMPILER=clang++ -DTRAWL_FUZZ=ON -DTRAWL_BUILD_TESTS=OFF -DTRAWL_BUILD_BENCH=OFF -DTRAWL_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ)

# The browser build: $(WEB_BUILD)/site/ is the whole game for any static host.
# Warnings stay warnings there: clang 14 reports some that g++ does not.
# Its C libraries are built once from Debian's sources into $(WEB_BUILD)/deps.
web-deps:
	@bash scripts/install-deps --web
	@JOBS=$(JOBS) bash scripts/build-web-deps $(WEB_BUILD)

web: web-deps
	@bash -c 'WEB_BUILD=$$(cd $(WEB_BUILD) && pwd) && source scripts/web-env && \
	  { [ -f $(WEB_BUILD)/CMakeCache.txt ] || emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	      -DTRAWL_BUILD_TESTS=OFF -DTRAWL_BUILD_BENCH=OFF >/dev/null; } && \
	  cmake --build $(WEB_BUILD) -j $(JOBS) --target trawl trawl_node'

serve-web: web
	@echo "trawl: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

test-web: web
	@bash tests/web/run $(WEB_BUILD)

web-figures: web build
	@bash tests/web/figures $(WEB_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
