#!/usr/bin/env bash
# The game beside the LÖVE 11 peer (a program doing the work of one live stage, see its README),
# interleaved in one run on one display, so a busy machine weighs on both sides alike. Prints
# each figure and its ratio to the peer, then the targets they are held to.
#   bash bench/peer.sh [rounds, default 3]
# PEER_DIR (default ../shared/peers/love-stage) and BUILD (default build/bench) point elsewhere.
# Installs what is missing (love, xvfb, GNU time, python3) when run as root, and builds the
# benchmarks when they are not built.
set -uo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-3}"
peer="${PEER_DIR:-../shared/peers/love-stage}"
build="${BUILD:-build/bench}"

if [ "${1:-}" != "--inside" ]; then
  missing=""
  command -v love >/dev/null || missing="$missing love"
  command -v xvfb-run >/dev/null || missing="$missing xvfb xauth"
  [ -x /usr/bin/time ] || missing="$missing time"
  command -v python3 >/dev/null || missing="$missing python3"
  if [ -n "$missing" ]; then
    if [ "$(id -u)" != 0 ]; then
      echo "missing:$missing; run as root or: apt-get install -y$missing" >&2
      exit 1
    fi
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || exit 1
  fi
  if [ ! -d "$peer" ]; then
    echo "no peer program at $peer; set PEER_DIR" >&2
    exit 1
  fi
  if [ ! -x "$build/render_bench" ] || [ ! -x "$build/fruitspin" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFRUITSPIN_TESTS=OFF >/dev/null &&
      cmake --build "$build" -j "${JOBS:-4}" >/dev/null || exit 1
  fi
  echo "load before: $(uptime)"
  ROUNDS="$rounds" xvfb-run -a -s "-screen 0 1200x2000x24" bash "$0" --inside
  status=$?
  echo "load after: $(uptime)"
  exit $status
fi

rounds="${ROUNDS:-3}"
out="$(mktemp -d /tmp/fruitspin-peer-XXXXXX)"
trap 'rm -rf "$out"' EXIT
export SDL_AUDIODRIVER=dummy

# One figure of a Google Benchmark run: the counter `counter` of the row named `row` (a regex),
# taking the median aggregate when there are repetitions.
bench_figure() {
  local program="$1" filter="$2" counter="$3"
  shift 3
  "$build/$program" --benchmark_filter="$filter" --benchmark_format=json "$@" 2>/dev/null |
    python3 -c '
import json, sys
try:
    rows = json.load(sys.stdin).get("benchmarks", [])
except ValueError:
    rows = []
counter = sys.argv[1]
pick = [r for r in rows if r.get("aggregate_name") == "median"] or [r for r in rows if "aggregate_name" not in r]
vals = [r[counter] for r in pick if counter in r and not r.get("error_occurred")]
print(vals[0] if vals else "nan")' "$counter"
}

# The peer's figure `key` (frame_ms_median, logic_ms_median) in milliseconds.
love_figure() {
  local key="$1"
  shift
  love "$peer" "$@" 2>/dev/null | tr ' ' '\n' | sed -n "s/^$key=//p" | tail -1
}

# The peer's CPU (% of one core) over its idle loop, the same way window_costs.sh measures ours.
love_idle_cpu() {
  local seconds="${IDLE_SECONDS:-8}" ticks a b pid
  ticks="$(getconf CLK_TCK)"
  love "$peer" 600 "idle:$((seconds + 6))" >/dev/null 2>&1 &
  pid=$!
  sleep 4
  a="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  sleep "$seconds"
  b="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  wait "$pid" 2>/dev/null
  awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / t / s * 100 }'
}

love_peak_mb() {
  /usr/bin/time -f '%M' -o "$out/love-peak" love "$peer" 600 orig >/dev/null 2>&1
  awk '{ printf "%.0f", $1 / 1024 }' "$out/love-peak"
}

record() { echo "$2" >>"$out/$1"; }

for round in $(seq 1 "$rounds"); do
  echo "== round $round of $rounds"
  record love_direct "$(love_figure frame_ms_median 600 direct)"
  record ours_live "$(bench_figure render_bench 'accelerated_1080x1920/' median_us)"
  record love_orig "$(love_figure frame_ms_median 600 orig)"
  record ours_modal "$(bench_figure render_bench 'accelerated_modal_1080x1920/' median_us)"
  record love_logic "$(love_figure logic_ms_median 3000 logic)"
  record ours_logic "$(bench_figure game_frame_bench 'BM_LiveStageFrame/flung:1/captions:1' frame_median_us)"
  record love_logic_20 "$(love_figure logic_ms_median 3000 logic 9 20 30)"
  record love_logic_320 "$(love_figure logic_ms_median 3000 logic 9 320 30)"
  record ours_field_20 "$(bench_figure engine_frame_bench 'BM_FieldSweep/areas:10/bodies:20/tweens:30$' median_us)"
  record ours_field_320 "$(bench_figure engine_frame_bench 'BM_FieldSweep/areas:10/bodies:320/tweens:30$' median_us)"
  record raw_field_20 "$(bench_figure engine_frame_bench 'BM_FieldSweep/areas:10/bodies:20/tweens:30$' raw_median_us)"
  record raw_field_320 "$(bench_figure engine_frame_bench 'BM_FieldSweep/areas:10/bodies:320/tweens:30$' raw_median_us)"
  record ours_peer_field_20 "$(bench_figure engine_frame_bench 'BM_PeerField/halves:20/flight:1/' median_us)"
  record ours_peer_field_320 "$(bench_figure engine_frame_bench 'BM_PeerField/halves:320/flight:1/' median_us)"
  record raw_peer_field_20 "$(bench_figure engine_frame_bench 'BM_RawPeerField/halves:20/' median_us)"
  record raw_peer_field_320 "$(bench_figure engine_frame_bench 'BM_RawPeerField/halves:320/' median_us)"
  record love_idle "$(love_idle_cpu)"
  record love_peak "$(love_peak_mb)"
  bash bench/window_costs.sh "$build" >"$out/window" 2>/dev/null
  while read -r name value; do record "$name" "$value"; done <"$out/window"
  record ours_start_later "$(bench_figure startup_bench 'BM_StartToInteractive/later:1/window:1' real_time)"
  record ours_start_first "$(bench_figure startup_bench 'BM_StartToInteractive/later:0/window:1' real_time)"
done

python3 - "$out" <<'EOF'
import math, os, statistics, sys
out = sys.argv[1]
def med(name):
    try:
        vals = [float(v) for v in open(os.path.join(out, name)).read().split() if v not in ("", "nan")]
    except FileNotFoundError:
        vals = []
    return statistics.median(vals) if vals else math.nan
def line(what, ours, unit, peer=None, target=None, ok=None):
    text = f"{what:<44} {ours:10.3f} {unit:<4}"
    if peer is not None:
        text += f" peer {peer:10.3f} {unit:<4} ratio {ours / peer if peer else math.nan:6.2f}"
    if target:
        text += f"   target {target}" + ("" if ok is None else ("  met" if ok else "  NOT met"))
    print(text)
live, direct = med("ours_live") / 1000, med("love_direct")
modal, orig = med("ours_modal") / 1000, med("love_orig")
logic, plogic = med("ours_logic"), med("love_logic") * 1000
f20, f320 = med("ours_field_20"), med("ours_field_320")
p20, p320 = med("love_logic_20") * 1000, med("love_logic_320") * 1000
print("medians of the rounds:")
line("rendered live stage (render_bench)", live, "ms", direct, "<= 0.67x LOVE direct", live / direct <= 0.67)
line("modal frame (render_bench)", modal, "ms", orig, "<= 1.0x LOVE orig", modal / orig <= 1.0)
line("headless logic frame (BM_LiveStageFrame)", logic, "us", plogic, "<= 0.67x LOVE logic", logic / plogic <= 0.67)
ours_growth, peer_growth = (f320 - f20) / 300, (p320 - p20) / 300
line("growth per body, 20 -> 320 bodies", ours_growth, "us", peer_growth, "no steeper than the peer",
     ours_growth <= peer_growth)
# The same field stepped by Box2D with no engine around it: how much of the slope is the library's.
r20, r320 = med("raw_field_20"), med("raw_field_320")
line("  Box2D alone on the same field", (r320 - r20) / 300, "us", peer_growth)
# The peer's own scene as its Box2D runs it (BM_PeerField flight:1): halves gone at the speed cap.
g20, g320 = med("ours_peer_field_20"), med("ours_peer_field_320")
line("  the same on the peer's scene (BM_PeerField)", (g320 - g20) / 300, "us", peer_growth,
     "no steeper than the peer", (g320 - g20) / 300 <= peer_growth)
w20, w320 = med("raw_peer_field_20"), med("raw_peer_field_320")
line("  Box2D alone on the peer's scene", (w320 - w20) / 300, "us", peer_growth)
idle, pidle = med("idle_menu_cpu_percent"), med("love_idle")
line("idle start menu CPU, 1080x1920 window", idle, "%", pidle, "<= 10 % of one core", idle <= 10)
play = med("play_cpu_percent")
line("play CPU, 1080x1920 window (bot)", play, "%", None, "<= 150 % (1.5 cores)", play <= 150)
peak_small, peak_large, ppeak = med("peak_memory_mb_540x960"), med("peak_memory_mb_1080x1920"), med("love_peak")
line("peak memory, 3 levels, 540x960 window", peak_small, "MB", ppeak, "<= 120 MB", peak_small <= 120)
line("peak memory, 3 levels, 1080x1920 window", peak_large, "MB", ppeak, "<= 150 MB", peak_large <= 150)
later, first = med("ours_start_later"), med("ours_start_first")
line("later start to first interactive, window", later, "ms", None, "<= 300 ms", later <= 300)
line("first start to first interactive, window", first, "ms", None, "<= 600 ms", first <= 600)
EOF
