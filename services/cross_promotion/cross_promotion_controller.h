// Promotion of another of the maker's apps: its addresses and switches from the configuration
// record, the icon and banner downloaded at once, cached videos, and the installed-app check.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/run_local.h"
#include "platform/net/outside_text.h"
#include "platform/render/sprite.h"
#include "services/cross_promotion/promotion_config.h"

struct HttpResponse;

namespace Tolvane::CrossPromotion {

class CrossPromotionController : public ComponentOf<CrossPromotionController> {
 public:
  static inline RunLocal<CrossPromotionController*> instance{nullptr};

  std::string iconURL;
  std::string bannerURL;
  std::string videoURL;
  std::string videoURLEndgame;
  std::string AndroidAppPackage;
  std::string IOSAppID;
  Sprite appIcon;
  Sprite appBanner;
  bool EnableCrossPromotion = false;
  int isReadyVideo = 0;
  // The cached files of the two videos once downloaded ("" until then), and whether each has had
  // its one showing of this run.
  std::string videoPath;
  std::string videoPathEndgame;
  bool shownVideoOnStart = false;
  bool shownVideoOnEndgame = false;

  // Persisted switches, read and written in the store at each use.
  static int EnableVideoOnStart();
  static void SetEnableVideoOnStart(int v);
  static int EnableVideoOnEndgame();
  static void SetEnableVideoOnEndgame(int v);
  static int EnableIconOnMenu();
  static void SetEnableIconOnMenu(int v);
  static int EnableIconOnEndgame();
  static void SetEnableIconOnEndgame(int v);
  static int EnableBannerOnSetting();
  static void SetEnableBannerOnSetting(int v);
  static int EnableBannerOnEndGame();
  static void SetEnableBannerOnEndGame(int v);

  void Awake() override;
  void OnDestroy() override;

  // Stores the switches, fetches the art and the videos the placements may show.
  void SetUrl(const PromotionConfig& config);
  const std::string& GetVideoURL() const { return videoURL; }
  const std::string& GetVideoURLEndGame() const { return videoURLEndgame; }

  // The addresses come from the remote record: they are outside text (OutsideText::Text), so no
  // log line can show them raw.
  // Downloads an image (at most 8 MB, a PNG or JPEG of at most 4096 x 4096 pixels, decoded off the
  // main thread); the callback gets it (a 1 x 1 blank when the data is no such image).
  void GetImage(const OutsideText::Text& url, std::function<void(Sprite)> callback);
  // Downloads text; the callback gets what was received.
  void GetText(const OutsideText::Text& url, const std::function<void(std::string)>& callback);
  // The video's cached file (downloaded once into the cache folder, at most the setting
  // "promo_video_max_mb" megabytes); the callback gets its path. A second request while the file
  // is on its way waits for the same download. Only http and https addresses are fetched.
  void GetVideo(const OutsideText::Text& url, const std::function<void(std::string)>& callback);
  // Whether the package has a launch intent; false on any failure.
  bool CheckAppInstallation(const std::string& bundleId) const;
  // Opens the promoted app's store page (the address prefix is a build setting); false when
  // nothing was opened (logged).
  bool OpenStorePage() const;
  // A cached video that cannot be played: logged, deleted so a later run downloads it again
  // (only a file the game downloaded into its cache folder is ever deleted), and forgotten for
  // this run.
  void DropBrokenVideo(const std::string& path, const OutsideText::Text& why);

  // The folder of the downloaded videos, inside the data folder; the game's own files never are.
  static std::string CacheFolder();
  // The cache file name for a video address: a digest of the whole address, so nothing of the
  // address chooses the name, with the address's extension (".mp4") kept when it has a plain one.
  static std::string CacheName(const std::string& url);

 private:
  Routine Download(std::string url, std::function<void(const HttpResponse&)> step);
  Routine DownloadImage(OutsideText::Text url, std::function<void(Sprite)> callback);
  // Callers waiting for a video download under way, by its cache path.
  std::map<std::string, std::vector<std::function<void(std::string)>>> videoWaiters_;
};

}  // namespace Tolvane::CrossPromotion
