# Set-up, build, tests and the sample game. Every target installs what is missing first.
.PHONY: all deps build build-asan test check-format check-layering test-normal test-asan run demo fuzz tsan bench clean \
  windows-deps windows test-windows

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
WINDOWS_BUILD ?= build-windows
# 1: make test also cross-builds for Windows and runs the tests under Wine.
# Off until the whole Wine run is green: `make test-windows` runs it alone.
WINDOWS_TESTS ?= 0
# Where the cross-built libraries are kept, outside the clone, for every clone
# on the machine; tools/build-windows-deps.sh names the folder inside.
BRIX_WINDEPS_CACHE ?= /var/cache/brix/windows-deps
export BRIX_WINDEPS_CACHE
FUZZ_RUNS ?= 100000
# fuzz_script_api runs a whole game layer per input, about a hundred a second
# on a free core and some tens on a busy machine: FUZZ_RUNS of them would take
# up to an hour, so `make fuzz` gives it a tenth; long runs are started by
# hand (-jobs over several cores).
SCRIPT_API_FUZZ_RUNS ?= 10000
# The tests' environment and time limit are set by tests/CMakeLists.txt, so that
# a ctest run by hand gets them too.
CTEST = ctest --output-on-failure -j $(JOBS)
XVFB = xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
# The demo plays without a person: message boxes answer themselves and sound goes nowhere.
HEADLESS_ENV = BRIX_MSGBOX=ignore SDL_AUDIODRIVER=dummy
# A compiler cache (tools/install-deps.sh installs one) makes rebuilds and a
# second clone's first build cheap; nothing needs it. Looked for when a build is
# configured, after deps may have installed it. Paths are hashed relative to the
# clone and its folder is left out, so that every clone on the machine shares it.
CCACHE = $(shell command -v ccache 2>/dev/null)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
CMAKE_LAUNCHER = $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))
# The builds that make test runs treat a warning in our own code as an error.
CONFIGURE = cmake -S . -G Ninja -DBRIX_WERROR=ON $(CMAKE_LAUNCHER)

all: build

deps:
	@bash tools/install-deps.sh

# Configured afresh when this file changes, so that a changed option reaches
# build folders made before.
$(BUILD)/build.ninja: Makefile | deps
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	touch $@

$(ASAN_BUILD)/build.ninja: Makefile | deps
	$(CONFIGURE) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBRIX_SANITIZE=ON -DBRIX_BENCH=OFF
	touch $@

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-normal: build
	cd $(BUILD) && $(XVFB) $(CTEST)

test-asan: build-asan
	cd $(ASAN_BUILD) && $(XVFB) $(CTEST)

# Every tracked C++ file as the repository's .clang-format has it; cheap, so it runs first.
check-format: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# Each engine library includes only the namespaces its DEPS line in brix/CMakeLists.txt names.
check-layering: deps
	@python3 tools/check-layering.py

# Runs the checks, then every test headless, in the normal and in the sanitizer
# build, and (WINDOWS_TESTS=1) in the Windows build under Wine.
test: check-format check-layering test-normal test-asan $(if $(filter 1,$(WINDOWS_TESTS)),test-windows)

# The Windows build: the cross-compiler and Wine, then the libraries
# cross-built once per machine (tools/build-windows-deps.sh).
windows-deps: deps
	@bash tools/install-deps.sh --windows

# The engine, the tools, the game and the tests cross-built into
# $(WINDOWS_BUILD)/, and the folder a Windows player unpacks:
# $(WINDOWS_BUILD)/package/quillstorm/ and its zip. The sample is staged by the
# Linux build's langconv and contentcrypt, which write the same files as the
# Windows ones and need no Wine while building.
windows: windows-deps build
	@prefix=$$(JOBS=$(JOBS) bash tools/build-windows-deps.sh | tail -n 1) && \
	  $(CONFIGURE) -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DBRIX_WINDEPS_PREFIX=$$prefix \
	    -DBRIX_HOST_BUILD=$(CURDIR)/$(BUILD) -DBRIX_BENCH=OFF >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@bash tools/package-windows.sh $(WINDOWS_BUILD)

# The Windows build's tests under Wine on Xvfb (tools/wine-tests.py: which
# tests are left out, and why).
# Its screenshot comparison needs Pillow: Debian's Python, as the fixtures do.
test-windows: windows
	$(XVFB) $(or $(BRIX_PYTHON),/usr/bin/python3) tools/wine-tests.py $(WINDOWS_BUILD) --jobs $(JOBS)

# The game on the sample content, as the build stages it from examples/; with no
# display, the sample's scripted demo headless instead.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/quillstorm/quillstorm $(BUILD)/sample/config.lua; \
	else \
	  echo "No display: running the sample's scripted demo headless instead."; \
	  $(MAKE) --no-print-directory demo; \
	fi

# The sample's scripted player over every level, without a display: it prints
# each level's score, and its screenshots land in build/sample-shots.
GAME = $(BUILD)/quillstorm/quillstorm
demo: build
	@test -x $(GAME) || { echo "The game program ($(GAME)) is not built yet."; exit 1; }
	XDG_DATA_HOME=$(CURDIR)/$(BUILD)/sample-player $(HEADLESS_ENV) $(XVFB) \
	  $(GAME) $(CURDIR)/$(BUILD)/sample/config-demo.lua
	@echo "Screenshots: $(BUILD)/sample-shots"

# libFuzzer targets under clang; FUZZ_RUNS inputs each.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIX_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); mkdir -p fuzz-out/$$name; \
	  seeds=fuzz/seeds/$${name#fuzz_}; [ -d $$seeds ] || seeds=; \
	  runs=$(FUZZ_RUNS); [ $$name != fuzz_script_api ] || runs=$(SCRIPT_API_FUZZ_RUNS); \
	  echo "== $$name ($$runs runs)"; \
	  $$f -runs=$$runs -max_len=65536 fuzz-out/$$name $$seeds; \
	done

# ThreadSanitizer run of the thread and mutex tests, the audio tests and the
# host's background downloads and update checks; the real-time checks of what
# the disk driver and the sound server took are left out, as the sanitizer
# slows the mixing thread past the ring's 50 ms (and it reports the sound
# server's client library, which is not built for it, racing with itself).
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIX_TSAN=ON -DBRIX_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_lang test_audio test_common test_common_services
	cd $(TSAN_BUILD) && ctest --output-on-failure \
	  -R '^(lang\.(Thread|Mutex)|audio\.|common\.(GameLuaDownloadTest\.|GameLuaDataTest\.TheUpdate|services\.))' \
	  -E '^audio\.(AudioDevice\.(DiskDriver|Sine)|AudioServer\.)'

# Every benchmark once, under one xvfb-run (the device benchmarks open a
# window, and the peer engine shares the display), then the peer comparisons
# with their goals in one block; fails when a benchmark failed. About six
# minutes on the 8-core build machine under load: the peer scenes (sprites,
# physics, start-up) take a minute or more each, the rest a few seconds each.
bench: build
	@bash tools/install-deps.sh --bench
	@$(XVFB) bash bench/run-all.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(WINDOWS_BUILD)
