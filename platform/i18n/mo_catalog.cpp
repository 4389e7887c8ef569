// The .mo layout: a header of 32-bit words (magic, revision, count, the offsets of two tables of
// {length, offset} pairs), then NUL-terminated strings; a plural entry's original is
// "singular\0plural" and its translation the forms one after another, NUL between them.
#include "platform/i18n/mo_catalog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;

class Words {
 public:
  Words(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}
  std::optional<uint32_t> At(uint64_t offset) const {
    if (offset + 4 > bytes_.size()) return std::nullopt;
    uint32_t w;
    std::memcpy(&w, bytes_.data() + offset, 4);
    if (swapped_) w = __builtin_bswap32(w);
    return w;
  }
  // The string of entry `index` in the table at `table`, without its terminating NUL.
  std::optional<std::string_view> String(uint32_t table, uint32_t index) const {
    const auto length = At(uint64_t{table} + uint64_t{index} * 8);
    const auto offset = At(uint64_t{table} + uint64_t{index} * 8 + 4);
    if (!length || !offset || uint64_t{*offset} + *length >= bytes_.size()) return std::nullopt;
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

std::vector<std::string> SplitAtNul(std::string_view s) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t nul = s.find('\0', from);
    parts.emplace_back(s.substr(from, nul == std::string_view::npos ? std::string_view::npos : nul - from));
    if (nul == std::string_view::npos) return parts;
    from = nul + 1;
  }
}

// The value of one "Key: value" line of the catalog's header.
std::string HeaderField(std::string_view header, std::string_view key) {
  size_t at = 0;
  while (at < header.size()) {
    const size_t end = std::min(header.find('\n', at), header.size());
    const std::string_view line = header.substr(at, end - at);
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':')
      return std::string(line.substr(key.size() + 1));
    at = end + 1;
  }
  return {};
}

bool Fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}
}  // namespace

std::optional<MoCatalog> MoCatalog::Parse(std::string_view bytes, std::string* why) {
  const auto magic = Words(bytes, false).At(0);
  if (!magic || (*magic != kMagic && *magic != kSwappedMagic)) {
    Fail(why, "not a compiled gettext catalog (bad magic number)");
    return std::nullopt;
  }
  const Words words(bytes, *magic == kSwappedMagic);
  const auto revision = words.At(4);
  const auto count = words.At(8);
  const auto originals = words.At(12);
  const auto translations = words.At(16);
  if (!revision || (*revision >> 16) > 1 || !count || !originals || !translations) {
    Fail(why, "an unknown catalog revision or a cut header");
    return std::nullopt;
  }
  if (uint64_t{*count} * 8 > bytes.size()) {
    Fail(why, "more entries than the file can hold");
    return std::nullopt;
  }
  MoCatalog catalog;
  for (uint32_t i = 0; i < *count; ++i) {
    const auto original = words.String(*originals, i);
    const auto translation = words.String(*translations, i);
    if (!original || !translation) {
      Fail(why, "an entry reaches outside the file");
      return std::nullopt;
    }
    if (original->empty()) {
      const std::string forms = HeaderField(*translation, "Plural-Forms");
      if (!forms.empty()) {
        auto rule = PluralRule::Parse(forms);
        if (!rule) {
          Fail(why, "its Plural-Forms header is not a rule gettext reads");
          return std::nullopt;
        }
        catalog.plural_ = std::move(*rule);
      }
      continue;
    }
    const size_t nul = original->find('\0');
    if (nul == std::string_view::npos) {
      if (!translation->empty()) catalog.singles_.emplace(std::string(*original), std::string(*translation));
    } else {
      catalog.plurals_.emplace(std::string(original->substr(0, nul)), SplitAtNul(*translation));
    }
  }
  return catalog;
}

const std::string* MoCatalog::Find(const std::string& msgid) const {
  const auto it = singles_.find(msgid);
  return it == singles_.end() ? nullptr : &it->second;
}

const std::string* MoCatalog::FindPlural(const std::string& msgid, uint64_t n) const {
  const auto it = plurals_.find(msgid);
  if (it == plurals_.end()) return nullptr;
  const size_t form = static_cast<size_t>(plural_.FormFor(n));
  if (form >= it->second.size() || it->second[form].empty()) return nullptr;
  return &it->second[form];
}
