// The social login and link share, answered by the social SDK stand-in and only logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/services/community_controller.h"
#include "services/services/facebook_controller.h"
#include "tests/services/services_fixture.h"

using Tolvane::Services::FacebookController;

namespace {

class SocialUnavailableTest : public ServicesFixture {
 protected:
  FacebookController* facebook() const { return hub()->Facebook(); }
};

TEST_F(SocialUnavailableTest, WithoutAnAppIdLoginIsCanceledAndSharingFails) {
  EXPECT_FALSE(SocialSdk::Social::IsInitialized());
  facebook()->Login();
  EXPECT_TRUE(Logged("Canceled Login"));
  facebook()->Share();
  EXPECT_TRUE(Logged("Share link Error: social SDK unavailable"));
}

class SocialTest : public SocialUnavailableTest {
 protected:
  void Configure() override { Settings::Set("facebook_app_id", "demo-app"); }
};

TEST_F(SocialTest, LoginReportsTheUserAndShareNeedsItsLink) {
  ASSERT_TRUE(SocialSdk::Social::IsInitialized());
  facebook()->Login();
  EXPECT_TRUE(Logged("demo-user"));
  facebook()->Share();
  EXPECT_TRUE(Logged("Share link Error: no link to share"));
  Settings::Set("share_link_url", "https://maker.example");
  facebook()->Share();
  EXPECT_TRUE(Logged("demo-post-1"));
  facebook()->OnShare({.cancelled = false, .error = "", .postId = ""});
  EXPECT_TRUE(Logged("Share succeed"));
  facebook()->OnShare({.cancelled = true, .error = "", .postId = ""});
  EXPECT_EQ(CountLogged("Share link Error: "), 2);
}

class ShareTest : public ServicesFixture {
 protected:
  std::string SharedFile() const { return Device::TemporaryCachePath() + "/shared img.png"; }
  size_t Shares() const { return SocialSdk::ShareSheet::History().size(); }
  // The colour type of a PNG, from its header chunk (2: RGB, 6: RGB with alpha); -1 when unreadable.
  static int PngColourType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[26] = {};
    if (!in.read(header, sizeof header) || std::string(header + 12, 4) != "IHDR") return -1;
    return static_cast<unsigned char>(header[25]);
  }
};

// The picture leaves the game, so it carries no alpha: 8-bit RGB.
TEST_F(ShareTest, TheSharedScreenshotIsRgbWithoutAlpha) {
  const size_t before = Shares();
  hub()->Communnity()->ShareGame();
  RunFrames(3);
  ASSERT_EQ(Shares(), before + 1);
  EXPECT_EQ(PngColourType(SharedFile()), 2);
  EXPECT_FALSE(std::filesystem::exists(SharedFile() + ".part"));
}

// A capture that cannot be written opens no share sheet (before, the sheet opened on whatever the
// file name held, if anything) and says so in the log.
TEST_F(ShareTest, AFailedCaptureSharesNothingAndSaysSo) {
  hub()->Communnity()->ShareGame();
  RunFrames(3);
  const size_t before = Shares();
  ASSERT_GE(before, 1u);
  // The file name now holds a folder, so no picture can be written under it.
  std::filesystem::remove(SharedFile());
  std::filesystem::create_directories(SharedFile() + "/in the way");
  hub()->Communnity()->ShareGame();
  RunFrames(3);
  EXPECT_EQ(Shares(), before);
  EXPECT_TRUE(Logged("Share: the screen capture failed"));
  std::filesystem::remove_all(SharedFile());
}

}  // namespace
