#!/usr/bin/env bash
# Reads every #include of the game's sources against the layers' allowed arrows and names each
# include that runs against them (file:line). Exits 1 when there is one.
#   engine   platform/                      includes engine
#   game     play/ screens/ progression/    includes engine, game, the bridge (services/bridge/)
#   bridge   services/bridge/               includes engine, bridge, services
#   services services/                      includes engine, services, the bridge
#   scenes   scenes/                        includes everything but app
#   app      app/                           includes everything
# Every form counts: "quoted" (looked up beside the including file, then from the tree's root, as
# the compiler does), <angle> (from the root), and relative paths (../../app/x.h), each resolved to
# a file of the tree. What resolves to no file of the tree is a system or library header. An
# include the script cannot read (a macro) is refused too, since nobody can check where it leads.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

layer_of() {
  case "$1" in
    platform/*) REPLY=engine ;;
    play/* | screens/* | progression/*) REPLY=game ;;
    services/bridge/*) REPLY=bridge ;;
    services/*) REPLY=services ;;
    scenes/*) REPLY=scenes ;;
    app/*) REPLY=app ;;
    *) REPLY=other ;;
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

# normalise PATH: folds "." and ".." into REPLY (no file system access); fails for a path that
# climbs above the root. Sets a variable instead of printing: a subshell per include is slow.
normalise() {
  local IFS=/ part out=()
  for part in $1; do
    case "$part" in
      '' | .) ;;
      ..) [ ${#out[@]} -gt 0 ] || return 1; unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  REPLY="${out[*]}"
}

# resolve FILE FORM TARGET: sets REPLY to the tree file an include names, or to nothing for a
# header from outside the tree.
resolve() {
  if [ "$2" = quoted ] && normalise "${1%/*}/$3" && [ -f "$REPLY" ]; then return; fi
  if normalise "$3" && [ -f "$REPLY" ]; then return; fi
  REPLY=
}

bad=0
while IFS= read -r file; do
  layer_of "$file"
  from=$REPLY
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      resolve "$file" quoted "${BASH_REMATCH[1]}"
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      resolve "$file" angle "${BASH_REMATCH[1]}"
    else
      echo "$file:$line: an include the check cannot read: ${text#"${text%%[![:space:]]*}"}"
      bad=1
      continue
    fi
    target=$REPLY
    [ -n "$target" ] || continue
    layer_of "$target"
    to=$REPLY
    if ! allowed "$from" "$to"; then
      echo "$file:$line: the $from layer may not include $target ($to layer)"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(git ls-files -co --exclude-standard -- platform play screens progression services scenes app |
         grep -E '\.(h|hpp|cpp)$')
[ "$bad" = 0 ] && echo "every include follows the layers' arrows"
exit "$bad"
