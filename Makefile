# The two commands of the README: `make play` and `make test`.
# Each installs the Debian packages that are missing, configures, builds, then plays or tests.

PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libcli11-dev \
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth
JOBS ?= $(shell nproc)
LEVELS ?= 300

.PHONY: play test deps build-release build-test bench soak package clean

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

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300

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
