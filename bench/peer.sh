#!/usr/bin/env bash
# The game beside the LÖVE 11 peer, interleaved in one run on one display, so a busy machine weighs
# on both sides alike. The drawing is compared like for like: the game writes its own frame's draw
# list (`draw-list`: the live stage, the modal frame of a first start, the idle start menu, at
# 1080x1920) and LÖVE draws those very lists again (its `list:` mode), both on Mesa's CPU rasteriser
# with the game's one drawing thread (LP_NUM_THREADS, default 1); each ratio names its scene, size
# and threads. The game's other figures have no like in the peer and are printed without a ratio.
# (LÖVE links its own Box2D, so a physics comparison would weigh two Box2D versions: there is none.)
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
  command -v xwininfo >/dev/null || missing="$missing x11-utils"  # bench/click_to_motion.py
  ldconfig -p | grep -q libXtst.so.6 || missing="$missing libxtst6"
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

record() { echo "$2" >>"$out/$1"; }

# The game's own draw lists of the three scenes, at the size the peer draws (headless: the list is
# what a window would draw).
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"
lists="$out/lists"
mkdir -p "$lists"
printf '%s\n' "wait 2" "draw-list $lists/modal.lua" "tap buttonClaim" "wait-for Play 30" "wait 2" \
  "draw-list $lists/menu.lua" "tap Play" "wait-for TouchArea 20" "wait 3" "draw-list $lists/stage.lua" |
  "$build/fruitspin" --headless --data-dir "$out/lists-data" --window 1080x1920 --script - >/dev/null 2>&1
for scene in stage modal menu; do
  [ -s "$lists/$scene.lua" ] || { echo "the game wrote no draw list for the $scene" >&2; exit 1; }
done

for round in $(seq 1 "$rounds"); do
  echo "== round $round of $rounds"
  record love_stage "$(love_figure frame_ms_median 600 "list:$lists/stage.lua")"
  record ours_stage "$(bench_figure render_bench 'accelerated_1080x1920/' median_us)"
  record love_modal "$(love_figure frame_ms_median 600 "list:$lists/modal.lua")"
  record ours_modal "$(bench_figure render_bench 'accelerated_modal_1080x1920/' median_us)"
  record love_menu "$(love_figure frame_ms_median 600 "list:$lists/menu.lua")"
  record ours_menu "$(bench_figure render_bench 'accelerated_menu_1080x1920/' drawn_median_us)"
  record ours_menu_share "$(bench_figure render_bench 'accelerated_menu_1080x1920/' drawn_share)"
  record ours_logic "$(bench_figure game_frame_bench 'BM_LiveStageFrame/flung:1/captions:1' frame_median_us)"
  record ours_logic_p99 "$(bench_figure game_frame_bench 'BM_LiveStageFrame/flung:1/captions:1' frame_p99_us)"
  record ours_logic_max "$(bench_figure game_frame_bench 'BM_LiveStageFrame/flung:1/captions:1' frame_max_us)"
  record ours_saving "$(bench_figure game_frame_bench 'BM_LiveStageFrame/flung:1/captions:1' saving_median_us)"
  record ours_handoff_p99 "$(bench_figure store_bench 'BM_StoreHandOff' handoff_p99_us)"
  record ours_handoff_max "$(bench_figure store_bench 'BM_StoreHandOff' handoff_max_us)"
  record ours_click_frames "$(bench_figure game_frame_bench 'BM_ClickToFirstMotion' frames_median)"
  python3 bench/click_to_motion.py "$build" 80 540x960 >"$out/click" 2>/dev/null
  record ours_click_median "$(awk '{print $3}' "$out/click")"
  record ours_click_p99 "$(awk '{print $5}' "$out/click")"
  bash bench/window_costs.sh "$build" >"$out/window" 2>/dev/null
  while read -r name value; do record "$name" "$value"; done <"$out/window"
  record ours_start_later "$(bench_figure startup_bench 'BM_StartToInteractive/later:1/window:1' real_time)"
  record ours_start_first "$(bench_figure startup_bench 'BM_StartToInteractive/later:0/window:1' real_time)"
done

python3 - "$out" "$LP_NUM_THREADS" <<'EOF'
import math, os, statistics, sys
out = sys.argv[1]
threads = f"{sys.argv[2]} thread" + ("" if sys.argv[2] == "1" else "s")
def med(name):
    try:
        vals = [float(v) for v in open(os.path.join(out, name)).read().split() if v not in ("", "nan")]
    except FileNotFoundError:
        vals = []
    return statistics.median(vals) if vals else math.nan
def ratio(what, ours, peer, target=None, ok=None):
    r = ours / peer if peer else math.nan
    text = f"{what:<58} {ours:8.3f} ms  LOVE {peer:8.3f} ms  ratio {r:5.2f}"
    if target:
        text += f"   target {target}" + ("  met" if ok(r) else "  NOT met")
    print(text)
def figure(what, value, unit, target=None, ok=None):
    text = f"{what:<58} {value:8.3f} {unit}"
    if target:
        text += f"   target {target}" + ("  met" if ok else "  NOT met")
    print(text)
print(f"like for like, medians of the rounds (both draw the game's own draw list, Mesa llvmpipe, {threads}):")
ratio(f"live stage, 1080x1920, {threads}", med("ours_stage") / 1000, med("love_stage"), "<= 0.4x", lambda r: r <= 0.4)
ratio(f"modal frame (first start), 1080x1920, {threads}", med("ours_modal") / 1000, med("love_modal"), "<= 0.2x",
      lambda r: r <= 0.2)
ratio(f"idle start menu (a drawn frame), 1080x1920, {threads}", med("ours_menu") / 1000, med("love_menu"))
print("the game's own figures (no like in the peer, so no ratio):")
figure("idle start menu: share of stepped frames drawn", med("ours_menu_share"), "")
figure("headless logic frame, live stage: median", med("ours_logic"), "us")
figure("headless logic frame, live stage: p99", med("ours_logic_p99"), "us")
figure("headless logic frame, live stage: slowest", med("ours_logic_max"), "us")
figure("headless logic frame, live stage: median of frames that save", med("ours_saving"), "us")
handoff = med("ours_handoff_p99")
figure("a save's cost to its frame (write + hand-over): p99", handoff, "us", "<= the median frame",
       handoff <= med("ours_logic"))
figure("a save's cost to its frame (write + hand-over): slowest", med("ours_handoff_max"), "us")
figure("click to first motion, input trace", med("ours_click_frames"), "frames", "1", med("ours_click_frames") <= 1)
figure("click to first motion, 540x960 window: median", med("ours_click_median"), "ms", "<= 18 ms",
       med("ours_click_median") <= 18)
figure("click to first motion, 540x960 window: p99", med("ours_click_p99"), "ms")
small, large = med("idle_menu_cpu_percent_540x960"), med("idle_menu_cpu_percent_1080x1920")
figure(f"idle start menu CPU, 540x960 window, {threads}", small, "%", "<= 8 % of one core", small <= 8)
figure(f"idle start menu CPU, 1080x1920 window, {threads}", large, "%", "<= 20 % of one core", large <= 20)
autoplay = med("autoplay_cpu_percent_540x960")
figure(f"--autoplay CPU, 540x960 window, {threads}", autoplay, "%", "<= 70 % of one core", autoplay <= 70)
play = med("play_cpu_percent")
figure(f"play CPU, 1080x1920 window (bot), {threads}", play, "%", "<= 150 % (1.5 cores)", play <= 150)
peak_small, peak_large = med("peak_memory_mb_540x960"), med("peak_memory_mb_1080x1920")
figure("peak memory, 3 levels (bot, paced), 540x960 window", peak_small, "MB", "<= 120 MB", peak_small <= 120)
figure("peak memory, 3 levels (bot, paced), 1080x1920 window", peak_large, "MB", "<= 150 MB", peak_large <= 150)
later, first = med("ours_start_later"), med("ours_start_first")
figure("later start to first interactive, window", later, "ms", "<= 300 ms", later <= 300)
figure("first start to first interactive, window", first, "ms", "<= 600 ms", first <= 600)
EOF
