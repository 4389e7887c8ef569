#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed game headless: it must find
# its assets beside itself (PREFIX/share/fruitspin), not in the source tree it was built from.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/fruitspin share/fruitspin/build_settings.json share/fruitspin/jsonData.json \
         share/applications/fruitspin.desktop share/icons/hicolor/scalable/apps/fruitspin.svg; do
  [ -e "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

printf 'frames 120\nstate\n' >"$tmp/script.txt"
env -u FRUITSPIN_ASSETS_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$tmp/prefix/bin/fruitspin" --headless --data-dir "$tmp/data" --script "$tmp/script.txt" \
  >"$tmp/out.txt" 2>"$tmp/err.txt" || { cat "$tmp/err.txt"; echo "the installed game failed"; exit 1; }
grep -q "assets from $tmp/prefix/share/fruitspin" "$tmp/err.txt" ||
  { cat "$tmp/err.txt"; echo "the installed game did not use its installed assets"; exit 1; }
grep -q '"level"' "$tmp/out.txt" || { cat "$tmp/out.txt"; echo "no state from the installed game"; exit 1; }

# FRUITSPIN_ASSETS_DIR still wins over the installed copy.
cp -r "$tmp/prefix/share/fruitspin" "$tmp/other-assets"
FRUITSPIN_ASSETS_DIR="$tmp/other-assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$tmp/prefix/bin/fruitspin" --headless --data-dir "$tmp/data2" --script "$tmp/script.txt" \
  >/dev/null 2>"$tmp/err2.txt" || { cat "$tmp/err2.txt"; exit 1; }
grep -q "assets from $tmp/other-assets" "$tmp/err2.txt" ||
  { cat "$tmp/err2.txt"; echo "FRUITSPIN_ASSETS_DIR was not used"; exit 1; }
echo "installed game started from $tmp/prefix"
