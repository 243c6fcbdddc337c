// The collection window in the menu scene as the game builds it, against the backend stand-in
// and the content server: bought once with crystals, the rows of an area in buying order, buying
// the next item, a won level's video played in the full-screen viewer from its downloaded
// package, the recovery after a game started from the window, and the closed episode's notice.

#include <gtest/gtest.h>

#include "app/autoplay/ScenePlayer.h"
#include "engine/storage/PlayerPrefs.h"
#include "ui/scene/UiArt.h"
#include "tests/menu_scene/collection/MenuCollectionFixture.h"

namespace tickle::testing {
namespace {

class CollectionWindowTest : public MenuCollectionFixture {
 protected:
  // The collection bought and opened on the armpits, whose first item has the stars `stars`
  // ("easy|hard").
  bool OpenWithFirstItemStars(const std::string& stars) {
    Start();
    OpenGirlScreen();
    BuyCollection();
    Scene()
        .TryResolve<CustomSignal>("LevelsStarsInfoReceived")
        ->Invoke(SignalArgs{LevelsStarsInfo{{GirlAreaName::ArmpitsArea, {{0, stars}}}}, 72});
    Press("CollectionButton");
    return Run([&] { return WindowOpen() && Model()->IsInteractable(); }, 10);
  }
};

TEST_F(CollectionWindowTest, TheCollectionIsBoughtOnceAndOpensOnTheArmpitsRowsInBuyingOrder) {
  Start();
  OpenGirlScreen();
  BuyCollection();
  Run([] { return false; }, 1);
  EXPECT_FALSE(Model()->IsCollectionVisible()) << "the window opens only at the next press";
  EXPECT_EQ(transport->Functions("purchaseItem").size(), 1u);
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 10)) << State();
  EXPECT_EQ(Model()->SelectedGirlArea(), GirlAreaName::ArmpitsArea);
  EXPECT_EQ(Named<engine::RectTransform>("CollectionWindow")
                ->gameObject()
                .GetComponent<engine::CanvasGroup>()
                ->alpha(),
            1.f);
  // Armpits: four items, the first owned from the start.
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Row(n)->activeSelf()) << n;
  for (int n = 5; n <= 7; ++n) EXPECT_FALSE(Row(n)->activeSelf()) << n;
  EXPECT_TRUE(RowImage(1, "ItemImage")->enabled());
  EXPECT_EQ(RowImage(1, "ItemImage")->color().a, 1.f);
  EXPECT_EQ(RowImage(2, "ItemImage")->color().a, 0.5f);
  EXPECT_TRUE(RowImage(3, "LockImage")->enabled());
  EXPECT_FALSE(RowImage(3, "ItemImage")->enabled());
  Screenshot("collection");

  // A later row names the first item not bought; the next one is bought with coins.
  PressIn(Row(3), "ItemButton");
  ASSERT_EQ(Popups()->ShownKind(), kInfo);
  Popups()->PopupInfoOkButtonHandler();
  PressIn(Row(2), "ItemButton");
  ASSERT_TRUE(Run([&] { return Popups()->ShownKind() == kBuy; }, 2));
  Popups()->PopupFastBuyOkButtonHandler();
  ASSERT_TRUE(Run([&] { return RowImage(2, "ItemImage")->color().a == 1.f; }, 10));
  EXPECT_EQ(RowImage(3, "ItemImage")->color().a, 0.5f);
  EXPECT_TRUE(RowImage(3, "ItemImage")->enabled());
  EXPECT_TRUE(RowImage(4, "LockImage")->enabled());
  EXPECT_EQ(Scene().TryResolve<CircleWaitController>()->GlobalLock(), 0);
  // The bought rows and the next to buy name their items; a locked row keeps its item unnamed.
  auto name = [&](int n) {
    for (auto* text : Row(n)->GetComponentsInChildren<LocalizedText>(false))
      if (text->gameObject().name() == "ItemName") return text->text();
    return std::string();
  };
  EXPECT_EQ(name(1), "Hand");
  EXPECT_EQ(name(2), "Finger");
  EXPECT_EQ(name(3), "Feather");
  EXPECT_EQ(name(4), "");

  // As the player sees it; the close button pressed where it is drawn closes the window.
  engine::testing::ScreenCheck screen;
  screen.Render();
  EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  screen.ExpectTexts(
      {"Collection", "Armpits", "Belly", "Hips", "Feet", "Easy", "Hard", "Play", "Close", "Hand", "Feather"});
  ASSERT_TRUE(screen.Press("CollectionCloseButton", [&] { Tick(0.1); }));
  ASSERT_TRUE(Run([&] { return !Model()->IsCollectionVisible() && Model()->IsInteractable(); }, 10));
}

// In Russian, as a player reads it: every row's name whole and clear of the easy half, every watch
// and play button's caption whole; an item that cannot be bought yet shows a padlock, not a bare
// circle.
TEST_F(CollectionWindowTest, EveryRowReadsWholeInRussianAndALockedItemShowsItsPadlock) {
  engine::PlayerPrefs::SetInt("Language", 1);
  Start();
  OpenGirlScreen();
  BuyCollection();
  // Episode 1: the hips' four items owned and won (their names are the longest), the armpits'
  // first item only.
  Scene()
      .TryResolve<CustomSignal>("ItemsLockInfoReceived")
      ->Invoke(SignalArgs{GirlCollectionModel::LockInfo{{GirlAreaName::ArmpitsArea, {true, false, false, false}},
                                   {GirlAreaName::BellyArea, {true, false, false, false}},
                                   {GirlAreaName::HipsArea, {true, true, true, true}},
                                   {GirlAreaName::FootsArea, {true, false, false, false}}}});
  Scene()
      .TryResolve<CustomSignal>("LevelsStarsInfoReceived")
      ->Invoke(SignalArgs{LevelsStarsInfo{{GirlAreaName::ArmpitsArea, {{0, "1|0"}}},
                                          {GirlAreaName::HipsArea, {{1, "1|1"}, {2, "2|1"}, {5, "3|1"}, {6, "1|2"}}}},
                          72});
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 10)) << State();

  // The armpits: row 2 is the next to buy, rows 3 and 4 wait behind it.
  for (int n : {3, 4}) {
    SCOPED_TRACE(n);
    engine::Image* lock = RowImage(n, "LockImage");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->sprite(), GetUiArt().padlock) << "a locked row shows the padlock";
  }
  {
    engine::testing::ScreenCheck screen;
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    const auto drawn = [&](int n, const char* name) {
      for (const auto& g : screen.record().graphics)
        if (g.drawn && g.path.ends_with("ItemVideosContainer" + std::to_string(n) + "/ItemButton/" + name))
          return true;
      return false;
    };
    EXPECT_TRUE(drawn(3, "LockImage"));
    EXPECT_TRUE(drawn(4, "LockImage"));
    screen.ExpectTexts({"Рука", "Смотреть", "Играть", "Лёгкий", "Сложный", "Ступни"});
  }
  Screenshot("collection_ru_armpits");

  // The hips: four rows of long names, each with both videos open.
  Press("CollectionHipsAreaButton");
  ASSERT_TRUE(Run([&] { return Model()->SelectedGirlArea() == GirlAreaName::HipsArea && WindowOpen(); }, 10));
  Run([] { return false; }, 1);
  engine::testing::ScreenCheck screen;
  screen.Render();
  EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  screen.ExpectTexts({"Палец", "Перо", "Электрическая", "щётка", "Китайская", "кисть", "Смотреть"});
  // The names keep clear of the easy half's pill.
  for (int n = 1; n <= 4; ++n) {
    const engine::DrawnGraphic *name = nullptr, *pill = nullptr;
    for (const auto& g : screen.record().graphics) {
      if (!g.drawn) continue;
      const std::string row = "ItemVideosContainer" + std::to_string(n) + "/";
      if (g.path.ends_with(row + "ItemName")) name = &g;
      if (g.path.ends_with(row + "EasyVideoPreview")) pill = &g;
    }
    ASSERT_TRUE(name && pill) << n;
    EXPECT_LT(name->ink.xMax(), pill->visible.xMin() - 8) << "row " << n << " shows '" << name->shown << "'";
  }
  Screenshot("collection_ru_hips");
}

// A later episode bought on the girl screen, its rows on the backend's own records: each row shows
// its item's picture and name, or the padlock of an item not to be bought yet, none a bare circle;
// the first item of every area is owned from the purchase on, the second is the one to buy.
TEST_F(CollectionWindowTest, ALaterEpisodesRowsShowTheirItemsOrTheirPadlocks) {
  Start();
  OpenGirlScreen(1);
  Press("BuyEpisodeButton");
  ASSERT_EQ(Popups()->ShownKind(), kBuy);
  Popups()->PopupFastBuyOkButtonHandler();
  ASSERT_TRUE(Run([&] {
    auto* play = Named<engine::RectTransform>("PlayEpisodeButton");
    auto* group = play ? play->gameObject().GetComponent<engine::CanvasGroup>() : nullptr;
    return group && group->alpha() == 1.f && !Root()->IsBusy();
  }, 10)) << "episode 2 was not bought";
  BuyCollection();
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 10)) << State();
  for (const auto area : {"CollectionArmpitsAreaButton", "CollectionFootsAreaButton"}) {
    SCOPED_TRACE(area);
    if (std::string(area) != "CollectionArmpitsAreaButton") {
      Press(area);
      ASSERT_TRUE(Run([&] { return Model()->SelectedGirlArea() == GirlAreaName::FootsArea && WindowOpen(); }, 10));
    }
    Run([] { return false; }, 1);
    engine::testing::ScreenCheck screen;
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    const auto drawn = [&](int n, const std::string& name) -> const engine::DrawnGraphic* {
      for (const auto& g : screen.record().graphics)
        if (g.drawn && g.path.ends_with("ItemVideosContainer" + std::to_string(n) + "/" + name)) return &g;
      return nullptr;
    };
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(Row(n)->activeSelf());
      const auto* picture = drawn(n, "ItemButton/ItemImage");
      const auto* padlock = drawn(n, "ItemButton/LockImage");
      EXPECT_TRUE(picture || padlock) << "a bare circle";
      if (picture) {
        EXPECT_TRUE(RowImage(n, "ItemImage")->sprite()) << "no picture of the item";
        EXPECT_NE(RowImage(n, "ItemImage")->sprite(), GetUiArt().circle) << "no picture of the item";
        const auto* name = drawn(n, "ItemName");
        ASSERT_TRUE(name) << "a row with its item has its name";
        EXPECT_FALSE(name->shown.empty());
      }
      if (padlock) EXPECT_EQ(RowImage(n, "LockImage")->sprite(), GetUiArt().padlock);
    }
    ASSERT_TRUE(drawn(1, "ItemButton/ItemImage"));
    EXPECT_EQ(drawn(1, "ItemButton/ItemImage")->alpha, 1.f) << "the starter item is owned";
    ASSERT_TRUE(drawn(2, "ItemButton/ItemImage"));
    EXPECT_EQ(drawn(2, "ItemButton/ItemImage")->alpha, 0.5f) << "the next item is to buy";
  }
  Screenshot("collection_episode2_feet");
}

TEST_F(CollectionWindowTest, AWonLevelsVideoPlaysFromItsDownloadedPackageInTheViewer) {
  // The first item's easy level won with two stars.
  ASSERT_TRUE(OpenWithFirstItemStars("2|0"));
  PressIn(Row(1), "HardWatchButton");  // closed: the notice
  ASSERT_EQ(Popups()->ShownKind(), kInfo);
  EXPECT_TRUE(PopupSays("videoIsClosed"));
  Popups()->PopupInfoOkButtonHandler();
  PressIn(Row(1), "EasyWatchButton");
  EXPECT_FALSE(Model()->IsInteractable());
  auto* viewer = Scene().TryResolve<VideoShowService>();
  ASSERT_TRUE(Run([&] { return viewer->video()->videoPlayer()->isPlaying(); }, 30))
      << "the level video never played";
  EXPECT_TRUE(Named<engine::RectTransform>("VideoShowContainer")->gameObject().activeSelf());
  Run([] { return false; }, 0.6);  // past the layer's fade-in
  EXPECT_TRUE(viewer->video()->videoPlayer()->isPlaying());
  Screenshot("collection_video");
  // The viewer hides by itself at the end of the clip; the window is usable again.
  ASSERT_TRUE(Run(
      [&] { return !Named<engine::RectTransform>("VideoShowContainer")->gameObject().activeSelf(); }, 10));
  EXPECT_TRUE(Model()->IsInteractable());
  EXPECT_FALSE(
      Named<engine::RectTransform>("LoadingBar") &&
      Named<engine::RectTransform>("LoadingBar")->gameObject().activeInHierarchy() &&
      Named<engine::RectTransform>("LoadingBar")->gameObject().GetComponent<engine::CanvasGroup>()->alpha() >
          0);
}

TEST_F(CollectionWindowTest, AfterAGameFromTheCollectionTheMenuReopensItOnThatArea) {
  SignInRich();
  // The collection of episode 1 is owned already.
  {
    bool bought = false;
    LoadMenu();
    ASSERT_TRUE(Run(
        [&] { return Root() && Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }));
    OpenGirlScreen();
    BuyCollection();
    bought = true;
    ASSERT_TRUE(bought);
  }
  SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
      {MenuSceneControllerType::GirlScreen, GirlAreaName::FootsArea, 1});
  LoadMenu();
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 30)) << "the collection was not restored";
  EXPECT_EQ(Model()->SelectedGirlArea(), GirlAreaName::FootsArea);
  EXPECT_EQ(Root()->CurrentControllerType(), Type::GirlScreen);
  Press("CollectionCloseButton");
  ASSERT_TRUE(Run([&] { return !Model()->IsCollectionVisible() && Model()->IsInteractable(); }, 10));
  // Closed, the girl screen takes touches again: its back button and its gallery.
  EXPECT_TRUE(Run(
      [] { return autoplay::View::Showing("BackButton") && autoplay::View::Showing("MediaElement1"); }, 5))
      << "back " << autoplay::View::Showing("BackButton") << ", gallery "
      << autoplay::View::Showing("MediaElement1");
  // Later openings in this scene start on the same area.
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 10));
  EXPECT_EQ(Model()->SelectedGirlArea(), GirlAreaName::FootsArea);
}

TEST_F(CollectionWindowTest, ARowsPlayStartsItsTickleGameCalledFromTheCollection) {
  int tickleScenes = 0;
  engine::Scenes().RegisterScene("TickleGameScene", [&](engine::Scene&) { ++tickleScenes; });
  Start();
  OpenGirlScreen();
  BuyCollection();
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 10));
  PressIn(Row(1), "EasyPlayButton");
  EXPECT_FALSE(Model()->IsInteractable());
  const bool loaded = Run([&] { return tickleScenes == 1; }, 60);
  if (!loaded)
    for (auto& l : CachedLines())
      if (l.find("Err|") != std::string::npos || l.find("Tickle") != std::string::npos ||
          l.find("Warn|") != std::string::npos)
        std::cerr << l.substr(0, 300) << "\n";
  ASSERT_TRUE(loaded) << "the tickle game never loaded; startLevel "
                      << transport->Functions("startLevel").size() << ", scene "
                      << engine::Scenes().GetActiveScene().name() << ", popup " << Popups()->ShownKind()
                      << (Popups()->popupInfoMessageText ? " " + Popups()->popupInfoMessageText->text() : "");
  ASSERT_EQ(transport->Functions("startLevel").size(), 1u);
  auto transfers = engine::FindObjectsOfType<TickleGameModelTransfer>(true);
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_TRUE(transfers[0]->TickleGameConfig.CalledFromCollection);
}

// A won easy level opens its row's hard half: its play button, touched where it is drawn, starts
// the hard game (the hidden watch button over it lets the touch through).
TEST_F(CollectionWindowTest, AHardPlayTouchedWhereItIsDrawnStartsTheHardGame) {
  engine::Scenes().RegisterScene("TickleGameScene", [](engine::Scene&) {});
  ASSERT_TRUE(OpenWithFirstItemStars("3|0"));
  autoplay::View view;
  std::optional<engine::Vector2> at;
  for (const auto& b : view.Seen().buttons)
    if (b.pressable && b.path.ends_with("ItemVideosContainer1/HardPlayButton")) at = b.visible.center();
  ASSERT_TRUE(at) << "the hard play button is not drawn";
  engine::testing::ScreenCheck::PressAt(*at, [&] { Tick(0.1); });
  ASSERT_TRUE(Run([&] { return !transport->Functions("startLevel").empty(); }, 5))
      << "the touch was swallowed";
  const auto start = transport->Functions("startLevel").front();
  EXPECT_NE(start.body.dump().find("\"gameLetter\":\"H\""), std::string::npos) << start.body.dump();
}

// A bought item without a star entry: its rows cannot be built, and the window is usable all the same.
TEST_F(CollectionWindowTest, RowsThatCannotBeBuiltLeaveTheWindowUsable) {
  Start();
  OpenGirlScreen();
  BuyCollection();
  Scene().TryResolve<CustomSignal>("LevelsStarsInfoReceived")->Invoke(SignalArgs{LevelsStarsInfo{}, 72});
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 10)) << State();
  EXPECT_EQ(Model()->GetLoadProgress(), 1.f);
  Press("CollectionBellyAreaButton");
  ASSERT_TRUE(
      Run([&] { return Model()->SelectedGirlArea() == GirlAreaName::BellyArea && Model()->IsInteractable(); },
          10));
  Press("CollectionCloseButton");
  ASSERT_TRUE(Run([&] { return !Model()->IsCollectionVisible() && Model()->IsInteractable(); }, 10));
}

// A recovery into a closed episode's collection ends the loading with the notice, not a wait.
TEST_F(CollectionWindowTest, ARecoveryIntoAClosedEpisodesCollectionEndsTheLoading) {
  SignInRich();
  SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
      {MenuSceneControllerType::GirlScreen, GirlAreaName::HipsArea, 2});
  LoadMenu();
  auto recovered = [&] {
    auto* recovery = Root() ? Scene().TryResolve<MenuSceneRootController::MenuSceneRootRecovery>() : nullptr;
    return recovery && recovery->GetLoadProgress() >= 1.f &&
           Model()->RecoveryAreaName() == GirlAreaName::HipsArea;
  };
  ASSERT_TRUE(Run(recovered, 30)) << "the recovery never ended";
  Run([] { return false; }, 1);
  EXPECT_FALSE(Model()->IsCollectionVisible());
  EXPECT_TRUE(Model()->IsInteractable());
  EXPECT_EQ(Popups()->ShownKind(), kInfo);
  EXPECT_TRUE(PopupSays("collectionLockedByEpisode"));
}

TEST_F(CollectionWindowTest, AClosedEpisodesCollectionAnswersWithItsNotice) {
  Start();
  OpenGirlScreen(1);
  Press("CollectionButton");
  ASSERT_EQ(Popups()->ShownKind(), kInfo);
  EXPECT_TRUE(PopupSays("collectionLockedByEpisode"));
  EXPECT_FALSE(Model()->IsCollectionVisible());
  EXPECT_TRUE(Model()->IsInteractable());
}

}  // namespace
}  // namespace tickle::testing
