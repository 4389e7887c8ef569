// Reading JSON records field by field with nlohmann/json, without letting an exception escape.
#include "platform/net/json_record.h"

#include <cmath>
#include <limits>

#include "platform/net/outside_text.h"

namespace JsonRecord {

namespace {

// Each phrase carries its own article because WrongType and Field paste it straight into a
// sentence. The library keeps signed and unsigned integers as separate kinds, but a reader of the
// log needs just one word for both. Binary and discarded values fall to the default.
const char* TypeName(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "an unknown value";
  }
}

// The result is false in every case, so a Read overload can set the error and fail in one return
// statement.
bool WrongType(const char* key, const char* expected, const nlohmann::json& v, std::string& error) {
  error = std::string("field \"") + key + "\": expected " + expected + ", found " + TypeName(v);
  return false;
}

// The value under key, or nullptr when the record has no such field (null counts as absent).
// Sets `error` and `bad` when the record itself is not an object.
const nlohmann::json* Field(const nlohmann::json& j, const char* key, std::string& error, bool& bad) {
  // A null result has two meanings, and `bad` tells them apart. Each Read overload returns !bad on
  // null: an absent field succeeds and leaves `out` alone, a record that is not an object fails.
  bad = false;
  if (!j.is_object()) {
    error = std::string("reading field \"") + key + "\": the record is " + TypeName(j) + ", not an object";
    bad = true;
    return nullptr;
  }
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  // The pointer leads into `j` itself, so it holds only while the record lives and is not changed.
  return &*it;
}

}  // namespace

// One pass with a counter and no recursion, so the check itself cannot run out of stack on deep
// text. It does not match bracket kinds or validate anything; malformed text is left for the
// parser to refuse.
bool TooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // A depth equal to the limit still passes: with 64, the 65th bracket open at once returns
      // true.
      if (++depth > maxDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Closing brackets without an opener are ignored. If depth went below zero, a run of them at
      // the start would let later text nest deeper than the limit.
      --depth;
    }
  }
  return false;
}

bool Parse(const std::string& text, nlohmann::json& out, std::string& error) {
  // This has to come before the parse, since it keeps values that are too deep from being built at
  // all.
  if (TooDeep(text)) {
    error = "unreadable JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  try {
    // The assignment happens after parsing has succeeded, so `out` keeps its earlier value when
    // the parser throws.
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::exception& e) {
    // The library's message quotes the text it stopped at, which may be long or hold anything.
    error = "malformed JSON: " + OutsideText::ForLog(e.what());
    return false;
  }
}

bool Read(const nlohmann::json& j, const char* key, std::string& out, std::string& error) {
  bool bad = false;
  const nlohmann::json* v = Field(j, key, error, bad);
  if (!v) return !bad;
  if (!v->is_string()) return WrongType(key, "a string", *v, error);
  out = v->get<std::string>();
  return true;
}

bool Read(const nlohmann::json& j, const char* key, int& out, std::string& error) {
  bool bad = false;
  const nlohmann::json* v = Field(j, key, error, bad);
  if (!v) return !bad;
  // The unsigned test must come first, because is_number_integer() is true for unsigned values
  // too. Read as int64, 18446744073709551615 would turn into -1 and pass the range check below.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    // Compared in 64 bits before narrowing: 3000000000 is refused here and does not wrap to a
    // negative int.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return error = std::string("field \"") + key + "\": " + std::to_string(u) + " is out of range", false;
    out = static_cast<int>(u);
    return true;
  }
  if (v->is_number_integer()) {
    auto i = v->get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      return error = std::string("field \"") + key + "\": " + std::to_string(i) + " is out of range", false;
    out = static_cast<int>(i);
    return true;
  }
  // Writers often print whole numbers as 3.0; accept those, refuse real fractions.
  if (v->is_number_float()) {
    // A double holds both int limits exactly, so the bounds test is precise and the cast cannot
    // overflow. 3.0 gives 3; 3.5 fails the floor test, and 1e10 fails the upper bound with the
    // same message.
    double d = v->get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
        d <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(d);
      return true;
    }
    return error = std::string("field \"") + key + "\": expected a whole number, found " + v->dump(), false;
  }
  return WrongType(key, "an integer", *v, error);
}

bool Read(const nlohmann::json& j, const char* key, float& out, std::string& error) {
  bool bad = false;
  const nlohmann::json* v = Field(j, key, error, bad);
  if (!v) return !bad;
  if (!v->is_number()) return WrongType(key, "a number", *v, error);
  double d = v->get<double>();
  // Checked while still a double, because converting a value beyond float's range is undefined:
  // 1e39 is refused. Integers are accepted too, so 3 reads as 3.0.
  if (std::fabs(d) > std::numeric_limits<float>::max())
    return error = std::string("field \"") + key + "\": " + v->dump() + " is out of range", false;
  out = static_cast<float>(d);
  return true;
}

bool Read(const nlohmann::json& j, const char* key, bool& out, std::string& error) {
  bool bad = false;
  const nlohmann::json* v = Field(j, key, error, bad);
  if (!v) return !bad;
  // No conversion is tried: 0, 1 and "true" are all errors.
  if (!v->is_boolean()) return WrongType(key, "a boolean", *v, error);
  out = v->get<bool>();
  return true;
}

bool Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& error) {
  bool bad = false;
  const nlohmann::json* v = Field(j, key, error, bad);
  if (!v) return !bad;
  if (!v->is_array()) return WrongType(key, "an array of strings", *v, error);
  // Items are gathered aside, so a bad one halfway through leaves the caller's list untouched.
  std::vector<std::string> items;
  items.reserve(v->size());
  for (size_t i = 0; i < v->size(); ++i) {
    const auto& item = (*v)[i];
    // A null item is an error, unlike a null field. The index counts from 0: ["a", 5] reports item
    // 1, found an integer.
    if (!item.is_string()) {
      error = std::string("field \"") + key + "\" item " + std::to_string(i) + ": expected a string, found " +
              TypeName(item);
      return false;
    }
    items.push_back(item.get<std::string>());
  }
  // The list is replaced, not appended to, so an empty array in the record empties it.
  out = std::move(items);
  return true;
}

}  // namespace JsonRecord
