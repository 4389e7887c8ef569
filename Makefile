# The two commands of the README: `make play` and `make test`.
# Each installs the Debian packages that are missing, configures, builds, then plays or tests.

PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libcli11-dev zlib1g-dev \
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth
# The fuzz targets need clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
LEVELS ?= 300

.PHONY: play test deps deps-fuzz build-release build-test build-fuzz fuzz bench soak package clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get install -y $$missing"; \
	    exit 1; \
	  fi; \
	fi

# The same check and install, for the fuzz build's packages.
deps-fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"

build-release: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFRUITSPIN_TESTS=OFF >/dev/null
	cmake --build build/release -j $(JOBS) --target fruitspin

build-test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DFRUITSPIN_SANITIZE=ON -DFRUITSPIN_BENCH=OFF >/dev/null
	cmake --build build/test -j $(JOBS)

play: build-release
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  ./build/release/fruitspin; \
	else \
	  echo "No display found: running the autoplay demo headless."; \
	  ./build/release/fruitspin --headless --autoplay 3; \
	fi

# Coverage-guided fuzzing of the parsers of outside data, in a clang build of its own.
build-fuzz: deps deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRUITSPIN_FUZZ=ON \
	  -DFRUITSPIN_TESTS=OFF -DFRUITSPIN_BENCH=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets

test: build-test build-fuzz
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300
	bash tests/fuzz/run.sh build/fuzz 10

fuzz: build-fuzz
	bash tests/fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

# The sanitizer build plays LEVELS levels with lost and continued stages; fails on a sanitizer
# report, memory growth or a stuck level (tests/reliability/soak.py).
soak: build-test
	@command -v python3 >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=python3
	python3 tests/reliability/soak.py build/test/fruitspin $(LEVELS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFRUITSPIN_TESTS=OFF >/dev/null
	cmake --build build/bench -j $(JOBS)
	bash bench/run.sh build/bench

# A Debian package of the release build (dpkg-shlibdeps, from dpkg-dev, names its library Depends).
package: build-release
	@dpkg-query -W -f='$${Status}\n' dpkg-dev 2>/dev/null | grep -q 'install ok installed' || \
	  { [ "$$(id -u)" = 0 ] && apt-get install -y -qq dpkg-dev || { echo "Run as root: apt-get install -y dpkg-dev"; exit 1; }; }
	cd build/release && cpack -G DEB
	@ls build/release/*.deb

clean:
	rm -rf build
