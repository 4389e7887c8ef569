#!/usr/bin/env bash
# Runs tools/check_layers.sh on a small tree of its own, one include at a time, and checks which
# forms it lets through and which it refuses (file and line named).
set -uo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/tools/check_layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree" || exit 2
git init -q .
mkdir -p platform/core services/services services/bridge play app scenes
for f in platform/core/log.h services/services/ads_monitor.h services/bridge/bridge_controller.h \
         play/spinner.h app/automation.h app/command_line.h scenes/game_scene.h; do
  echo '#pragma once' >"$f"
done

# from file | include line | expected: ok or refused
cases=(
  'services/services/ads_controller.cpp|#include "../../app/automation.h"|refused'
  'services/services/ads_controller.cpp|#include <app/command_line.h>|refused'
  'services/services/ads_controller.cpp|  #  include "app/automation.h"|refused'
  'services/services/ads_controller.cpp|#include"play/spinner.h"|refused'
  'services/services/ads_controller.cpp|#include "../../play/../app/automation.h"|refused'
  'services/services/ads_controller.cpp|#include FRUITSPIN_HEADER|refused'
  'services/services/ads_controller.cpp|#include "ads_monitor.h"|ok'
  'services/services/ads_controller.cpp|#include "../bridge/bridge_controller.h"|ok'
  'services/services/ads_controller.cpp|#include <platform/core/log.h>|ok'
  'services/services/ads_controller.cpp|#include <string>|ok'
  'services/services/ads_controller.cpp|#include "nlohmann/json.hpp"|ok'
  'play/spinner.cpp|#include "services/services/ads_monitor.h"|refused'
  'play/spinner.cpp|#include <services/services/ads_monitor.h>|refused'
  'play/spinner.cpp|#include "../services/services/ads_monitor.h"|refused'
  'play/spinner.cpp|#include "../services/bridge/bridge_controller.h"|ok'
  'play/spinner.cpp|#include "spinner.h"|ok'
  'platform/core/log.cpp|#include "../../play/spinner.h"|refused'
  'platform/core/log.cpp|#include "log.h"|ok'
  'scenes/game_scene.cpp|#include <app/automation.h>|refused'
  'scenes/game_scene.cpp|#include "../services/services/ads_monitor.h"|ok'
  'app/program.cpp|#include "../scenes/game_scene.h"|ok'
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  printf '// a source\n%s\n' "$line" >"$file"
  out=$(bash "$script" "$tree" 2>&1)
  rc=$?
  got=ok
  [ "$rc" = 0 ] || got=refused
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file with '$line': expected $want, got $got ($out)"
    failed=1
  elif [ "$want" = refused ] && ! grep -q "^$file:2:" <<<"$out"; then
    echo "FAIL: $file with '$line': refused without naming $file:2 ($out)"
    failed=1
  fi
  rm -f "$file"
done
[ "$failed" = 0 ] && echo "${#cases[@]} include forms judged as expected"
exit "$failed"
