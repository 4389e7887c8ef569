#!/usr/bin/env bash
# Checks the Debian package of a release build (`make package`) as Debian checks its own: lintian,
# pedantic, must find no error or warning nor any of the hints below, and the AppStream file must
# validate.
set -euo pipefail
build=$1
debs=("$build"/*.deb)
[ -e "${debs[0]}" ] || { echo "no package in $build: run make package"; exit 1; }
[ "${#debs[@]}" = 1 ] || { echo "more than one package in $build: ${debs[*]}"; exit 1; }
command -v lintian >/dev/null || { echo "lintian is missing (apt-get install lintian)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "lintian --pedantic -I ${debs[0]}"
if ! lintian --pedantic -I --fail-on error,warning "${debs[0]}" 2>&1 | tee "$tmp/lintian.txt"; then
  echo "lintian found errors or warnings"
  exit 1
fi
# Hints a game package of Debian's would not have: hardening, the desktop entry, the strip.
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro desktop-entry-lacks-keywords-entry \
           binary-has-unneeded-section unstripped-binary-or-object; do
  if grep -qE " $tag( |$)" "$tmp/lintian.txt"; then echo "lintian: $tag"; exit 1; fi
done

dpkg-deb -x "${debs[0]}" "$tmp/root"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml
[ -x "$tmp/root/usr/games/fruitspin" ] || { echo "the package has no /usr/games/fruitspin"; exit 1; }
# Recommended, not required: the game opens FFmpeg only when a video plays.
fields=$(dpkg-deb -f "${debs[0]}" Depends Recommends)
if grep -q '^Depends:.*libavcodec' <<<"$fields"; then echo "FFmpeg is in Depends: $fields"; exit 1; fi
echo "package ${debs[0]} is lintian-clean"
