#!/usr/bin/env bash
# Reads every #include of the game's sources against the layers' allowed arrows and names each
# include that runs against them (file:line). Exits 1 when there is one.
#   engine   platform/                      includes engine
#   game     play/ screens/ progression/    includes engine, game, the bridge (services/bridge/)
#   services services/                      includes engine, services
#   scenes   scenes/                        includes everything but app
#   app      app/                           includes everything
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

layer_of() {
  case "$1" in
    platform/*) echo engine ;;
    play/* | screens/* | progression/*) echo game ;;
    services/bridge/*) echo bridge ;;
    services/*) echo services ;;
    scenes/*) echo scenes ;;
    app/*) echo app ;;
    *) echo other ;;
  esac
}

allowed() {  # allowed FROM TO
  case "$1:$2" in
    engine:engine) return 0 ;;
    game:engine | game:game | game:bridge) return 0 ;;
    bridge:engine | bridge:bridge | bridge:services) return 0 ;;
    services:engine | services:services | services:bridge) return 0 ;;
    scenes:engine | scenes:game | scenes:bridge | scenes:services | scenes:scenes) return 0 ;;
    app:*) return 0 ;;
    *:other) return 0 ;;  # system and library headers
  esac
  return 1
}

bad=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  while IFS=: read -r line target; do
    to=$(layer_of "$target")
    if ! allowed "$from" "$to"; then
      echo "$file:$line: the $from layer may not include $target ($to layer)"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
done < <(git ls-files -co --exclude-standard -- platform play screens progression services scenes app |
         grep -E '\.(h|hpp|cpp)$')
[ "$bad" = 0 ] && echo "every include follows the layers' arrows"
exit "$bad"
