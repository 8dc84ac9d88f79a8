# Front door of the build. `make run` opens the app, `make test` builds and runs every test.
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= 0
WERROR ?= 0
# CLANG=1 builds with clang instead of the system's default compiler (GCC on Debian).
CLANG ?= 0
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

ifeq ($(SANITIZE),1)
BUILD_SUFFIX = -sanitize
endif
ifeq ($(CLANG),1)
BUILD_SUFFIX := $(BUILD_SUFFIX)-clang
COMPILER_FLAGS = -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
endif
BUILD_DIR ?= build$(BUILD_SUFFIX)
# The browser tests run once per CI run: in the default build, not with clang or the sanitizers.
ifeq ($(SANITIZE)$(CLANG),00)
WEB_TESTS ?= 1
else
WEB_TESTS ?= 0
endif

CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DALIEN_SANITIZE=$(SANITIZE) -DALIEN_WERROR=$(WERROR) \
  -DALIEN_WEB_TESTS=$(if $(filter 1,$(WEB_TESTS)),ON,OFF) $(COMPILER_FLAGS)

# The clang sanitizer build also builds the fuzz targets (coverage counters cost the tests little).
ifeq ($(SANITIZE)$(CLANG),11)
CMAKE_FLAGS += -DALIEN_FUZZ=ON
else
CMAKE_FLAGS += -DALIEN_FUZZ=OFF
endif
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test run bench clean check-scenes fuzz web web-module web-icons serve

all: build

deps:
	@scripts/install-deps

configure:
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: deps build $(if $(filter 1,$(WEB_TESTS)),web)
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: deps build
	@$(BUILD_DIR)/alienlab $(ARGS)

check-scenes: build
	@$(BUILD_DIR)/alienlab --check-scenes

# One Markdown table of every figure beside its baseline and budget (scripts/bench-table).
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DALIEN_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target alienlab_bench alienlab_rss alienlab_world alienlab_raw_world alienlab_window_watch alienlab
	@scripts/bench-table build-bench

fuzz: deps
	@$(MAKE) --no-print-directory build SANITIZE=1 CLANG=1
	@scripts/fuzz build-sanitize-clang $(FUZZ_SECONDS)

# The browser build (emscripten): build/web-box2d (Box2D from Debian's source package, kept
# between builds), build/web-cmake (the module), build/web (the site). Icons are drawn by the
# native runner, so the native build comes first.
WEB_DIR = build/web
WEB_ENV = NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}
PORT ?= 8080
HOST ?= 127.0.0.1

web-module: deps
	@$(WEB_ENV) JOBS=$(JOBS) platform/backends/web/build-box2d.sh build/web-box2d
	@$(WEB_ENV) emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release -DALIEN_WERROR=$(WERROR) \
	  -DALIEN_BOX2D_DIR=$(CURDIR)/build/web-box2d/install >/dev/null
	@$(WEB_ENV) cmake --build build/web-cmake -j $(JOBS)

web-icons: build
	@platform/backends/web/make-icons.sh build/alienlab build/web-icons

web: web-module web-icons
	@platform/backends/web/first-content.sh build/alienlab content build/web-first-content.txt
	@$(WEB_ENV) node platform/backends/web/make-site.mjs $(WEB_DIR) build/web-cmake content build/web-icons build/web-first-content.txt

serve: web
	@HOST=$(HOST) PORT=$(PORT) node platform/backends/web/serve.mjs $(WEB_DIR)

clean:
	@rm -rf build build-sanitize build-clang build-sanitize-clang build-bench
