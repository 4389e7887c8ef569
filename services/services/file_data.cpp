// Reading the configuration record and the lookup answer.
#include "services/services/file_data.h"

#include "platform/net/json_record.h"

namespace Tolvane::Services {
namespace {

// Reads every listed key, stopping at the first one of the wrong type.
template <class T>
bool ReadAll(const nlohmann::json& j, std::initializer_list<std::pair<const char*, T*>> keys,
             std::string& error) {
  // Fields ahead of the failing key have already been written by then, so callers read into a
  // local object and hand it over only on success.
  for (auto& [key, field] : keys)
    if (!JsonRecord::Read(j, key, *field, error)) return false;
  return true;
}

bool ReadCountry(const nlohmann::json& j, Country& c, std::string& error) {
  // Checked first so that the keys are looked up in an object, and so the error names the
  // countries list as the place of the problem.
  if (!j.is_object()) {
    error = "a countries entry is not an object";
    return false;
  }
  // The type is spelled out because the compiler cannot deduce T from nested braces.
  return ReadAll<std::string>(j,
                              {{"code", &c.code},
                               {"banner", &c.banner},
                               {"inter", &c.inter},
                               {"reward", &c.reward},
                               {"native", &c.native}},
                              error);
}

}  // namespace

// Returns false with a reason in error when the text doesn't parse or a value is rejected. The
// caller's out is then unchanged, so settings it already holds stay usable.
bool FileData::FromJson(const std::string& text, FileData& out, std::string& error) {
  nlohmann::json j;
  if (!JsonRecord::Parse(text, j, error)) return false;
  if (!j.is_object()) {
    error = "the configuration record is not a JSON object";
    return false;
  }
  // Collects the values until the whole record has been accepted; fields that are not filled keep
  // the defaults of FileData.
  FileData d;
  if (!ReadAll<int>(j,
                    {{"remoteAds", &d.remoteAds},
                     {"LevelAllowADS", &d.LevelAllowADS},
                     {"timeIntersitialDefault", &d.timeIntersitialDefault},
                     {"timeIntersitialNext", &d.timeIntersitialNext},
                     {"timeIntersitialReplay", &d.timeIntersitialReplay},
                     {"firstTime", &d.firstTime},
                     {"enableCrossPromotion", &d.enableCrossPromotion},
                     {"menuShowIcon", &d.menuShowIcon},
                     {"endgameShowIcon", &d.endgameShowIcon},
                     {"settingShowBanner", &d.settingShowBanner},
                     {"endgameShowBanner", &d.endgameShowBanner},
                     {"startShowVideo", &d.startShowVideo},
                     {"endgameShowVideo", &d.endgameShowVideo}},
                    error))
    return false;
  if (!ReadAll<std::string>(j,
                            {{"iconUrl", &d.iconUrl},
                             {"bannerUrl", &d.bannerUrl},
                             {"videoUrl", &d.videoUrl},
                             {"videoUrlEndGame", &d.videoUrlEndGame},
                             {"androidApp", &d.androidApp},
                             {"iosApp", &d.iosApp}},
                            error))
    return false;
  // A missing or null list is accepted and leaves countries empty, while another type rejects the
  // record.
  if (auto it = j.find("countries"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "countries is not an array";
      return false;
    }
    // The size is known here, so the vector needs no regrowth while entries are moved in.
    d.countries.reserve(it->size());
    for (const auto& entry : *it) {
      Country c;
      // One bad entry rejects everything: if the second of three is a plain string, reading stops
      // there and the first, though valid, does not reach the caller either.
      if (!ReadCountry(entry, c, error)) return false;
      d.countries.push_back(std::move(c));
    }
  }
  // The single write to out, placed after the last check that can fail.
  out = std::move(d);
  return true;
}

// Keeps the same contract as FileData::FromJson: out changes on success alone, and error explains
// a refusal. It is more lenient about the individual fields, though.
bool NetworkInfo::FromJson(const std::string& text, NetworkInfo& out, std::string& error) {
  nlohmann::json j;
  if (!JsonRecord::Parse(text, j, error)) return false;
  if (!j.is_object()) {
    error = "the lookup answer is not a JSON object";
    return false;
  }
  NetworkInfo n;
  // Only countryCode is used, so it alone must be a string; lookup services differ in how they
  // write the rest (coordinates as numbers, for one), and those are kept only when they are text.
  if (!JsonRecord::Read(j, "countryCode", n.countryCode, error)) return false;
  // The table points into the local n, so it has to be used before n is moved out below.
  const std::pair<const char*, std::string*> rest[] = {{"businessName", &n.businessName},
                                                       {"businessWebsite", &n.businessWebsite},
                                                       {"city", &n.city},
                                                       {"continent", &n.continent},
                                                       {"country", &n.country},
                                                       {"ipName", &n.ipName},
                                                       {"ipType", &n.ipType},
                                                       {"isp", &n.isp},
                                                       {"lat", &n.lat},
                                                       {"lon", &n.lon},
                                                       {"org", &n.org},
                                                       {"query", &n.query},
                                                       {"region", &n.region},
                                                       {"status", &n.status}};
  // Doesn't go through JsonRecord::Read, because a wrong type here is no error: a "lat" of 21.5 is
  // passed over and n.lat keeps its default, while "21.5" in quotes is stored.
  for (auto& [key, field] : rest)
    if (auto it = j.find(key); it != j.end() && it->is_string()) *field = it->get<std::string>();
  out = std::move(n);
  return true;
}

}  // namespace Tolvane::Services
