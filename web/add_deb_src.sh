#!/bin/bash
# Adds source lines (deb-src) for the Debian archive this machine already installs from, so that
# `apt-get source` can fetch the libraries the web build compiles for WebAssembly.
set -euo pipefail
out=/etc/apt/sources.list.d/fruitspin-deb-src.sources
[ -f "$out" ] || [ -f "${out%.sources}.list" ] && exit 0
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  # deb822 form: the same entries, as sources.
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$out"
elif [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | grep -v 'deb-src' | sed 's/^deb /deb-src /' >"${out%.sources}.list"
else
  echo "No Debian apt source found to copy as deb-src; add one by hand." >&2
  exit 1
fi
echo "Added source lines for apt-get source: $(ls ${out%.sources}.*)"
