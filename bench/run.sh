#!/usr/bin/env bash
# Runs every benchmark program built in the build folder given as $1 (default build/bench), one
# after the other; a benchmark whose program is not built is named and skipped.
# Extra arguments go to each program (for example --benchmark_min_time=0.5s).
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
shift || true
if [ ! -d "$build" ]; then
  echo "no build folder $build; build the benchmarks first (make bench)" >&2
  exit 1
fi
status=0
ran=0
for src in bench/*_bench.cpp; do
  [ -e "$src" ] || continue
  name="$(basename "$src" .cpp)"
  program="$build/$name"
  if [ ! -x "$program" ]; then
    echo "== $name: not built, skipped"
    continue
  fi
  echo "== $name"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" "$@" || { echo "== $name failed" >&2; status=1; }
  ran=$((ran + 1))
done
echo "== $ran benchmark programs run"
exit $status
