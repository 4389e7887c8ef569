// The advertising networks' keys, as the configuration record and the mediation's lists spell
// them: the one place they are written.
#pragma once
#include <array>
#include <string_view>

namespace NetworkKeys {
inline constexpr std::string_view kAdmob = "ADMOB";
inline constexpr std::string_view kFan = "FAN";
inline constexpr std::string_view kUnity = "UNITY";
inline constexpr std::string_view kApplovin = "APPLOVIN";  // recognised; it has no adapter
// The networks that have an adapter and a demo network.
inline constexpr std::array<std::string_view, 3> kWithAdapter = {kAdmob, kFan, kUnity};

// True for a network with an adapter.
constexpr bool HasAdapter(std::string_view key) {
  for (std::string_view k : kWithAdapter)
    if (k == key) return true;
  return false;
}
}  // namespace NetworkKeys
