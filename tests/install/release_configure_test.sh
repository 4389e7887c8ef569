#!/usr/bin/env bash
# A release build (FRUITSPIN_TESTS=OFF) configures on a machine without the test-only packages:
# cpp-httplib, zlib, GoogleTest and Google Benchmark are hidden from CMake and pkg-config here.
# The same configure with the tests on must then fail, which shows they really are hidden.
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# pkg-config sees every .pc file of the machine but those of the test-only packages.
mkdir "$tmp/pc"
IFS=: read -ra dirs <<<"$(pkg-config --variable pc_path pkg-config)"
for d in "${dirs[@]}"; do
  for pc in "$d"/*.pc; do
    [ -e "$pc" ] || continue
    case $(basename "$pc") in cpp-httplib.pc | zlib.pc | gtest*.pc | gmock*.pc | benchmark*.pc) continue ;; esac
    [ -e "$tmp/pc/$(basename "$pc")" ] || ln -s "$pc" "$tmp/pc/"
  done
done
hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_httplib=ON)

if ! PKG_CONFIG_LIBDIR="$tmp/pc" cmake -S "$src" -B "$tmp/release" -DCMAKE_BUILD_TYPE=Release \
     -DFRUITSPIN_TESTS=OFF -DFRUITSPIN_BENCH=OFF "${hidden[@]}" >"$tmp/release.log" 2>&1; then
  cat "$tmp/release.log"
  echo "the release build needs a test-only package to configure"
  exit 1
fi
if PKG_CONFIG_LIBDIR="$tmp/pc" cmake -S "$src" -B "$tmp/tests" -DFRUITSPIN_TESTS=ON -DFRUITSPIN_BENCH=OFF \
     "${hidden[@]}" >"$tmp/tests.log" 2>&1; then
  echo "the build with tests configured although its packages were hidden: this check proves nothing"
  exit 1
fi
echo "the release build configures without cpp-httplib, zlib, GoogleTest and Google Benchmark"
