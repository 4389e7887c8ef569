#!/usr/bin/env bash
# What the game costs in a window: the CPU of the idle start menu (a later start, today's bonus
# claimed) at 540x960 and 1080x1920, the CPU of play (the bot playing at 1080x1920, and
# `--autoplay` at 540x960), and the peak memory of a three-level bot run (paced like a player's
# window) at 540x960 and at 1080x1920. Needs a display: run it under xvfb-run (bench/peer.sh does).
#   bash bench/window_costs.sh [build folder, default build/bench]
# Prints one "name value" line per figure (CPU in % of one core, memory in MB).
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
game="$build/fruitspin"
seconds="${IDLE_SECONDS:-8}"
if [ ! -x "$game" ]; then
  echo "no $game; build the benchmarks first (make bench)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: run under xvfb-run -a -s \"-screen 0 1200x2000x24\"" >&2
  exit 1
fi
work="$(mktemp -d /tmp/fruitspin-window-costs-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"  # the art cache of these runs, warm after the first
ticks="$(getconf CLK_TCK)"

# CPU ticks (user + system, all threads) of a running process.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# Percent of one core a process uses over `seconds`, after `warm` seconds to settle.
cpu_percent() {
  local pid="$1" warm="$2" a b
  sleep "$warm"
  a="$(cpu_ticks "$pid")"
  sleep "$seconds"
  b="$(cpu_ticks "$pid")"
  awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / t / s * 100 }'
}

# A data folder with today's bonus claimed, so a later start opens on the still start menu.
menu="$work/menu"
mkdir -p "$menu"
printf 'wait-for buttonClaim 30\ntap buttonClaim\nwait-for Play 30\nquit\n' |
  "$game" --headless --data-dir "$menu" --window 1080x1920 --script - >/dev/null 2>&1
for size in 540x960 1080x1920; do
  # A player's menu after the first start: the art cache already holds this size's art (a cold
  # one is drawn on worker threads for some seconds after the menu shows, which is not the menu's).
  printf 'wait-for Play 30\nwait 8\nquit\n' |
    "$game" --data-dir "$work/warm-$size" --window "$size" --script - >/dev/null 2>&1
  "$game" --data-dir "$menu" --window "$size" >/dev/null 2>&1 &
  pid=$!
  echo "idle_menu_cpu_percent_$size $(cpu_percent "$pid" 4)"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done

# Play: the bot plays in a 1080x1920 window, frames at their real pace (a script's frames are),
# measured once the first stage is under way.
printf 'wait-for Play 30\ntap Play\nautoplay on\nwait %s\nquit\n' "$((seconds + 10))" |
  "$game" --data-dir "$menu" --window 1080x1920 --script - >/dev/null 2>&1 &
pid=$!
echo "play_cpu_percent $(cpu_percent "$pid" 5)"
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

# `--autoplay` in a 540x960 window (paced as the window's own loop is), once its first stage runs.
dir="$work/autoplay"
mkdir -p "$dir"
"$game" --data-dir "$dir" --window 540x960 --autoplay 3 >/dev/null 2>&1 &
pid=$!
echo "autoplay_cpu_percent_540x960 $(cpu_percent "$pid" 6)"
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

# Peak memory of three levels played by the bot, on a fresh data folder, at two window sizes.
for size in 540x960 1080x1920; do
  dir="$work/mem-$size"
  mkdir -p "$dir"
  # At most MEMORY_SECONDS (default 300): a bot that gets stuck still leaves its peak so far.
  /usr/bin/time -f '%M' -o "$work/peak" timeout -s TERM "${MEMORY_SECONDS:-300}" \
    "$game" --data-dir "$dir" --window "$size" --autoplay 3 >/dev/null 2>&1
  kb="$(tail -1 "$work/peak")"
  echo "peak_memory_mb_$size $(awk -v k="$kb" 'BEGIN { printf "%.0f", k / 1024 }')"
done
