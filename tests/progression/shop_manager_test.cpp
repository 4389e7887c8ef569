// The weapon shop on the real scene: tier prices, buying, selecting, paging and the badge.
#include "platform/audio/audio_source.h"
#include "platform/core/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/drag_event.h"
#include "progression/shop_page_drag.h"
#include "tests/progression/progression_fixture.h"

// Drives the shop both by direct calls and by taps, then reads back coins, ownership, the chosen
// weapon, the item faces and the position of the strip. Fifty weapons lie nine to a page on six
// pages, and the page number also sets the price tier. Buying and selecting go through the same
// call, SelectWepon, so tests arrange coins and ownership in the store first to decide which of
// the two happens.
class ShopTest : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    // The page is a static member and outlives the scene, so a page left by an earlier test would
    // otherwise carry over.
    ShopManager::currentPage = 0;
  }
  void OpenShop() {
    ui()->ShowStartMenu();
    RunFrames(1);
    ASSERT_TRUE(Tap("buttonShop"));
    // Items have scale 0 until their wave comes, so the wait also makes them ready for taps.
    RunSeconds(0.8f);  // the nine reveal waves and the panel's scale-up
    ASSERT_TRUE(Visible("shopMenu"));
  }
  void SetCoins(int coins) {
    PlayerPrefs::SetInt("coins", coins);
    PlayerPrefs::Save();
  }
  // Which face of item i shows: 1 price, 2 owned, 3 selected.
  int Face(int i) const {
    const std::string name = "weponItems" + std::to_string(i);
    // Child 0 is not one of the three faces, which leaves 0 free to mean that none of them is
    // active.
    for (int face = 1; face <= 3; ++face)
      if (ChildActive(name, face)) return face;
    return 0;
  }
  float ContainerX() const { return RectOf(Object("container"))->anchoredPosition.x; }
  std::string InformText() const { return TextOf("inform"); }
};

TEST_F(ShopTest, BuyingAtTheTierPrice) {
  struct Case {
    int wepon;
    int price;
  };
  // The cases sit on the edges between tiers. The tier is the index divided by nine: 8 is still in
  // the first at 300, 9 starts the second at 600, 26 / 9 = 2 gives 900, 44 / 9 = 4 gives 1500, and
  // 45 to 49 cost 2000.
  for (Case c : {Case{0 + 3, 300}, Case{8, 300}, Case{9, 600}, Case{26, 900}, Case{27, 1200}, Case{44, 1500},
                 Case{45, 2000}, Case{49, 2000}}) {
    SCOPED_TRACE(c.wepon);
    // One coin short: nothing changes but the inform.
    SetCoins(c.price - 1);
    shop()->SelectWepon(c.wepon);
    EXPECT_FALSE(Owned(c.wepon));
    EXPECT_EQ(PrefInt("coins"), c.price - 1);
    EXPECT_EQ(InformText(), "You do not have enough coins !");
    EXPECT_FALSE(Visible("iconNewWepon"));
    shop()->CloseInform();
    // Exactly the price: bought, selected, nothing left.
    SetCoins(c.price);
    shop()->SelectWepon(c.wepon);
    EXPECT_TRUE(Owned(c.wepon));
    EXPECT_EQ(PrefInt("coins"), 0);
    EXPECT_EQ(PrefInt("wepon"), c.wepon);
    EXPECT_EQ(InformText(), "new wepon !");
    EXPECT_TRUE(Active("iconNewWepon"));
    shop()->CloseInform();
  }
}

TEST_F(ShopTest, BuyingByTapSelectsTheNewWeaponAndRefreshesTheCounter) {
  SetCoins(1000);
  OpenShop();
  EXPECT_EQ(Face(0), 3);
  EXPECT_EQ(Face(4), 1);
  ASSERT_TRUE(Tap("weponItems4"));
  EXPECT_EQ(PrefInt("wepon"), 4);
  // Weapon 4 is in the first tier: 1000 - 300 = 700.
  EXPECT_EQ(PrefInt("coins"), 700);
  EXPECT_EQ(Face(4), 3);
  EXPECT_EQ(Face(0), 2) << "the old weapon switches to the owned face";
  EXPECT_TRUE(Visible("cats4"));
  RunSeconds(0.3f);
  // The stored balance is checked straight after the tap, but the counter's text only after 0.3 s.
  EXPECT_EQ(TextOf("coin"), "700");
  ASSERT_TRUE(Tap("buttonCloseInform"));
  RunSeconds(0.3f);
  EXPECT_FALSE(Visible("informPanel"));
  EXPECT_TRUE(Visible("cats2"));
  // Back to the first weapon: owned, so only the selection moves.
  ASSERT_TRUE(Tap("weponItems0"));
  EXPECT_EQ(PrefInt("wepon"), 0);
  EXPECT_EQ(PrefInt("coins"), 700);
  EXPECT_EQ(Face(0), 3);
  EXPECT_EQ(Face(4), 2);
}

TEST_F(ShopTest, SelectingTheSelectedWeaponOnlyClicks) {
  PlayerPrefs::SetString("sound", "on");
  // Empties the log, so the comparison below sees just what this one call plays.
  AudioDevice::TakePlayedLog();
  shop()->SelectWepon(0);
  const auto played = AudioDevice::TakePlayedLog();
  // Comparing the whole list also rules out a second sound, such as one for a purchase.
  EXPECT_EQ(played, std::vector<std::string>{"button"});
  EXPECT_EQ(PrefInt("wepon"), 0);
}

TEST_F(ShopTest, OutOfRangeWeaponsAreRefusedOrReadAsWeaponZero) {
  PlayerPrefs::SetInt("wepon", 77);
  PlayerPrefs::Save();
  OpenShop();
  EXPECT_EQ(Face(0), 3) << "a stored weapon past the table reads as weapon 0";
  // More than the top price of 2000, so a refusal below cannot come from a lack of coins.
  SetCoins(5000);
  shop()->SelectWepon(50);
  shop()->SelectWepon(-1);
  EXPECT_EQ(PrefInt("coins"), 5000);
  EXPECT_TRUE(Logged("no weapon 50"));
}

TEST_F(ShopTest, PagingMovesTheStripAndLightsOneDot) {
  OpenShop();
  EXPECT_FALSE(Visible("btnPrevPage"));
  EXPECT_TRUE(Visible("btnNextPage"));
  // Five steps reach page 5, and the last two must leave it there.
  for (int i = 0; i < 7; ++i) shop()->NextPage();  // two more than the last page
  EXPECT_EQ(ShopManager::currentPage, 5);
  RunSeconds(0.35f);
  // Page 0 rests at -315 and each page lies 655 further left: -315 - 5 * 655 = -3590. Page 4 below
  // gives -2935 in the same way.
  EXPECT_FLOAT_EQ(ContainerX(), -3590.0f);
  EXPECT_FALSE(Visible("btnNextPage"));
  EXPECT_TRUE(Visible("btnPrevPage"));
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(Visible("pageOrderOn" + std::to_string(k)), k == 5);
    EXPECT_EQ(Visible("pageOrderOff" + std::to_string(k)), k != 5);
  }
  ASSERT_TRUE(Tap("btnPrevPage"));
  RunSeconds(0.35f);
  EXPECT_EQ(ShopManager::currentPage, 4);
  EXPECT_FLOAT_EQ(ContainerX(), -2935.0f);
}

TEST_F(ShopTest, PrevOnTheFirstPageReplaysTheMotionToTheSamePlace) {
  OpenShop();
  // The strip is pushed off its place by hand. Since the page number stays 0, only the return to
  // -315 shows that the motion ran.
  RectOf(Object("container"))->anchoredPosition.x = -500.0f;
  shop()->PrevPage();
  EXPECT_EQ(ShopManager::currentPage, 0);
  RunSeconds(0.35f);
  EXPECT_FLOAT_EQ(ContainerX(), -315.0f);
}

TEST_F(ShopTest, ReopeningShowsTheSamePage) {
  OpenShop();
  shop()->NextPage();
  shop()->NextPage();
  RunSeconds(0.35f);
  ui()->ShowStartMenu();
  RunFrames(1);
  EXPECT_FALSE(Visible("shopMenu"));
  // Leaving the shop shrinks the items to 0 again, so the next opening can pop them in anew. Item
  // 20 lies on page 2, the one being shown.
  EXPECT_FLOAT_EQ(Object("weponItems20")->transform()->LocalScale().x, 0.0f);
  OpenShop();
  EXPECT_EQ(ShopManager::currentPage, 2);
  // Two pages on from the first: -315 - 2 * 655 = -1625.
  EXPECT_FLOAT_EQ(ContainerX(), -1625.0f);
  EXPECT_TRUE(Visible("pageOrderOn2"));
}

TEST_F(ShopTest, ItemsPopInWavesOfOnePositionOnEveryPage) {
  ui()->ShowStartMenu();
  RunFrames(1);
  // Called directly, because OpenShop would wait until all waves are over and the first one could
  // no longer be told apart.
  shop()->ShowShopMenu();
  RunFrames(1);
  // The first wave holds position 0 of every page; position 1 follows after the pause.
  for (int i : {0, 9, 18, 27, 36, 45})
    EXPECT_GT(Object("weponItems" + std::to_string(i))->transform()->LocalScale().x, 0.0f) << i;
  EXPECT_FLOAT_EQ(Object("weponItems1")->transform()->LocalScale().x, 0.0f);
  RunSeconds(1.0f);
  for (int i = 0; i < 50; ++i)
    EXPECT_FLOAT_EQ(Object("weponItems" + std::to_string(i))->transform()->LocalScale().x, 1.0f) << i;
}

// A weapon chosen while the items are still popping in: the old choice, revealed in a later
// wave, must not come up marked as well.
TEST_F(ShopTest, ChoosingDuringTheRevealLeavesOneSelectedMark) {
  // With everything owned, the tap further down only moves the selection and cannot turn into a
  // purchase.
  OwnAllBut({});
  PlayerPrefs::SetInt("wepon", 5);  // position 5: revealed after position 1
  PlayerPrefs::Save();
  ui()->ShowStartMenu();
  RunFrames(1);
  ASSERT_TRUE(Tap("buttonShop"));
  // Stops as soon as item 1 is more than half grown. Item 5 belongs to a wave four steps later, so
  // it is still at 0 when the tap lands.
  ASSERT_TRUE(RunUntil([this] { return Object("weponItems1")->transform()->LocalScale().x > 0.5f; }, 1.0f));
  EXPECT_FLOAT_EQ(Object("weponItems5")->transform()->LocalScale().x, 0.0f) << "not revealed yet";
  ASSERT_TRUE(Tap("weponItems1"));
  RunSeconds(1.0f);
  EXPECT_EQ(PrefInt("wepon"), 1);
  EXPECT_EQ(Face(1), 3);
  EXPECT_EQ(Face(5), 2) << "the old choice shows as owned";
  int marks = 0;
  // The comparison adds 1 for each item whose selected face shows, on all pages and not just the
  // visible one.
  for (int i = 0; i < ShopManager::kWepons; ++i) marks += Face(i) == 3;
  EXPECT_EQ(marks, 1);
}

TEST_F(ShopTest, BadgeTellsWhetherTheCoinsBuySomething) {
  struct Case {
    const char* what;
    int coins;
    int firstUnowned;  // weapons from this index on are unowned; 50 = all owned
    bool badge;
  };
  // The badge compares the coins with the weapons still unowned. With 300 coins and weapons from 9
  // on left, the cheapest costs 600, so it is off; with 600 it is on. At 2000 coins it is on even
  // when nothing is left to buy, which the first row pins down.
  const Case cases[] = {
      {"top price with everything owned", 2000, 50, true},
      {"300 coins, only dearer weapons left", 300, 9, false},
      {"600 coins buy a page-one weapon", 600, 9, true},
      {"299 coins buy nothing", 299, 1, false},
      {"300 coins buy a first-page weapon", 300, 1, true},
      {"1999 coins, only the last page left", 1999, 45, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewrites the status of all fifty weapons, so no case depends on the one before it.
    for (int i = 0; i < 50; ++i)
      PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(i), i >= c.firstUnowned ? "not_owned" : "owned");
    SetCoins(c.coins);
    EXPECT_EQ(shop()->CheckEnoughToBuy(), c.badge);
  }
}

TEST_F(ShopTest, ShopOpensOverTheLoseMenuAndClosesIt) {
  ui()->ShowLoseMenu();
  RunSeconds(1.0f);
  // Called directly, since the shop button used by OpenShop is reached from the start menu and the
  // lose menu is up here.
  shop()->ShowShopMenu();
  RunSeconds(0.5f);
  EXPECT_TRUE(Visible("shopMenu"));
  EXPECT_FALSE(Visible("loseMenu"));
  EXPECT_FALSE(Visible("startMenu"));
  EXPECT_TRUE(Visible("cats2"));
}

TEST_F(ShopTest, DraggingTheStripFollowsTheFingerAndSnapsToAPage) {
  OpenShop();
  GameObject* view = Object("shopView");
  // Two components on the view share the work: ShopPageDrag moves the strip while the finger
  // drags, and DragEvent picks the page when the finger lifts. The test therefore calls OnDrag
  // first and OnEndDrag last.
  auto* follow = view->GetComponent<ShopPageDrag>();
  auto* snap = view->GetComponent<DragEvent>();
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(snap, nullptr);
  // A swipe to the left of about a page and a half, in small steps as a finger moves.
  PointerEvent e;
  const float before = ContainerX();
  // The steps add up to -500. The check below asks only for a shift of more than 100, so it does
  // not depend on how far the strip moves per unit of delta.
  for (int i = 0; i < 20; ++i) {
    e.delta = {-25.0f, 0.0f};
    follow->OnDrag(e);
  }
  EXPECT_LT(ContainerX(), before - 100.0f);
  snap->OnEndDrag(e);
  RunSeconds(0.2f);
  EXPECT_GE(ShopManager::currentPage, 1);
  // Asking for the snap of the place where the strip rests must give that same place back, so it
  // stands exactly on a page.
  EXPECT_FLOAT_EQ(ContainerX(), DragEvent::SnapFor(ContainerX()).targetX);
  EXPECT_TRUE(Visible("btnPrevPage"));
  EXPECT_TRUE(Visible("pageOrderOn" + std::to_string(ShopManager::currentPage)));
  // Pulling far past the first page stops at the strip's slack.
  for (int i = 0; i < 200; ++i) {
    // 200 steps of 60 make 12000, far more than the 3275 between the first and the last page, so
    // the limit is certain to be reached.
    e.delta = {60.0f, 0.0f};
    follow->OnDrag(e);
  }
  EXPECT_LE(ContainerX(), ShopManager::PageX(0) + follow->slack);
}

// A swipe that starts on a weapon card is a swipe of the strip, not a press of the card; a tap on
// the same card still buys it.
TEST_F(ShopTest, ASwipeStartingOnAWeaponCardTurnsThePageAndATapStillBuys) {
  SetCoins(1000);
  OpenShop();
  GameObject* card = Widget("weponItems4");
  ASSERT_NE(card, nullptr);
  const Vec2 from = Camera::CanvasToScreen(RectOf(card)->CanvasRect().Center());
  const float before = ContainerX();
  Input::QueueMouseMove(from);
  Input::QueueMouse(0, true, from);
  RunFrames(1);
  Vec2 at = from;
  for (int i = 0; i < 16; ++i) {  // a finger moving left by about a page, a little at a time
    at.x -= 0.04f * Screen::width;
    Input::QueueMouseMove(at);
    RunFrames(1);
  }
  EXPECT_LT(ContainerX(), before - 100.0f) << "the strip follows a drag that began on a card";
  Input::QueueMouse(0, false, at);
  RunSeconds(1.0f);
  EXPECT_EQ(ShopManager::currentPage, 1);
  EXPECT_NEAR(ContainerX(), ShopManager::PageX(1), 1.0f);
  EXPECT_EQ(PrefInt("coins"), 1000) << "the swipe bought nothing";
  EXPECT_EQ(PrefInt("wepon"), 0);

  shop()->PrevPage();
  RunSeconds(0.4f);
  ASSERT_TRUE(Tap("weponItems4"));
  EXPECT_EQ(PrefInt("wepon"), 4);
  EXPECT_EQ(PrefInt("coins"), 700);
}
