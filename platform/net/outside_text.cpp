// Escaping and clipping outside text for the log: a 1 GB answer must not become a 1 GB log line,
// and a newline inside an answer must not pass for a line of the game's own.
#include "platform/net/outside_text.h"

#include <algorithm>
#include <cstdio>

namespace OutsideText {

std::string ForLog(std::string_view text, size_t maxChars) {
  std::string out;
  out.reserve(std::min(text.size(), maxChars) + 32);
  size_t used = 0;  // bytes of `text` shown
  for (; used < text.size(); ++used) {
    const unsigned char c = static_cast<unsigned char>(text[used]);
    std::string piece;
    if (c == '\n') {
      piece = "\\n";
    } else if (c == '\r') {
      piece = "\\r";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      piece = hex;
    } else {
      piece.assign(1, static_cast<char>(c));
    }
    if (out.size() + piece.size() > maxChars) break;
    out += piece;
  }
  if (used < text.size()) {
    // Never end on half of a UTF-8 character.
    size_t lead = out.size();
    while (lead > 0 && out.size() - lead < 4 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80)
      --lead;
    if (lead > 0) {
      const unsigned char first = static_cast<unsigned char>(out[lead - 1]);
      const size_t want = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (out.size() - (lead - 1) < want) out.resize(lead - 1);
    }
    out += "... (" + std::to_string(text.size()) + " bytes in all)";
  }
  return out;
}

}  // namespace OutsideText
