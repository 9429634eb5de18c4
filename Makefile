# Rimeholt: the commands a player and a developer need.
#   make play   install what is missing, build, and run the game
#   make test   install what is missing, build, and run every test
# Smaller steps: make deps, make build, make sanitize, make bench, make pictures, make clean.

BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE        ?= cmake
# A quiet log: no "Entering/Leaving directory" lines from this make, its sub-makes and the
# builds CMake generates (they inherit MAKEFLAGS).
MAKEFLAGS    += --no-print-directory

# Debian packages: to build and play, and on top of that to test.
PLAY_PACKAGES = build-essential cmake pkg-config libsdl2-dev libpng-dev
TEST_PACKAGES = $(PLAY_PACKAGES) libgtest-dev libbenchmark-dev xvfb xdotool x11-apps \
                i3-wm openbox wmctrl weston libdecor-0-plugin-1-cairo \
                python3 python3-xlib python3-pil python3-numpy chromium \
                dpkg-dev file desktop-file-utils appstream shared-mime-info libglib2.0-bin
# To build the Debian package: dpkg-shlibdeps (dpkg-dev) and file work out its Depends.
PACKAGE_PACKAGES = $(PLAY_PACKAGES) dpkg-dev file


.PHONY: play test deps test-deps configure build sanitize bench pictures clean package icons

play: deps build
	cd $(BUILD_DIR) && ./rimeholt

test: test-deps
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DRIMEHOLT_TESTS=ON -DRIMEHOLT_WERROR=ON
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)
	./tools/run-tests $(BUILD_DIR) -j $(JOBS)
	$(MAKE) test-web
	$(MAKE) test-windows

deps:
	@./tools/install-packages $(PLAY_PACKAGES)

test-deps:
	@./tools/install-packages $(TEST_PACKAGES)

# Playing needs no test tools, so the game alone is configured here.
configure:
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DRIMEHOLT_TESTS=OFF -DRIMEHOLT_WERROR=OFF

build: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS) --target rimeholt

# Every test again with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	$(CMAKE) -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DRIMEHOLT_SANITIZE=ON -DRIMEHOLT_TESTS=ON -DRIMEHOLT_WERROR=ON
	$(CMAKE) --build $(SANITIZE_DIR) -j $(JOBS)
	./tools/run-tests $(SANITIZE_DIR) -j $(JOBS)

bench: test-deps
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DRIMEHOLT_TESTS=ON -DRIMEHOLT_BENCH=ON
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)
	$(BUILD_DIR)/bench/rimeholt_bench_frame
	$(BUILD_DIR)/bench/rimeholt_bench_world
	./tools/measure-pacing $(BUILD_DIR)

# Draws the five pictures into assets/ again.
pictures: deps
	$(CMAKE) -S . -B $(BUILD_DIR) -DRIMEHOLT_TOOLS=ON
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS) --target picture_generator
	$(BUILD_DIR)/tools/picture_generator assets

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

# The Debian package, build/rimeholt_<version>_<arch>.deb; only the game is built for it.
package:
	@./tools/install-packages $(PACKAGE_PACKAGES)
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DRIMEHOLT_TESTS=OFF -DRIMEHOLT_BENCH=OFF -DRIMEHOLT_WERROR=OFF
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS) --target rimeholt
	cd $(BUILD_DIR) && cpack
	@ls -l $(BUILD_DIR)/*.deb

# Draws the application icon into packaging/icons/ again.
icons: deps
	$(CMAKE) -S . -B $(BUILD_DIR) -DRIMEHOLT_TOOLS=ON
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS) --target picture_generator
	$(BUILD_DIR)/tools/picture_generator --icons packaging/icons

# ---------------------------------------------------------------------------------------
# make fuzz: the PNG loader under libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# for FUZZ_SECONDS. New inputs go to $(FUZZ_DIR)/corpus; the committed seeds and
# regressions are only read (libFuzzer writes into the first folder alone). Crashes,
# leaks, timeouts and oversized allocations land in $(FUZZ_DIR)/artifacts/.
FUZZ_DIR      ?= build-fuzz
FUZZ_SECONDS  ?= 600
FUZZ_ARGS     ?=
FUZZ_PACKAGES  = $(PLAY_PACKAGES) clang libclang-rt-14-dev

.PHONY: fuzz clean-fuzz
fuzz:
	@./tools/install-packages $(FUZZ_PACKAGES)
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIMEHOLT_FUZZ=ON \
	    -DRIMEHOLT_TESTS=OFF -DRIMEHOLT_BENCH=OFF -DRIMEHOLT_WERROR=OFF
	$(CMAKE) --build $(FUZZ_DIR) -j $(JOBS) --target png_fuzzer
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/artifacts
	$(FUZZ_DIR)/tests/fuzz/png_fuzzer $(FUZZ_DIR)/corpus tests/fuzz/corpus tests/fuzz/regressions \
	    -dict=tests/fuzz/png.dict -max_total_time=$(FUZZ_SECONDS) -detect_leaks=1 \
	    -timeout=5 -malloc_limit_mb=300 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/artifacts/ $(FUZZ_ARGS)

# make fuzz-demo: the demo reader and player in the same way; new inputs go to
# $(FUZZ_DIR)/demo-corpus, the committed seeds in tests/fuzz/demo_corpus are only read.
.PHONY: fuzz-demo
fuzz-demo:
	@./tools/install-packages $(FUZZ_PACKAGES)
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIMEHOLT_FUZZ=ON \
	    -DRIMEHOLT_TESTS=OFF -DRIMEHOLT_BENCH=OFF -DRIMEHOLT_WERROR=OFF
	$(CMAKE) --build $(FUZZ_DIR) -j $(JOBS) --target demo_fuzzer
	mkdir -p $(FUZZ_DIR)/demo-corpus $(FUZZ_DIR)/artifacts
	$(FUZZ_DIR)/tests/fuzz/demo_fuzzer $(FUZZ_DIR)/demo-corpus tests/fuzz/demo_corpus \
	    -max_total_time=$(FUZZ_SECONDS) -detect_leaks=1 -timeout=10 -malloc_limit_mb=500 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/ $(FUZZ_ARGS)

clean: clean-fuzz
clean-fuzz:
	rm -rf $(FUZZ_DIR)

# ---------------------------------------------------------------------------------------
# make soak: a scripted player plays SOAK_FRAMES frames of the real frame loop, world after
# world, every frame checked, built optimised with AddressSanitizer and
# UndefinedBehaviorSanitizer (0.9 to 1.4 ms a frame on the 2-core build machine, with
# its load: a million frames take 15 to 25 minutes). SOAK_SEED=n gives another player.
SOAK_DIR    ?= build-soak
SOAK_FRAMES ?= 1000000
SOAK_SEED   ?=

.PHONY: soak clean-soak
soak: test-deps
	$(CMAKE) -S . -B $(SOAK_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIMEHOLT_SANITIZE=ON -DRIMEHOLT_TESTS=ON -DRIMEHOLT_WERROR=ON
	$(CMAKE) --build $(SOAK_DIR) -j $(JOBS) --target rimeholt_soak
	$(SOAK_DIR)/tests/rimeholt_soak $(SOAK_FRAMES) $(SOAK_SEED)

clean: clean-soak
clean-soak:
	rm -rf $(SOAK_DIR)

# ---------------------------------------------------------------------------------------
# The habits CI keeps: the code's format (.clang-format), static analysis of src/
# (.clang-tidy), and every test built with Clang beside GCC's build.
CLANG_DIR      ?= build-clang
TIDY_DIR       ?= build-tidy
LINT_PACKAGES   = clang clang-format clang-tidy
FORMATTED_FILES = $(shell git ls-files '*.cpp' '*.h')

.PHONY: format format-check tidy test-clang clean-lint
format:
	@./tools/install-packages $(LINT_PACKAGES)
	clang-format -i $(FORMATTED_FILES)

format-check:
	@./tools/install-packages $(LINT_PACKAGES)
	clang-format --dry-run --Werror $(FORMATTED_FILES)

tidy: deps
	@./tools/install-packages $(LINT_PACKAGES)
	CXX=clang++ $(CMAKE) -S . -B $(TIDY_DIR) -DCMAKE_BUILD_TYPE=Release -DRIMEHOLT_TESTS=OFF \
	    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
	@# Every file of src/ that this build compiles: the browser's platform is built, and
	@# checked by the compiler, in the WebAssembly build only.
	/usr/bin/python3 -c 'import json, sys; print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1])) if "/src/" in e["file"]})))' \
	    $(TIDY_DIR)/compile_commands.json | xargs -P $(JOBS) -n 1 clang-tidy -p $(TIDY_DIR) --quiet

test-clang: test-deps
	@./tools/install-packages $(LINT_PACKAGES)
	CXX=clang++ $(CMAKE) -S . -B $(CLANG_DIR) -DCMAKE_BUILD_TYPE=Release -DRIMEHOLT_TESTS=ON -DRIMEHOLT_WERROR=ON
	$(CMAKE) --build $(CLANG_DIR) -j $(JOBS)
	./tools/run-tests $(CLANG_DIR) -j $(JOBS) -LE window

clean: clean-lint
clean-lint:
	rm -rf $(CLANG_DIR) $(TIDY_DIR)

# ---------------------------------------------------------------------------------------
# The browser build, in $(WEB_DIR): tools/web/build-deps installs Debian's emscripten and
# builds zlib, libpng, GoogleTest and Benchmark for WebAssembly from Debian's sources (quick
# once built); the page lands in $(WEB_DIR)/site.
#   make web        builds the page
#   make serve-web  builds it and serves it on http://127.0.0.1:$(WEB_PORT)/ for local play
#   make test-web   the unit tests and the timedemo under node, the page's rules under node,
#                   the page in Chromium, Firefox ESR and WebKitGTK (tests/web); part of make test
WEB_DIR      ?= build-web
WEB_PORT     ?= 8000
# To build the page (esbuild bundles its script), and on top of that to test it.
WEB_BUILD_PACKAGES = nodejs esbuild
WEB_PACKAGES  = $(WEB_BUILD_PACKAGES) python3 python3-pil python3-websocket python3-xlib xvfb chromium firefox-esr \
                webkit2gtk-driver wpewebkit-driver cog
WEB_DEPS      = $(abspath $(WEB_DIR))/deps

.PHONY: web serve-web test-web web-configure clean-web
# Two builds: the page with SIMD in $(WEB_DIR)/cmake, and its second program, for browsers
# without SIMD, in $(WEB_DIR)/cmake-nosimd (its unit tests and timedemo run too).
WEB_CONFIGURE = NODE_PATH=/usr/share/nodejs emcmake $(CMAKE) -S . -DCMAKE_BUILD_TYPE=Release \
	    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_PREFIX_PATH=$(WEB_DEPS) -DCMAKE_FIND_ROOT_PATH=$(WEB_DEPS) \
	    "-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch" \
	    -DRIMEHOLT_TESTS=ON -DRIMEHOLT_WERROR=ON \
	    -DRIMEHOLT_DESKTOP=$(if $(wildcard $(BUILD_DIR)/rimeholt),$(abspath $(BUILD_DIR))/rimeholt,)

web-configure:
	@./tools/install-packages $(WEB_BUILD_PACKAGES)
	./tools/web/build-deps $(WEB_DIR)
	$(WEB_CONFIGURE) -B $(WEB_DIR)/cmake-nosimd -DRIMEHOLT_WEB_SIMD=OFF \
	    -DRIMEHOLT_WEB_SITE=$(abspath $(WEB_DIR))/nosimd
	$(WEB_CONFIGURE) -B $(WEB_DIR)/cmake -DRIMEHOLT_WEB_SITE=$(abspath $(WEB_DIR))/site \
	    -DRIMEHOLT_WEB_NOSIMD=$(abspath $(WEB_DIR))/nosimd

web: web-configure
	NODE_PATH=/usr/share/nodejs $(CMAKE) --build $(WEB_DIR)/cmake-nosimd -j $(JOBS) --target rimeholt_page
	NODE_PATH=/usr/share/nodejs $(CMAKE) --build $(WEB_DIR)/cmake -j $(JOBS) --target rimeholt_site
	@echo "The page is in $(WEB_DIR)/site; make serve-web serves it."

serve-web: web
	@echo "Serving $(WEB_DIR)/site on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory $(WEB_DIR)/site $(WEB_PORT)

test-web: web-configure
	@./tools/install-packages $(WEB_PACKAGES)
	NODE_PATH=/usr/share/nodejs $(CMAKE) --build $(WEB_DIR)/cmake-nosimd -j $(JOBS)
	NODE_PATH=/usr/share/nodejs $(CMAKE) --build $(WEB_DIR)/cmake -j $(JOBS)
	./tools/run-tests $(WEB_DIR)/cmake-nosimd -j $(JOBS)
	./tools/run-tests $(WEB_DIR)/cmake -j $(JOBS)

# The third-party libraries in $(WEB_DIR)/deps stay: they change only with Debian's sources.
clean: clean-web
clean-web:
	rm -rf $(WEB_DIR)/cmake $(WEB_DIR)/cmake-nosimd $(WEB_DIR)/site $(WEB_DIR)/nosimd

# ---------------------------------------------------------------------------------------
# The Windows program, cross-compiled with Debian's MinGW-w64 in $(WINDOWS_DIR):
# tools/windows/build-deps builds SDL2, libpng, zlib and GoogleTest for Windows from Debian's
# sources (quick once built, kept in $(WINDOWS_DIR)/deps); the program is linked statically.
#   make windows       the archive $(WINDOWS_DIR)/rimeholt-<version>-windows-x64.zip
#   make windows-bench pacing and CPU in a window under Wine, the timedemo beside Linux's
#   make test-windows  the unit tests, the timedemo and the unpacked archive in a window, all
#                      under Wine and Xvfb, in one Wine prefix made for the run and removed
#                      after it; part of make test
WINDOWS_DIR       ?= build-windows
WINDOWS_PACKAGES   = g++-mingw-w64-x86-64-posix python3
WINDOWS_TEST_PACKAGES = $(WINDOWS_PACKAGES) wine64 wine xvfb xdotool python3-xlib python3-pil python3-pefile \
                        python3-numpy
WINDOWS_DEPS       = $(abspath $(WINDOWS_DIR))/deps

.PHONY: windows test-windows windows-bench windows-configure clean-windows
windows-configure:
	@./tools/install-packages $(WINDOWS_PACKAGES)
	./tools/windows/build-deps $(WINDOWS_DIR)
	$(CMAKE) -S . -B $(WINDOWS_DIR)/cmake -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/windows-toolchain.cmake) \
	    -DRIMEHOLT_WINDOWS_DEPS=$(WINDOWS_DEPS) -DCMAKE_BUILD_TYPE=Release \
	    -DRIMEHOLT_WINDOWS_ZIP_DIR=$(abspath $(WINDOWS_DIR)) -DRIMEHOLT_TESTS=ON -DRIMEHOLT_WERROR=ON \
	    -DRIMEHOLT_LINUX_PROGRAM=$(if $(wildcard $(BUILD_DIR)/rimeholt),$(abspath $(BUILD_DIR))/rimeholt,) \
	    -DRIMEHOLT_NODE_PROGRAM=$(if $(wildcard $(WEB_DIR)/cmake/rimeholt_node.js),$(abspath $(WEB_DIR))/cmake/rimeholt_node.js,)

windows: windows-configure
	$(CMAKE) --build $(WINDOWS_DIR)/cmake -j $(JOBS) --target rimeholt_windows_zip
	@ls -l $(WINDOWS_DIR)/rimeholt-*-windows-x64.zip

test-windows: windows-configure
	@./tools/install-packages $(WINDOWS_TEST_PACKAGES)
	$(CMAKE) --build $(WINDOWS_DIR)/cmake -j $(JOBS)
	./tools/windows/with-wine-prefix ./tools/run-tests $(WINDOWS_DIR)/cmake -j $(JOBS)

# Pacing and CPU of the Windows program under Wine on Xvfb, and its timedemo beside Linux's.
windows-bench: windows-configure
	@./tools/install-packages $(WINDOWS_TEST_PACKAGES)
	$(CMAKE) -S . -B $(WINDOWS_DIR)/cmake -DRIMEHOLT_BENCH=ON
	$(CMAKE) --build $(WINDOWS_DIR)/cmake -j $(JOBS) --target rimeholt rimeholt_bench_pacing
	./tools/windows/measure-pacing $(WINDOWS_DIR)/cmake $(BUILD_DIR)

# The libraries in $(WINDOWS_DIR)/deps stay: they change only with Debian's sources.
clean: clean-windows
clean-windows:
	rm -rf $(WINDOWS_DIR)/cmake $(WINDOWS_DIR)/rimeholt-*-windows-x64.zip
