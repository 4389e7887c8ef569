#!/usr/bin/env bash
# Extracts the texts the player reads into po/fruitspin.pot (xgettext), by the helpers that
# place them: captions of widgets and buttons, sentences with numbers (Message), shop notes, and
# the web page's own texts.
# Usage: tools/update_pot.sh [OUT] (default po/fruitspin.pot). Each po/*.po follows with
# msgmerge --update po/CODE.po po/fruitspin.pot.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/po/fruitspin.pot}
cd "$top"
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
find platform play screens progression services scenes -name '*.cpp' \
  | LC_ALL=C sort > "$tmp.files"
xgettext --language=C++ --from-code=UTF-8 --no-wrap --sort-by-file --add-comments=TRANSLATORS: --omit-header \
  -k -kMakeText:4 -kAddText:2 -kAddCaption:2 -kCaption:1,2t -kCaption:5,6t -kSetText:2 -kShowInform:1 -kMakeTitle:2 \
  -kMessage:1 -kCounted:1,2 -kN_:1 -kNC_:1,2 \
  --files-from="$tmp.files" -o "$tmp" 2>/dev/null  # its notes on empty captions
# The web page's own texts (loading, tabs, the turn-upright card), by the page's say and put, each
# call on one line. xgettext's JavaScript reader loses its way in some of the page's code (template
# strings, divisions), so it reads copies that keep only those lines (and their numbers).
page=$(mktemp -d)
mkdir "$page/web"
for f in web/page_texts.js web/tabs.js web/page.js; do
  sed -E '/(^|[^A-Za-z_.])(say|put)\(/!s/.*//' "$f" > "$page/$f"
done
(cd "$page" && xgettext --language=JavaScript --from-code=UTF-8 --no-wrap --sort-by-file \
  -k -ksay -kput:2 web/page_texts.js web/tabs.js web/page.js -o js.pot)
msgcat --no-wrap --use-first --sort-by-file "$tmp" "$page/js.pot" -o "$tmp" 2>/dev/null
rm -rf "$page"
rm -f "$tmp.files"
# Only texts with words in them: a caption that is a number ("+0", "00:00") is not translated.
{
  cat <<'HEADER'
# The texts of Fruit Spin that the player reads, in English (made by tools/update_pot.sh).
#, fuzzy
msgid ""
msgstr ""
"Project-Id-Version: Fruit Spin\n"
"Language: \n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\n"

HEADER
  # (msggrep keeps an entry of an empty caption as if it were a header, and msgcat the page's
  # header: awk drops both.)
  msggrep --no-wrap --msgid -E -e '[[:alpha:]]' "$tmp" 2>/dev/null |
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/(^|\n)msgid ""\nmsgstr ""/'
} > "$out"
