// The social login and link share, answered by the social SDK stand-in and only logged.
#include <gtest/gtest.h>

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

}  // namespace
