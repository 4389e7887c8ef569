// Reading JSON records by field name: an absent key leaves the default, a wrong type is an error.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace JsonRecord {
// Parses text; false with `error` set on malformed text.
bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
// Reads j[key] into out when present; false with `error` set when present with the wrong type.
bool Read(const nlohmann::json& j, const char* key, std::string& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, int& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, float& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, bool& out, std::string& error);
bool Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& error);
}  // namespace JsonRecord
