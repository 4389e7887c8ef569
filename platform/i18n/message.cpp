// Messages and their placeholders.
#include "platform/i18n/message.h"

#include <cctype>

#include "platform/i18n/translations.h"

Message Message::Counted(std::string singular, std::string pluralForm, uint64_t n) {
  Message m(std::move(singular));
  m.plural = std::move(pluralForm);
  m.count = n;
  m.args.push_back(std::to_string(n));
  return m;
}

Message& Message::Arg(long long value) {
  args.push_back(std::to_string(value));
  return *this;
}

Message& Message::Arg(std::string value) {
  args.push_back(std::move(value));
  return *this;
}

std::string Message::English() const {
  return FormatMessage(!plural.empty() && count != 1 ? plural : msgid, args);
}

std::string Message::Shown() const {
  if (const MoCatalog* catalog = Translations::Catalog()) {
    const std::string* t = plural.empty() ? catalog->Find(msgid) : catalog->FindPlural(msgid, count);
    if (t) return FormatMessage(*t, args);
  }
  return English();
}

std::string FormatMessage(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t next = 0;  // the argument a plain placeholder takes
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    size_t index = next;
    bool positional = false;
    if (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
      size_t k = j, n = 0;
      while (k < format.size() && std::isdigit(static_cast<unsigned char>(format[k])) && n < 1000)
        n = n * 10 + static_cast<size_t>(format[k++] - '0');
      if (k < format.size() && format[k] == '$' && n >= 1) {
        index = n - 1;
        positional = true;
        j = k + 1;
      }
    }
    if (j < format.size() && (format[j] == 'd' || format[j] == 'i' || format[j] == 'u' || format[j] == 's')) {
      if (index < args.size()) out += args[index];
      if (!positional) ++next;
      i = j;
      continue;
    }
    out += '%';
  }
  return out;
}
