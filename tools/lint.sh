#!/usr/bin/env bash
# The repo's own style and fault checks: every tracked C++ file against .clang-format, and the
# game's sources against .clang-tidy. `lint.sh format|tidy BUILD_DIR` exits 1 on a finding; a
# missing tool skips its check with a clear message (exit 0).
set -uo pipefail
what=${1:?usage: lint.sh format|tidy [BUILD_DIR]}
build=${2:-build/test}
cd "$(dirname "$0")/.." || exit 2

sources() { git ls-files -co --exclude-standard -- "$@" | grep -E '\.(h|hpp|cpp)$'; }

case "$what" in
  format)
    if ! command -v clang-format >/dev/null; then
      echo "skipped: clang-format is not installed (apt-get install clang-format)"
      exit 0
    fi
    sources platform play screens progression services scenes app tests bench tools |
      xargs -r clang-format --dry-run --Werror 2>&1 | grep -E '^[^ ].*: (warning|error): ' | sed -E 's/:[0-9]+: (warning|error): .*//' |
      sort -u >/tmp/fruitspin-format.$$
    if [ -s /tmp/fruitspin-format.$$ ]; then
      echo "these lines differ from .clang-format (run: clang-format -i FILE):"
      cat /tmp/fruitspin-format.$$
      rm -f /tmp/fruitspin-format.$$
      exit 1
    fi
    rm -f /tmp/fruitspin-format.$$
    echo "every file follows .clang-format"
    ;;
  tidy)
    tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
    if [ -z "$tidy" ] || ! command -v clang-tidy >/dev/null; then
      echo "skipped: clang-tidy is not installed (apt-get install clang-tidy)"
      exit 0
    fi
    [ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first"; exit 2; }
    root=$(pwd)
    out=$("$tidy" -p "$build" -j "$(nproc)" -quiet "$root/(platform|play|screens|progression|services|scenes|app)/" 2>&1)
    found=$(printf '%s\n' "$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -E ': (warning|error): ' | sort -u)
    if [ -n "$found" ]; then
      echo "clang-tidy found these (.clang-tidy):"
      printf '%s\n' "$found"
      exit 1
    fi
    echo "clang-tidy found nothing"
    ;;
  *) echo "usage: lint.sh format|tidy [BUILD_DIR]"; exit 2 ;;
esac
