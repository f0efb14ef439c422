# Set-up, build, tests and the sample game. Every target installs what is missing first.
.PHONY: all deps build build-asan test test-normal test-asan run demo fuzz tsan bench clean

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
FUZZ_RUNS ?= 100000
TEST_ENV = BRIX_MSGBOX=ignore SDL_AUDIODRIVER=dummy
CTEST = ctest --output-on-failure -j $(JOBS) --timeout 120
# A compiler cache, when the machine has one, makes rebuilds after a rebase cheap; nothing needs it.
CCACHE := $(shell command -v ccache 2>/dev/null)
CMAKE_LAUNCHER = $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_LAUNCHER)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIX_SANITIZE=ON -DBRIX_BENCH=OFF $(CMAKE_LAUNCHER)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-normal: build
	cd $(BUILD) && $(TEST_ENV) xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" $(CTEST)

test-asan: build-asan
	cd $(ASAN_BUILD) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" $(CTEST)

# Runs every test headless, in the normal and in the sanitizer build.
test: test-normal test-asan

# The game on the sample content, as the build stages it from examples/.
run: build
	$(BUILD)/quillstorm/quillstorm $(BUILD)/sample/config.lua

# The sample's scripted player over every level, without a display: it prints
# each level's score, and its screenshots land in build/sample-shots.
GAME = $(BUILD)/quillstorm/quillstorm
demo: build
	@test -x $(GAME) || { echo "The game program ($(GAME)) is not built yet."; exit 1; }
	XDG_DATA_HOME=$(CURDIR)/$(BUILD)/sample-player BRIX_MSGBOX=ignore SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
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
	  echo "== $$name ($(FUZZ_RUNS) runs)"; \
	  $$f -runs=$(FUZZ_RUNS) -max_len=65536 fuzz-out/$$name $$seeds; \
	done

# ThreadSanitizer run of the thread and mutex tests, the audio tests and the
# host's background downloads and update checks; the real-time checks of what
# the disk driver took are left out, as the sanitizer slows the mixing thread
# past the ring's 50 ms.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIX_TSAN=ON -DBRIX_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_lang test_audio test_common
	cd $(TSAN_BUILD) && $(TEST_ENV) ctest --output-on-failure --timeout 120 \
	  -R '^(lang\.(Thread|Mutex)|audio\.|common\.(GameLuaDownloadTest\.|GameLuaDataTest\.TheUpdate))' \
	  -E '^audio\.AudioDevice\.(DiskDriver|Sine)'

# Under xvfb-run: the device benchmarks open a window.
bench: build
	@xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c 'for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && $$b; done; true'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
