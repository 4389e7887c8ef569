// The player is told once, over the game, that progress cannot be saved; the record waits in
// memory and is written by the next save that works, without another word.
#include "platform/store/save_notice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "tests/platform/backend/headless_fixture.h"

namespace fs = std::filesystem;

namespace {

class SaveNoticeTest : public HeadlessFixture {
 protected:
  GameObject* Notice() const { return GameObject::Find("saveNotice"); }
  bool NoticeUp() const { return Notice() && Notice()->activeInHierarchy(); }
  std::string NoticeText() const {
    GameObject* text = GameObject::Find("saveNoticeText");
    return text && text->GetComponent<Text>() ? text->GetComponent<Text>()->text : "";
  }
  // A save as the game makes it: the store's writer takes the record, and the next frame tells
  // the player how it went.
  void SaveAndReport() {
    PlayerPrefs::Save();
    PlayerPrefs::Current()->WaitForWriter();
    Frames(1);
  }
};

TEST_F(SaveNoticeTest, AFailingSaveIsToldOnceAndTheRecordWaitsForTheNextSave) {
  MakeCanvas();
  Frames();
  const int shownBefore = SaveNotice::TimesShown();
  PlayerPrefs::SetInt("coins", 10);
  SaveAndReport();
  EXPECT_FALSE(NoticeUp());

  // The folder goes away under the game (a removed card, a full or broken disk).
  fs::remove_all(dataDir_);
  PlayerPrefs::SetInt("coins", 20);
  SaveAndReport();
  Frames();
  ASSERT_TRUE(NoticeUp());
  EXPECT_EQ(SaveNotice::TimesShown(), shownBefore + 1);
  EXPECT_NE(NoticeText().find("cannot be saved"), std::string::npos) << NoticeText();
  EXPECT_NE(NoticeText().find("No such file or directory"), std::string::npos) << NoticeText();
  // Drawn over the game: the top of the screen holds the notice's colour.
  {
    SDL_Surface* frame = Engine::Get().backend()->ReadPixels();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(PixelAt(frame, 40, 40).Near(Rgba{0x8a, 0x1c, 0x1c, 255})) << PixelAt(frame, 40, 40);
    SDL_FreeSurface(frame);
  }

  PlayerPrefs::SetInt("coins", 30);
  SaveAndReport();  // still failing: not told again
  EXPECT_EQ(SaveNotice::TimesShown(), shownBefore + 1);
  EXPECT_TRUE(SaveNotice::Failing());
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);  // kept in memory

  // The message goes after a while; the game goes on under it meanwhile.
  Frames(static_cast<int>(SaveNotice::kShowSeconds * 60) + 2);
  EXPECT_FALSE(NoticeUp());

  fs::create_directories(dataDir_);
  SaveAndReport();
  EXPECT_FALSE(SaveNotice::Failing());
  EXPECT_EQ(SaveNotice::TimesShown(), shownBefore + 1);  // nothing said when it works again
  EXPECT_EQ(PreferenceStore((dataDir_ / "prefs.json").string()).GetInt("coins"), 30);
}

TEST_F(SaveNoticeTest, TheQuitRetriesASaveThatFailedDuringPlay) {
  fs::remove_all(dataDir_);
  PlayerPrefs::SetInt("level", 7);
  SaveAndReport();
  ASSERT_TRUE(SaveNotice::Failing());
  fs::create_directories(dataDir_);
  Engine::Get().Shutdown();
  EXPECT_EQ(PreferenceStore((dataDir_ / "prefs.json").string()).GetInt("level"), 7);
}

}  // namespace
