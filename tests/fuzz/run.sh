#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds, all at once: first each regression input whole
# (inputs that once crashed a parser), then coverage-guided fuzzing from the seed corpus.
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS
set -uo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
targets="preference_file settings_file remote_record lookup_answer script_line image_decoder video_probe"
work=$build/fuzz-runs
rm -rf "$work"
mkdir -p "$work"

run_one() {
  local t=$1 bin=$build/fuzz_$1 log=$work/$1.log
  mkdir -p "$work/$t-corpus" "$work/$t-artifacts"
  # Regression inputs run one by one and whole (the fuzzing below cuts inputs to -max_len).
  if ! "$bin" -artifact_prefix="$work/$t-artifacts/" "$here/regression/$t"/* >"$log" 2>&1; then
    echo "FAILED regression" >>"$log"
    return 1
  fi
  # The first folder is the one new inputs are written to: a scratch copy, not the repo's.
  "$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1536 -print_final_stats=1 \
    -artifact_prefix="$work/$t-artifacts/" "$work/$t-corpus" "$here/corpus/$t" >>"$log" 2>&1
}

pids=()
for t in $targets; do
  run_one "$t" &
  pids+=($!)
done
failed=0
i=0
for t in $targets; do
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  stat() { grep -o "stat::$1: *[0-9]*" "$work/$t.log" | grep -o '[0-9]*$' | tail -1; }
  printf 'fuzz %-16s %s: %s executions in %s s (%s a second), peak RSS %s MB\n' "$t" "$status" \
    "$(stat number_of_executed_units || echo 0)" "$seconds" "$(stat average_exec_per_sec)" "$(stat peak_rss_mb)"
  if [ "$status" = FAILED ]; then
    tail -40 "$work/$t.log"
    echo "(whole log: $work/$t.log; the crashing input is in $work/$t-artifacts/)"
  fi
  i=$((i + 1))
done
exit $failed
