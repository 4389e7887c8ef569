#!/usr/bin/env bash
# Instructions per headless logic frame of a live stage (game_frame_bench's BM_LiveStageFrame),
# counted by valgrind's callgrind over the timed frames only: a figure that holds still on a busy
# machine, unlike the times.   bash bench/callgrind_frame.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
command -v valgrind >/dev/null || { echo "valgrind is missing: apt-get install -y valgrind" >&2; exit 1; }
out="$(mktemp -d /tmp/fruitspin-callgrind-XXXXXX)"
trap 'rm -rf "$out"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --collect-atstart=no \
  --callgrind-out-file="$out/cg" "$build/game_frame_bench" \
  --benchmark_filter='BM_LiveStageFrame/flung:1/captions:1' --benchmark_min_time=1 \
  --benchmark_format=json >"$out/json" 2>"$out/log"
instructions="$(sed -n 's/^summary: *//p' "$out/cg" | awk '{print $1}')"
# Callgrind counts every timed frame, those of the runs that choose the iteration count included,
# so the frames are the benchmark's own count of all of them, not the reported rows'.
frames="$(sed -n 's/^frames timed in all runs: //p' "$out/log")"
awk -v i="$instructions" -v f="$frames" 'BEGIN { printf "instructions per logic frame: %.0f (%d frames)\n", i / f, f }'
