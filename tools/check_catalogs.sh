#!/usr/bin/env bash
# The catalogs against the code and against themselves: po/fruitspin.pot names every text the code
# marks (tools/update_pot.sh makes it anew: the two must agree), every po/CODE.po passes msgfmt's
# checks and translates every text, and each keeps its glossary's terms (po/glossary/CODE.txt:
# a text whose English has a term is translated with the language's word for it).
set -uo pipefail
export LC_ALL=C.UTF-8  # the glossaries' words are matched as UTF-8 text
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
status=0
bash tools/update_pot.sh "$fresh" || { echo "tools/update_pot.sh failed"; exit 1; }
if ! diff <(grep -v '^#' "$fresh") <(grep -v '^#' po/fruitspin.pot) > /dev/null; then
  echo "po/fruitspin.pot is out of date: run tools/update_pot.sh, then msgmerge --update po/CODE.po po/fruitspin.pot"
  diff <(grep -v '^#' po/fruitspin.pot) <(grep -v '^#' "$fresh") | head -20
  status=1
fi
# The entries of a catalog on standard input, the header left out.
entries() { grep -v '^msgid_plural' | grep -c '^msgid ' | awk '{ print $1 }'; }
for po in po/*.po; do
  code=$(basename "$po" .po)
  msgfmt --check -o /dev/null "$po" || { echo "$po: msgfmt --check fails"; status=1; }
  msgcmp "$po" po/fruitspin.pot 2> >(sed "s|^|$po: |") || { echo "$po: not every text is translated"; status=1; }
  glossary=po/glossary/$code.txt
  if [ ! -f "$glossary" ]; then
    echo "$po: no glossary ($glossary)"
    status=1
    continue
  fi
  # Lines "TERM = WORDS ~ STEM": TERM and STEM are extended regular expressions.
  while read -r line; do
    [ -z "$line" ] || [ "${line:0:1}" = "#" ] && continue
    term=${line%% = *} stem=${line##* ~ }
    # Either case of every ASCII letter (msggrep's -i does not reach past the first pattern).
    term=$(sed 's/[A-Za-z]/[\l&\u&]/g' <<< "$term") stem=$(sed 's/[A-Za-z]/[\l&\u&]/g' <<< "$stem")
    odd=$(msggrep -K -E -e "$term" "$po" 2> /dev/null | msggrep -v -T -E -e "$stem" 2> /dev/null)
    count=$(printf '%s\n' "$odd" | entries)
    header=$(printf '%s\n' "$odd" | grep -c '^"Content-Type:')
    if [ $((count - header)) -gt 0 ]; then
      echo "$po: a text with \"${line%% = *}\" is not translated with the glossary's word (/${line##* ~ }/):"
      printf '%s\n' "$odd" | grep '^msg' | grep -v '^msgid ""' | head -6
      status=1
    fi
  done < "$glossary"
done
[ $status = 0 ] && echo "catalogs: po/fruitspin.pot is current; $(ls po/*.po | wc -l) catalogs complete and consistent"
exit $status
