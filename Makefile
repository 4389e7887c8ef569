# The two commands of the README: `make play` and `make test`.
# Each installs the Debian packages that are missing, configures, builds, then plays or tests.

PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libcli11-dev zlib1g-dev \
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev \
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth libx11-dev openbox clang-format clang-tidy \
  liblz4-dev librsvg2-bin dpkg-dev lintian appstream gettext
# The fuzz targets need clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
LEVELS ?= 300

# The web build (`make web`): Debian's Emscripten, the sources of the libraries it links, and
# Debian's Chromium with Playwright's protocol client (npm) for the browser test.
WEB_PACKAGES := emscripten dpkg-dev chromium librsvg2-bin fonttools nlohmann-json3-dev libcli11-dev fonts-dejavu-core gettext
WEB_DEPS := build/web-deps
WEB_SITE := build/web
WEB_NODE := build/web-test
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: play test deps deps-fuzz build-release build-test build-fuzz fuzz bench soak package clean web web-packages \
  web-serve web-node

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
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFRUITSPIN_TESTS=OFF -DFRUITSPIN_BENCH=OFF >/dev/null
	cmake --build build/release -j $(JOBS) --target fruitspin

build-test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DFRUITSPIN_SANITIZE=ON -DFRUITSPIN_BENCH=OFF \
	  -DFRUITSPIN_WEB_SITE=$(CURDIR)/$(WEB_SITE) -DFRUITSPIN_WEB_NODE=$(CURDIR)/$(WEB_NODE)/node_modules >/dev/null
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

test: build-test build-fuzz web web-node package
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300
	bash tests/fuzz/run.sh build/fuzz 10
	bash tests/install/package_check.sh build/release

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

# Debian packages of the web build, plus a deb-src line for the archive the machine already uses
# (apt-get source needs one), plus npm where Node.js came without it.
web-packages:
	@missing=$$(for p in $(WEB_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	command -v npm >/dev/null || missing="$$missing npm"; \
	need_src=; [ -f /etc/apt/sources.list.d/fruitspin-deb-src.sources ] || [ -f $(WEB_DEPS)/stamps/box2d ] || need_src=1; \
	if [ -z "$$missing" ] && [ -z "$$need_src" ]; then exit 0; fi; \
	if [ "$$(id -u)" != 0 ]; then \
	  echo "The web build needs (as root): apt-get install -y $$missing, and a deb-src line for apt-get source"; exit 1; \
	fi; \
	if [ -n "$$need_src" ]; then bash web/add_deb_src.sh; fi; \
	echo "Installing: $$missing (and the package lists)"; \
	apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing

# The static site: the libraries for WebAssembly once, then the game, built for size (the page's
# download is mostly the program; its frame costs little next to the drawing).
web: deps web-packages
	@JOBS=$(JOBS) $(WEB_ENV) bash web/build_deps.sh $(WEB_DEPS)
	@$(WEB_ENV) emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DFRUITSPIN_WEB_DEPS=$(CURDIR)/$(WEB_DEPS) -DFRUITSPIN_WEB_SITE=$(CURDIR)/$(WEB_SITE) >/dev/null
	$(WEB_ENV) cmake --build build/web-cmake -j $(JOBS)
	@echo "The web build is in $(WEB_SITE)/ (make web-serve serves it)."

web-serve: web
	node web/serve.js $(WEB_SITE) 8080

# Playwright's protocol client for the browser test, pinned in tests/web/package.json.
web-node: web-packages
	@mkdir -p $(WEB_NODE)
	@cmp -s tests/web/package.json $(WEB_NODE)/package.json && [ -d $(WEB_NODE)/node_modules/playwright-core ] || \
	  { cp tests/web/package.json $(WEB_NODE)/ && cd $(WEB_NODE) && npm install --no-audit --no-fund --silent; }

# A Debian package of the release build (dpkg-shlibdeps, from dpkg-dev, names its library Depends;
# librsvg2-bin's rsvg-convert draws the PNG icons). `make test` checks it with lintian and appstream.
package: build-release
	rm -f build/release/*.deb
	cd build/release && cpack -G DEB
	@ls build/release/*.deb

clean:
	rm -rf build
