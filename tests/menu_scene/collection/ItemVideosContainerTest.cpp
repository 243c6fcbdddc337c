// One collection row over real scene objects: the looks of its halves by the stars won, the
// filled stars, the closed-video notice, and the buttons reaching the handlers the row was given.
#include <gtest/gtest.h>

#include "delivery/bundles/PackageDownload.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "menu_scene/collection/GirlCollection.h"
#include "menu_scene/collection/ItemVideosContainer.h"
#include "tests/support/EngineFixture.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {
namespace {

// The look of a half: what its watch, play and stars groups show.
struct Look {
  // These are group alphas compared exactly, so a group stopped partway through a fade, say at
  // 0.4, equals none of the named looks below.
  float watch, play, stars;
  bool operator==(const Look&) const = default;
};

// The row under test runs on real scene components: config points into the loaded scene, while
// previews and row belong to the fixture. Because previews is declared before row, it is destroyed
// after it, which keeps the address given to the view valid for the row's whole life.
class ItemVideosContainerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The builder is what fills config, so the load and the tick have to come before anything here
    // that dereferences it.
    engine::Scenes().RegisterScene("Rows", [this](engine::Scene& s) { Build(s); });
    engine::Scenes().LoadScene("Rows");
    Tick();
    previews.collectionItemVideoLockSprite.color = engine::Color(0.5f, 0.5f, 0.5f, 1);
    // The two unlocked entries carry no sprite, so a colour is what tells them apart: index 0 is
    // red, index 1 green, and the lock preview mid-grey.
    previews.collectionItemVideoUnlockedSprites = {{nullptr, engine::Color(1, 0, 0, 1)},
                                                   {nullptr, engine::Color(0, 1, 0, 1)}};
    auto model = std::make_unique<ItemVideosContainerModel>(config->containerGameObject.Get(),
                                                            config->separatorGameObject.Get(), nullptr);
    auto view = std::make_unique<ItemVideosContainerView>(*config, nullptr, &previews);
    row = std::make_unique<ItemVideosContainerController>(std::move(model), std::move(view));
  }
  void Build(engine::Scene& s) {
    auto& root = engine::CreateUIObject(s.CreateObject("Canvas"), "Row").gameObject();
    config = &root.AddComponent<ItemVideosContainerConfig>();
    config->containerGameObject = &root;
    // The separator hangs under an object of its own, not under the row, so switching the row's
    // object off does not reach it through the hierarchy. The row has to switch it off itself.
    config->separatorGameObject = &engine::CreateUIObject(s.CreateObject("Line"), "Separator").gameObject();
    auto image = [&](const char* name) {
      return &engine::CreateUIObject(root, name).gameObject().AddComponent<engine::Image>();
    };
    auto group = [&](const char* name) {
      return &engine::CreateUIObject(root, name).gameObject().AddComponent<engine::CanvasGroup>();
    };
    config->itemImage = image("Item");
    config->lockImage = image("Lock");
    config->easyVideoPreview = image("EasyPreview");
    config->hardVideoPreview = image("HardPreview");
    config->easyStarsGroup = group("EasyStars");
    config->hardStarsGroup = group("HardStars");
    config->easyPlayButtonGroup = group("EasyPlay");
    config->hardPlayButtonGroup = group("HardPlay");
    config->easyWatchButtonGroup = group("EasyWatch");
    config->hardWatchButtonGroup = group("HardWatch");
    // The filled stars start transparent, as the scene authors them.
    for (int i = 0; i < 3; ++i)
      for (auto* stars : {&config->easyStarsFilledImages, &config->hardStarsFilledImages}) {
        // The inner loop serves both halves, so three passes give each list three stars. Their
        // alpha of 0 makes Filled return 0 until the row raises it.
        auto* star = image("Star");
        star->SetColor(engine::Color(1, 1, 0, 0));
        stars->emplace_back(star);
      }
  }
  // The controller works on scene components through config, so it is released before the base
  // fixture tears down.
  void TearDown() override {
    row.reset();
    EngineFixture::TearDown();
  }
  // Reads the alphas in the order Look declares them: watch, play, stars. Swapping two of them
  // here would make the constants below describe the wrong groups.
  Look Half(bool hard) const {
    auto a = [](const engine::Ref<engine::CanvasGroup>& g) { return g->alpha(); };
    return hard ? Look{a(config->hardWatchButtonGroup), a(config->hardPlayButtonGroup),
                       a(config->hardStarsGroup)}
                : Look{a(config->easyWatchButtonGroup), a(config->easyPlayButtonGroup),
                       a(config->easyStarsGroup)};
  }
  // Counts a star only at an alpha of exactly 1, so a half-faded star counts as empty.
  int Filled(const std::vector<engine::Ref<engine::Image>>& stars) const {
    int n = 0;
    for (auto& s : stars) n += s->color().a == 1.f ? 1 : 0;
    return n;
  }

  ItemVideosPreviewConfig previews;
  ItemVideosContainerConfig* config = nullptr;
  std::unique_ptr<ItemVideosContainerController> row;
};

// The values run watch, play, stars. A half that cannot be played yet shows nothing, a playable
// one without stars shows its play button, and a won one swaps that button for the watch button
// and the stars.
constexpr Look kUnavailable{0, 0, 0};
constexpr Look kPlayOnly{0, 1, 0};
constexpr Look kOpen{1, 0, 1};

TEST_F(ItemVideosContainerTest, TheHalvesFollowTheStarsOfABoughtItem) {
  struct Case {
    int easy, hard;
    Look easyLook, hardLook;
    int easyFilled, hardFilled;
  };
  // The hard half depends on the easy one: at 0/0 it is unavailable, at 2/0 the easy win makes it
  // playable, and at 3/1 its own star opens it. The order of the cases matters, because the last
  // one needs the three filled stars left by the case before it.
  const Case cases[] = {
      {0, 0, kPlayOnly, kUnavailable, 0, 0},
      {2, 0, kOpen, kPlayOnly, 2, 0},
      {3, 1, kOpen, kOpen, 3, 1},
      {1, 0, kOpen, kPlayOnly, 1, 0},  // from three stars to one: stars 3 and 2 cleared
  };
  // One row goes through all the cases without being rebuilt, so a look or star left over from the
  // previous case shows up as a failure.
  for (const Case& c : cases) {
    row->SetEpisodeIndex(1);
    row->UnlockItem();
    row->SetOpenedStars(c.easy, c.hard);
    EXPECT_EQ(Half(false), c.easyLook) << c.easy << "/" << c.hard;
    EXPECT_EQ(Half(true), c.hardLook) << c.easy << "/" << c.hard;
    EXPECT_EQ(Filled(config->easyStarsFilledImages), c.easyFilled) << c.easy << "/" << c.hard;
    EXPECT_EQ(Filled(config->hardStarsFilledImages), c.hardFilled) << c.easy << "/" << c.hard;
  }
  // An open half shows the selected episode's preview, a closed one the lock preview.
  row->SetOpenedStars(2, 0);
  // Episode index 1 selects the green entry, whose green channel is 1, where the lock has 0.5 and
  // the red entry 0. In the next check a red channel of 0.5 can only be the lock, since the two
  // entries have 1 and 0 there.
  EXPECT_EQ(config->easyVideoPreview->color().g, 1.f);
  EXPECT_EQ(config->hardVideoPreview->color().r, 0.5f);
  // An unavailable half takes no touches.
  row->SetOpenedStars(0, 0);
  // Alpha and raycast blocking are separate properties of a group, so a play button at alpha 0
  // could still catch presses if only its look were changed.
  EXPECT_FALSE(config->hardPlayButtonGroup->blocksRaycasts());
}

TEST_F(ItemVideosContainerTest, LockedAndNextToBuyRowsShowTheLockOrTheItemAtHalfOpacity) {
  // The flag chooses between two locked states: false shows the lock image instead of the item,
  // true shows the item at half opacity because it is the next one to buy.
  row->LockItem(false);
  EXPECT_FALSE(config->itemImage->enabled());
  EXPECT_TRUE(config->lockImage->enabled());
  EXPECT_EQ(Half(false), kUnavailable);
  EXPECT_EQ(Half(true), kUnavailable);
  row->LockItem(true);
  EXPECT_TRUE(config->itemImage->enabled());
  EXPECT_FALSE(config->lockImage->enabled());
  EXPECT_EQ(config->itemImage->color().a, 0.5f);
  // Starts from the half-opacity state on purpose: unlocking has to put the alpha back to 1, not
  // just enable the image.
  row->UnlockItem();
  EXPECT_EQ(config->itemImage->color().a, 1.f);
}

TEST_F(ItemVideosContainerTest, ClosedVideosAnswerAndOpenOnesKeepTheCallersHandler) {
  int easyWatched = 0, hardWatched = 0, played = 0;
  row->SetEasyWatchButtonHandler([&] { ++easyWatched; });
  row->SetHardWatchButtonHandler([&] { ++hardWatched; });
  row->SetHardPlayButtonHandler([&] { ++played; });
  // The stars are set after the handlers, so this call must leave the easy watch handler in place
  // while keeping the hard one from running. With 2/0 the easy half is open and the hard half can
  // be played but not watched.
  row->SetOpenedStars(2, 0);
  row->View().ClickOnEasyVideoButton();
  row->View().ClickOnHardVideoButton();  // closed: the notice instead (no popups here: nothing)
  row->View().ClickOnHardPlayButton();
  row->View().ClickOnEasyPlayButton();  // no handler: nothing
  EXPECT_EQ(easyWatched, 1);
  EXPECT_EQ(hardWatched, 0);
  EXPECT_EQ(played, 1);
  row->LockItem(false);
  // The handler given earlier is still the caller's, yet a locked row must not reach it, so the
  // count stays at 1.
  row->View().ClickOnHardPlayButton();
  EXPECT_EQ(played, 1);
}

TEST_F(ItemVideosContainerTest, DisablingARowHidesItAndItsSeparator) {
  row->DisableContainer();
  // activeSelf reads the object's own flag, so both objects must have been switched off directly.
  EXPECT_FALSE(config->containerGameObject->activeSelf());
  EXPECT_FALSE(config->separatorGameObject->activeSelf());
  row->EnableContainer();
  EXPECT_TRUE(config->containerGameObject->activeSelf());
}

// Names from the backend's records reach a package name only when they are plain.
TEST(PackageNamePartTest, OnlyLettersDigitsAndUnderscoresPass) {
  for (const char* good : {"superitem1", "E1M2", "a_b_9"}) EXPECT_TRUE(IsSafePackageNamePart(good)) << good;
  // Slashes, backslashes and dots could turn a name into a path. The last entry shows that a
  // letter outside ASCII is refused too.
  for (const char* bad : {"", "../e1", "e1/x", "a.b", "a b", "a\\b", "ü"})
    EXPECT_FALSE(IsSafePackageNamePart(bad)) << bad;
  // The length limit is 64 inclusive. Both names consist of the same allowed letter, so length
  // alone decides between them.
  EXPECT_FALSE(IsSafePackageNamePart(std::string(65, 'a')));
  EXPECT_TRUE(IsSafePackageNamePart(std::string(64, 'a')));
}

}  // namespace
}  // namespace tickle

namespace tickle {
namespace {

// What a failed collection or gallery purchase tells the player, by the backend's code.
TEST(CollectionPurchaseErrorKeyTest, TheBackendsOwnKeyOnlyForItsRefusals) {
  using Code = PlayfabCommunicationErrorCode;
  constexpr Log log{"Test"};
  struct Case {
    Code code;
    const char* expected;
  };
  // Two codes let the error's own key through, PlayfabError gives the key passed by the caller,
  // and the remaining two fall back to UnknownError although the error carries a key of its own.
  const Case cases[] = {{Code::ItemNotFound, "OwnKey"},
                        {Code::PropertyNotFound, "OwnKey"},
                        {Code::PlayfabError, "ServerKey"},
                        {Code::ArgsOutOfRange, "UnknownError"},
                        {Code::Unknown, "UnknownError"}};
  // The own key and the server key differ in every call, so the returned text shows which source
  // was chosen.
  for (const Case& c : cases)
    EXPECT_EQ(CollectionPurchaseErrorKey(log, PlayfabCommunicationError(c.code, "OwnKey", "detail"), "Buy",
                                         "ServerKey"),
              c.expected)
        << static_cast<int>(c.code);
}

}  // namespace
}  // namespace tickle
