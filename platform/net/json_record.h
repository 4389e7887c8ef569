// Reading JSON records by field name: an absent key leaves the default, a wrong type is an error.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace JsonRecord {
// The deepest nesting of arrays and objects a document read from outside may have. The JSON
// library copies and prints values recursively, so a deeper one could overflow the stack.
constexpr int kMaxDepth = 64;
// Whether `text` nests arrays and objects deeper than `maxDepth` (brackets in strings do not count).
bool TooDeep(std::string_view text, int maxDepth = kMaxDepth);
// Parses text; false with `error` set (short, one line) on malformed or too deeply nested text.
// Every JSON document the game reads from outside goes through here.
bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
// Reads j[key] into out when present; false with `error` set when present with the wrong type.
bool Read(const nlohmann::json& j, const char* key, std::string& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, int& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, float& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, bool& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& error);
}  // namespace JsonRecord
