#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed game headless: it must find
# its assets beside itself (PREFIX/share/games/fruitspin, Debian's place for a game's data), not in
# the source tree it was built from.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in games/fruitspin share/games/fruitspin/build_settings.json share/games/fruitspin/jsonData.json \
         share/applications/fruitspin.desktop share/icons/hicolor/scalable/apps/fruitspin.svg \
         share/man/man6/fruitspin.6.gz share/doc/fruitspin/copyright share/doc/fruitspin/changelog.gz \
         share/metainfo/io.github.fruitspin.fruitspin.metainfo.xml; do
  [ -e "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# Every icon size a menu asks for, each a PNG of its own size.
for size in 16 22 24 32 48 64 128 256; do
  png="$tmp/prefix/share/icons/hicolor/${size}x${size}/apps/fruitspin.png"
  [ -e "$png" ] || { echo "not installed: $png"; exit 1; }
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || { echo "$png is ${w}x${h}, not ${size}x${size}"; exit 1; }
done

printf 'frames 120\nstate\n' >"$tmp/script.txt"
env -u FRUITSPIN_ASSETS_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$tmp/prefix/games/fruitspin" --headless --data-dir "$tmp/data" --script "$tmp/script.txt" \
  >"$tmp/out.txt" 2>"$tmp/err.txt" || { cat "$tmp/err.txt"; echo "the installed game failed"; exit 1; }
grep -q "assets from $tmp/prefix/share/games/fruitspin" "$tmp/err.txt" ||
  { cat "$tmp/err.txt"; echo "the installed game did not use its installed assets"; exit 1; }
grep -q '"level"' "$tmp/out.txt" || { cat "$tmp/out.txt"; echo "no state from the installed game"; exit 1; }

# FRUITSPIN_ASSETS_DIR still wins over the installed copy.
cp -r "$tmp/prefix/share/games/fruitspin" "$tmp/other-assets"
FRUITSPIN_ASSETS_DIR="$tmp/other-assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$tmp/prefix/games/fruitspin" --headless --data-dir "$tmp/data2" --script "$tmp/script.txt" \
  >/dev/null 2>"$tmp/err2.txt" || { cat "$tmp/err2.txt"; exit 1; }
grep -q "assets from $tmp/other-assets" "$tmp/err2.txt" ||
  { cat "$tmp/err2.txt"; echo "FRUITSPIN_ASSETS_DIR was not used"; exit 1; }
echo "installed game started from $tmp/prefix"
