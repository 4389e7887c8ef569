# Writes the maskable form of the game's icon: its picture at 80 % on a full square of the
# background colour, so a launcher's round or squircle mask never cuts into it.
# cmake -DIN=icon.svg -DOUT=icon-maskable.svg -P maskable_icon.cmake
file(READ "${IN}" svg)
string(REGEX REPLACE "^.*<svg[^>]*>" "" inner "${svg}")
string(REPLACE "</svg>" "" inner "${inner}")
file(WRITE "${OUT}" "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"192\" height=\"192\" viewBox=\"0 0 192 192\">
<rect width=\"192\" height=\"192\" fill=\"#0a1a55\"/>
<g transform=\"translate(19.2 19.2) scale(0.8)\">${inner}</g>
</svg>
")
