// The remote configuration record (FileData with its Country entries) and the country lookup's
// answer (NetworkInfo), read from JSON by field name. Reading never throws: a wrong type is an
// error with a message and the record keeps its defaults.
#pragma once
#include <string>
#include <vector>

namespace Tolvane::Services {

struct Country {
  std::string code;  // as the lookup returns it, or "global"
  std::string banner;
  std::string inter;
  std::string reward;
  std::string native;
};

struct FileData {
  int remoteAds = 0;
  int LevelAllowADS = 0;
  int timeIntersitialDefault = 0;
  int timeIntersitialNext = 0;
  int timeIntersitialReplay = 0;
  int firstTime = 0;
  int enableCrossPromotion = 0;
  std::string iconUrl;
  std::string bannerUrl;
  std::string videoUrl;
  std::string videoUrlEndGame;
  int menuShowIcon = 0;
  int endgameShowIcon = 0;
  int settingShowBanner = 0;
  int endgameShowBanner = 0;
  int startShowVideo = 0;
  int endgameShowVideo = 0;
  std::string androidApp;
  std::string iosApp;
  std::vector<Country> countries;

  // Parses one FileData object; false with `error` on malformed text or a key of the wrong type.
  static bool FromJson(const std::string& text, FileData& out, std::string& error);
};

struct NetworkInfo {
  std::string businessName, businessWebsite, city, continent, country, countryCode, ipName, ipType, isp, lat,
      lon, org, query, region, status;

  static bool FromJson(const std::string& text, NetworkInfo& out, std::string& error);
};

}  // namespace Tolvane::Services
