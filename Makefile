# Thin front over CMake. The build lives in build/; the client is build/shelvio and the
# reference server build/shelvio-server.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build test play bench sanitize tsan fuzz gallery clean

all: build

build:
	scripts/bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

test:
	scripts/test

play: build
	scripts/play

# Headless visits of every screen against a local server: build/gallery/index.html and contact.png.
gallery: build
	python3 tools/gallery/gallery.py $(BUILD) --jobs 3

bench:
	scripts/bootstrap
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSHELVIO_TESTS=OFF >/dev/null
	cmake --build build-bench -j$(JOBS)
	scripts/bench build-bench

sanitize:
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	JOBS=$(JOBS) BUILD=build-asan CMAKE_ARGS="-DSHELVIO_SANITIZE=ON -DSHELVIO_BENCH=OFF" BUILD_TYPE=Debug scripts/test

tsan:
	TSAN_OPTIONS=suppressions=$(CURDIR)/tests/tsan.supp \
	JOBS=$(JOBS) BUILD=build-tsan CMAKE_ARGS="-DSHELVIO_TSAN=ON -DSHELVIO_BENCH=OFF" BUILD_TYPE=Debug scripts/test -L threads

fuzz:
	scripts/bootstrap
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DSHELVIO_FUZZ=ON -DSHELVIO_BENCH=OFF -DSHELVIO_TESTS=ON \
	  -DCMAKE_C_FLAGS="-fsanitize=address,fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" >/dev/null
	cmake --build build-fuzz -j$(JOBS)
	scripts/fuzz build-fuzz

clean:
	rm -rf $(BUILD) build-asan build-tsan build-bench build-fuzz
