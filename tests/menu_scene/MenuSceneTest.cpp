// The menu scene as the game builds it, against the backend stand-in: the home screen's tiles,
// the girl screen of an open and of a closed episode, Play into the girl scene, the first-play
// download offer, buying an episode with enough and with too few crystals. Screenshots of the
// two screens go to the test output folder for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/ContentServices.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"

#include "delivery/transfers/Transfers.h"
#include "engine/media/Audio.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "girl_scene/scene/GirlScene.h"
#include "hub/config/ItemsConfig.h"
#include "hub/dailyreward/DailyReward.h"
#include "login_scene/LoginScene.h"
#include "media/clips/VideoClipNames.h"
#include "menu_scene/MenuScene.h"
#include "menu_scene/girl/GirlScreen.h"
#include "menu_scene/home/HomeScreen.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "online/backend/PlayfabManager.h"
#include "shop/window/ShopRoot.h"
#include "tests/menu_scene/DailyRewardClaim.h"
#include "tests/menu_scene/support/MenuHubFixture.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/input/BackKeyPresser.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;
using Type = MenuSceneRootController::ControllerType;

class MenuSceneTest : public MenuHubFixture {
 protected:
  void Start(int crystals = 60) {
    // A backend whose new players start rich in crystals.
    if (crystals != 60) NewPlayersGet(crystals);
    SignIn();
    engine::Scenes().RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
    engine::Scenes().RegisterScene(kGirlSceneName, [this](engine::Scene&) { ++girlScenes; });
    engine::Scenes().RegisterScene("LoginScene", [this](engine::Scene&) { ++loginScenes; });
    engine::Scenes().LoadScene(kMenuSceneName);
    ASSERT_TRUE(Run(
        [&] { return Root() && Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); },
        30))
        << "the home screen never opened";
  }
  float Alpha(const std::string& name) {
    auto* object = Named<engine::RectTransform>(name);
    return object ? engine::CanvasGroup::EffectiveAlpha(object->gameObject()) : -1.f;
  }
  std::string Text(const std::string& name) {
    auto* t = Named<engine::Text>(name);
    return t ? t->text() : "<none>";
  }
  void Press(const std::string& name) {
    auto* button = Named<engine::Button>(name);
    ASSERT_NE(button, nullptr) << name;
    button->onClick.Invoke();
  }
  void ClaimDailyReward() {
    ClaimTheDaysReward(Scene(), [&](const std::function<bool()>& done, double s) { return Run(done, s); });
  }
  // Home's Play on the centred episode (the first), or a tile; then waits for the girl screen.
  void OpenGirlScreen(int tileIndex = 0) {
    if (tileIndex > 0) {
      auto* home = Named<HomeScreenView>("HomeScreen");
      home->OnClickLayoutElement(tileIndex);
      Run([] { return false; }, 2);
    }
    Press("HomePlayButton");
    ASSERT_TRUE(
        Run([&] { return Root()->CurrentControllerType() == Type::GirlScreen && !Root()->IsBusy(); }, 30))
        << "the girl screen never opened";
    // The screen reports itself shown half a second before its last fades end.
    Run([] { return false; }, 1);
  }
  PopupKind Popup() { return Scene().TryResolve<PopupManager>()->ShownKind(); }
  // The text the shown info or dialog popup carries, as the localised text of `key` reads.
  bool PopupSays(const std::string& key) {
    auto* popups = Scene().TryResolve<PopupManager>();
    const std::string expected = Scene().TryResolve<LocalizationService>()->GetLocalizedText(key);
    engine::Text* text = Popup() == PopupKind::Info
                             ? static_cast<engine::Text*>(popups->popupInfoMessageText.Get())
                             : static_cast<engine::Text*>(popups->popupDialogMessageText.Get());
    return text && text->text() == expected;
  }
};

TEST_F(MenuSceneTest, TheHomeScreenShowsTheFirstEpisodeOpenAndTheOthersLocked) {
  Start();
  EXPECT_EQ(Alpha("HomeScreen"), 1.f);
  EXPECT_EQ(Alpha("GirlScreen"), 0.f);
  auto* tiles = Named<engine::RectTransform>("EpisodesLayoutElementsContent");
  ASSERT_NE(tiles, nullptr);
  ASSERT_EQ(tiles->gameObject().childCount(), 4u);
  auto* first = tiles->gameObject().GetChild(0);
  EXPECT_EQ(first->GetComponent<EpisodeTileView>()->progressGroup->alpha(), 1.f);
  EXPECT_EQ(first->GetComponent<EpisodeTileView>()->tileEpisodeProgressText->text().substr(0, 2), "0/");
  for (std::size_t i = 1; i < 4; ++i) {
    auto* tile = tiles->gameObject().GetChild(i)->GetComponent<EpisodeTileView>();
    EXPECT_EQ(tile->lockGroup->alpha(), 1.f) << i;
    EXPECT_EQ(tile->progressGroup->alpha(), 0.f) << i;
  }
  EXPECT_EQ(Text("StarsCountText"), "0");
  Screenshot("home");
}

TEST_F(MenuSceneTest, TheFeatherCrossesItsPathAsTheCarouselScrolls) {
  Start();
  auto* feather = Named<engine::RectTransform>("ScrollingFeather");
  ASSERT_NE(feather, nullptr);
  // A quarter of the 1920-unit canvas, centred: from -240 at the first tile to 240 at the last.
  EXPECT_NEAR(feather->anchoredPosition().x, -240.f, 1.f);
  auto* home = Named<HomeScreenView>("HomeScreen");
  home->OnClickLayoutElement(3);
  Run([] { return false; }, 3);
  EXPECT_EQ(home->GetClosestLayoutElementIndex(), 3);
  EXPECT_NEAR(feather->anchoredPosition().x, 240.f, 1.f);
  home->OnClickLayoutElement(1);
  Run([] { return false; }, 3);
  EXPECT_NEAR(feather->anchoredPosition().x, -80.f, 3.f);
}

TEST_F(MenuSceneTest, AnOpenEpisodesGirlScreenPlaysIntoTheGirlScene) {
  Start();
  OpenGirlScreen();
  EXPECT_EQ(Alpha("GirlScreen"), 1.f);
  EXPECT_EQ(Alpha("HomeScreen"), 0.f);
  EXPECT_EQ(Alpha("PlayEpisodeButton"), 1.f);
  EXPECT_EQ(Alpha("BuyEpisodeButton"), 0.f);
  EXPECT_EQ(Alpha("StarsToOpen"), 0.f);
  // Before the tickle tutorial neither file button shows.
  EXPECT_EQ(Alpha("DownloadAllFilesButton"), 0.f);
  EXPECT_EQ(Alpha("DeleteAllFilesButton"), 0.f);
  EXPECT_EQ(Text("InfoEpisodeProgressText").substr(0, 2), "0/");
  EXPECT_EQ(Scene().TryResolve<CircleWaitController>()->GlobalLock(), 0);
  Screenshot("girl_open");
  Press("PlayEpisodeButton");
  ASSERT_TRUE(Run([&] { return girlScenes == 1; }, 30));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Episode_1_FirstOpen"));
}

// The menu's screens sound as the player presses them: leaving a screen closes the settings
// panel with its click even when it is closed, the collection button clicks, and Play stops the
// menu's music once the girl scene's loading screen is up.
TEST_F(MenuSceneTest, ItsButtonsSoundAndPlayStopsItsMusicUnderTheGirlScenesLoadingScreen) {
  engine::RecordingAudioOutput& rec = engine::Audio().Record();
  Start();
  std::vector<std::string> sounds;
  auto heard =
      Scene().TryResolve<CustomSignal>("PlaySound")->Subscribe(CustomDelegate([&](const SignalArgs& a) {
        if (const auto* key = a.Get<std::string>(0)) sounds.push_back(*key);
        if (const auto* key = a.Get<const char*>(0)) sounds.push_back(*key);
      }));
  engine::Ref<engine::AudioSource> music(Named<engine::AudioSource>("MusicAudioSource"));
  ASSERT_TRUE(music && music->isPlaying()) << "the menu's music plays from its start";
  auto pressDrawn = [&](const char* name) {
    engine::Canvas::ForceUpdateCanvases();
    engine::testing::ScreenCheck screen;
    screen.Render();
    return screen.Press(name, [&] { Tick(0.05); });
  };
  auto count = [&](const char* key) { return std::count(sounds.begin(), sounds.end(), key); };
  // The day's reward opens over a fresh player's menu: claimed first.
  ASSERT_TRUE(pressDrawn("RewardDayActionButton_Button"));
  ASSERT_TRUE(Run([&] { return !Scene().TryResolve<DailyRewardController>()->IsPanelShown(); }, 10));
  sounds.clear();

  OpenGirlScreen();
  EXPECT_EQ(count("Custom1ClickSound"), 1) << "the home screen closed the closed settings panel";
  sounds.clear();
  ASSERT_TRUE(pressDrawn("CollectionButton"));
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), "DefaultClickSound") << "the click before the window's answer";
  Run([] { return false; }, 0.5);
  ASSERT_EQ(Popup(), PopupKind::Dialog) << "the collection's price";
  Scene().TryResolve<PopupManager>()->PopupDialogCancelButtonHandler();
  Run([] { return false; }, 0.5);

  sounds.clear();
  const std::size_t clicksHeard = rec.PlayedBy("InterfaceAudioSource").size();
  ASSERT_TRUE(pressDrawn("PlayEpisodeButton"));
  EXPECT_GT(rec.PlayedBy("InterfaceAudioSource").size(), clicksHeard) << "the click is heard";
  // Under the loading screen the music stops (once the switch's checks have passed, before the
  // episode's packages come) and stays stopped until the menu is gone.
  bool stopped = false, resumed = false, playingAtTheEnd = true;
  ASSERT_TRUE(Run(
      [&] {
        if (music) {
          for (auto* group : engine::FindObjectsOfType<engine::CanvasGroup>(true))
            if (group->gameObject().name() == "LoadingScreenCanvas" && group->alpha() == 1.f &&
                !music->isPlaying())
              stopped = true;
          if (stopped && music->isPlaying()) resumed = true;
          playingAtTheEnd = music->isPlaying();
        }
        return girlScenes == 1;
      },
      30));
  EXPECT_TRUE(stopped) << "the music played on under the loading screen";
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(playingAtTheEnd);
  EXPECT_EQ(count("DefaultClickSound"), 1);
  EXPECT_EQ(count("Custom1ClickSound"), 1) << "the girl screen closed the settings panel too";
}

TEST_F(MenuSceneTest, ASelectionLoadsTheEpisodesConfigurationsThenItsRecordAndItsClipNames) {
  Start();
  auto* clipNames = Scene().TryResolve<VideoClipNames>();
  ASSERT_NE(clipNames, nullptr);
  EXPECT_FALSE(clipNames->GetVideoClipName("StoryVideo"));
  // What was loaded when the record's stars arrived: the areas, then the items, before it.
  std::vector<std::string> order;
  auto* areas = Scene().TryResolve<GirlAreasConfig>();
  auto* items = Scene().TryResolve<ItemsConfig>();
  ASSERT_TRUE(areas && items);
  auto areasLoaded =
      Scene()
          .TryResolve<CustomSignal>("GirlAreasConfigLoaded")
          ->Subscribe(CustomDelegate([&](const SignalArgs&) { order.push_back("areas " + areas->name()); }));
  auto starsReceived = Scene()
                           .TryResolve<CustomSignal>("LevelsStarsInfoReceived")
                           ->Subscribe(CustomDelegate([&](const SignalArgs&) {
                             order.push_back("stars, items " + items->name() + " at " +
                                             std::to_string(items->GetLoadProgress()));
                           }));
  OpenGirlScreen();
  EXPECT_EQ(order,
            (std::vector<std::string>{"areas Episode1GirlAreas", "stars, items Episode1Items at 1.000000"}));
  EXPECT_FALSE(areas->GetTickleItemsByGirlArea(GirlAreaName::ArmpitsArea).empty());
  EXPECT_FALSE(items->itemSprites.empty());
  EXPECT_EQ(clipNames->GetVideoClipName("StoryVideo").value_or(""), "E1_StoryVideo");
  EXPECT_EQ(transport->Functions("getGirlSceneEpisodeInfo").size(), 1u);
  EXPECT_EQ(Scene().TryResolve<CircleWaitController>()->GlobalLock(), 0);
  // Another episode replaces all three.
  Press("BackButton");
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10));
  order.clear();
  OpenGirlScreen(1);
  EXPECT_EQ(order,
            (std::vector<std::string>{"areas Episode2GirlAreas", "stars, items Episode2Items at 1.000000"}));
  EXPECT_EQ(clipNames->GetVideoClipName("StoryVideo").value_or(""), "E2_StoryVideo");
}

TEST_F(MenuSceneTest, BackReturnsHomeAndAClosedEpisodeShowsItsPriceAndStars) {
  Start();
  OpenGirlScreen();
  Press("BackButton");
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10));
  OpenGirlScreen(1);
  EXPECT_EQ(Scene().TryResolve<GirlScreenModel>()->GetSelectedEpisodeNumber(), 2);
  EXPECT_EQ(Alpha("PlayEpisodeButton"), 0.f);
  EXPECT_EQ(Alpha("BuyEpisodeButton"), 1.f);
  EXPECT_EQ(Text("EpisodePrice"), "550");
  EXPECT_EQ(Alpha("StarsToOpen"), 1.f);
  EXPECT_EQ(Text("StarsPriceText").substr(0, 2), "0/");
  EXPECT_TRUE(Named<engine::Text>("OrText")->enabled());
  Screenshot("girl_closed");
}

TEST_F(MenuSceneTest, BuyingWithTooFewCrystalsLeavesTheEpisodeClosed) {
  Start();
  OpenGirlScreen(1);
  Press("BuyEpisodeButton");
  ASSERT_EQ(Popup(), PopupKind::Buy);
  Scene().TryResolve<PopupManager>()->PopupFastBuyOkButtonHandler();
  ASSERT_TRUE(
      Run([&] { return transport->Functions("purchaseItem").size() == 1 && Popup() == PopupKind::Buy; }, 10));
  Run([] { return false; }, 1);
  EXPECT_EQ(Alpha("BuyEpisodeButton"), 1.f);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Episode_2_Purchased"));
  EXPECT_EQ(Scene().TryResolve<CircleWaitController>()->GlobalLock(), 0);
  // The shortage popup's confirmation opens the shop on its crystals tab.
  Scene().TryResolve<PopupManager>()->PopupFastBuyOkButtonHandler();
  auto* shop = Scene().TryResolve<ShopRootModel>();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(Run([&] { return shop->IsWindowOpened() && !shop->IsBusy(); }, 10));
  EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
  Screenshot("shortage_shop");
}

// Buy pressed twice in quick succession where it is drawn: the question takes no press while it
// comes in, so the second tap answers nothing; come in, what lies under the girl screen's Buy is
// the question's Buy, not its Cancel.
TEST_F(MenuSceneTest, AQuickSecondTapOnBuyLeavesTheQuestionUpWithItsBuyUnderThatTap) {
  Start(2000);
  ClaimDailyReward();
  OpenGirlScreen(1);
  auto frame = [&] { Tick(1.0 / 60.0); };
  engine::testing::ScreenCheck girl;
  girl.Render();
  const auto* buy = girl.Button("BuyEpisodeButton");
  ASSERT_TRUE(buy && buy->pressable) << "the girl screen's Buy is not drawn pressable";
  const engine::Vector2 at = buy->visible.center();
  engine::testing::ScreenCheck::PressAt(at, frame);
  ASSERT_EQ(Popup(), PopupKind::Buy) << "Buy opened no question";
  engine::testing::ScreenCheck::PressAt(at, frame);
  EXPECT_EQ(Popup(), PopupKind::Buy) << "the second tap answered the question";
  EXPECT_TRUE(transport->Functions("purchaseItem").empty());
  for (int i = 0; i < 30; ++i) frame();
  engine::testing::ScreenCheck question;
  question.Render();
  const engine::DrawnButton* under = nullptr;
  for (const auto& b : question.record().buttons)
    if (b.pressable && b.visible.Contains(at) && (!under || b.order > under->order)) under = &b;
  ASSERT_NE(under, nullptr) << "nothing pressable under the tap once the question is in";
  EXPECT_TRUE(under->path.ends_with("BuyButton")) << under->path;
  EXPECT_NE(question.Button("CancelButton"), nullptr);
}

// Escape stands for the phone's back key: it presses the close or back button the topmost window
// draws. The buy question (once it has come in) is closed by its X and cancelled; the girl screen
// under it then goes back home by its Back; the home screen draws none, and Escape does nothing.
TEST_F(MenuSceneTest, EscapePressesTheCloseOrBackButtonOfTheTopmostWindow) {
  Start(2000);
  engine::CreateGameObject("BackKey").AddComponent<BackKeyPresser>();
  ClaimDailyReward();
  auto escape = [&] {
    engine::Input::KeyPressed(engine::Key::Escape);
    for (int i = 0; i < 4; ++i) Tick(1.0 / 60.0);
  };
  OpenGirlScreen(1);
  Press("BuyEpisodeButton");
  ASSERT_EQ(Popup(), PopupKind::Buy);
  escape();
  EXPECT_EQ(Popup(), PopupKind::Buy) << "Escape closed the question while it came in";
  for (int i = 0; i < 30; ++i) Tick(1.0 / 60.0);
  escape();
  EXPECT_EQ(Popup(), PopupKind::None) << "Escape left the question up";
  EXPECT_TRUE(transport->Functions("purchaseItem").empty()) << "closing the question bought";
  EXPECT_EQ(Root()->CurrentControllerType(), Type::GirlScreen) << "one Escape, one window";
  escape();
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10))
      << "Escape did not take the girl screen back home";
  EXPECT_EQ(BackKeyPresser::WhereToPress(), std::nullopt) << "the home screen draws no back button";
}

TEST_F(MenuSceneTest, BuyingWithEnoughCrystalsOpensTheEpisodeAndItsTile) {
  Start(2000);
  OpenGirlScreen(1);
  Press("BuyEpisodeButton");
  ASSERT_EQ(Popup(), PopupKind::Buy);
  Scene().TryResolve<PopupManager>()->PopupFastBuyOkButtonHandler();
  ASSERT_TRUE(Run([&] { return Alpha("PlayEpisodeButton") == 1.f; }, 10));
  EXPECT_EQ(Alpha("BuyEpisodeButton"), 0.f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Episode_2_Purchased", -1), 0);
  ASSERT_TRUE(Run([&] { return transport->Functions("getMainMenuEpisodesInfo").size() == 2; }, 10));
  Run([] { return false; }, 1);
  auto* tile = Named<EpisodeTileView>("EpisodeTile2");
  EXPECT_EQ(tile->progressGroup->alpha(), 1.f);
  EXPECT_EQ(tile->lockGroup->alpha(), 0.f);
  // The first start of a bought episode records its first open and drops the marker.
  Press("PlayEpisodeButton");
  ASSERT_TRUE(Run([&] { return girlScenes == 1; }, 30));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("Episode_2_FirstOpen"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Episode_2_Purchased"));
}

TEST_F(MenuSceneTest, TheFirstPlayAfterTheTutorialOffersTheDownloadOnce) {
  engine::PlayerPrefs::SetInt("TickleTutorial", 1);
  Start();
  OpenGirlScreen();
  // The files could not be checked here (no package lists): the screen opens, offering the download.
  EXPECT_EQ(Alpha("DownloadAllFilesButton"), 1.f);
  EXPECT_EQ(Alpha("DeleteAllFilesButton"), 0.f);
  Press("PlayEpisodeButton");
  Run([] { return false; }, 0.5);
  EXPECT_EQ(Popup(), PopupKind::Info);
  EXPECT_TRUE(PopupSays("dynemicContentInfo"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Episode1DownloadInfo", 0), 1);
  Scene().TryResolve<PopupManager>()->PopupInfoOkButtonHandler();
  Run([] { return false; }, 1);
  EXPECT_EQ(Popup(), PopupKind::Dialog);
  EXPECT_TRUE(PopupSays("downloadEpisodeDialog"));
  // Cancel starts the episode; the next Play would start at once.
  Scene().TryResolve<PopupManager>()->PopupDialogCancelButtonHandler();
  ASSERT_TRUE(Run([&] { return girlScenes == 1; }, 30));
}

TEST_F(MenuSceneTest, AMenuStartedWithoutTheLoginSceneSignsInAsAGuestFirst) {
  ASSERT_FALSE(PlayfabManager::IsSignedIn());
  engine::Scenes().RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
  engine::Scenes().RegisterScene("LoginScene", [this](engine::Scene&) { ++loginScenes; });
  engine::Scenes().LoadScene(kMenuSceneName);
  ASSERT_TRUE(Run(
      [&] { return Root() && Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 30))
      << "the home screen never opened";
  EXPECT_TRUE(PlayfabManager::IsSignedIn());
  EXPECT_EQ(transport->Functions("getMainMenuEpisodesInfo").size(), 1u);
  EXPECT_EQ(loginScenes, 0);
}

TEST_F(MenuSceneTest, AMenuStartedAloneWhoseGuestSignInFailsGoesToTheLoginScene) {
  // A line that answers nothing but a connection error.
  struct Down : backend::ITransport {
    void Send(backend::BackendRequest, std::function<void(backend::BackendReply)> onReply) override {
      onReply(backend::BackendReply::Failure(backend::ErrorCode::ConnectionError, "down"));
    }
  };
  UseTransport(std::make_shared<Down>());
  engine::Scenes().RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
  engine::Scenes().RegisterScene("LoginScene", [this](engine::Scene&) { ++loginScenes; });
  engine::Scenes().LoadScene(kMenuSceneName);
  ASSERT_TRUE(Run([&] { return loginScenes == 1; }, 30));
  EXPECT_FALSE(PlayfabManager::IsSignedIn());
  EXPECT_EQ(Root(), nullptr);
}

TEST_F(MenuSceneTest, ASideTileScrollsToTheCentreWithASoundAndATapThereOpensIt) {
  Start();
  std::vector<std::string> sounds;
  auto heard =
      Scene().TryResolve<CustomSignal>("PlaySound")->Subscribe(CustomDelegate([&](const SignalArgs& a) {
        if (const auto* key = a.Get<std::string>(0)) sounds.push_back(*key);
        if (const auto* key = a.Get<const char*>(0)) sounds.push_back(*key);
      }));
  auto* home = Named<HomeScreenView>("HomeScreen");
  home->OnClickLayoutElement(2);
  Run([] { return false; }, 2);
  // Only scrolled: still home, the third tile in the centre, and the switch heard.
  EXPECT_EQ(Root()->CurrentControllerType(), Type::HomeScreen);
  EXPECT_EQ(home->GetClosestLayoutElementIndex(), 2);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SwitchSound"), sounds.end());
  home->OnClickLayoutElement(2);
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::GirlScreen && !Root()->IsBusy(); }, 30));
  EXPECT_EQ(Scene().TryResolve<GirlScreenModel>()->GetSelectedEpisodeNumber(), 3);
}

TEST_F(MenuSceneTest, DownloadAllSwapsInDeleteAllAndDeleteAllSwapsItBack) {
  engine::PlayerPrefs::SetInt("TickleTutorial", 1);
  Start();
  OpenGirlScreen();
  ASSERT_EQ(Alpha("DownloadAllFilesButton"), 1.f);
  auto* popups = Scene().TryResolve<PopupManager>();
  Press("DownloadAllFilesButton");
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; }, 60)) << "the download never ended";
  EXPECT_TRUE(PopupSays("episodeSuccessfullyDownloadedInfo"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Episode1DownloadInfo", 0), 1);
  popups->PopupInfoOkButtonHandler();
  Run([] { return false; }, 1);
  EXPECT_EQ(Alpha("DownloadAllFilesButton"), 0.f);
  EXPECT_EQ(Alpha("DeleteAllFilesButton"), 1.f);
  // The next selection finds every file on the device.
  Press("BackButton");
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10));
  OpenGirlScreen();
  EXPECT_EQ(Alpha("DeleteAllFilesButton"), 1.f);
  Press("DeleteAllFilesButton");
  Run([] { return false; }, 0.5);
  ASSERT_EQ(Popup(), PopupKind::Dialog);
  EXPECT_TRUE(PopupSays("uploadEpisodeDialog"));
  popups->PopupDialogOkButtonHandler();
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; }, 30));
  EXPECT_TRUE(PopupSays("episodeSuccessfullyDeletedInfo"));
  popups->PopupInfoOkButtonHandler();
  Run([] { return false; }, 1);
  EXPECT_EQ(Alpha("DownloadAllFilesButton"), 1.f);
  EXPECT_EQ(Alpha("DeleteAllFilesButton"), 0.f);
  EXPECT_EQ(Scene().TryResolve<CircleWaitController>()->GlobalLock(), 0);
}

TEST_F(MenuSceneTest, TheCollectionWindowHidesTheDescriptionAndBackUntilItCloses) {
  Start();
  OpenGirlScreen();
  auto* visible = Scene().TryResolve<CustomSignal>("GirlCollectionVisibleChanged");
  visible->Invoke(SignalArgs{true});
  Run([] { return false; }, 1.2);
  EXPECT_EQ(Alpha("BackButton"), 0.f);
  EXPECT_EQ(Alpha("EpisodeDescriptionText"), 0.f);
  visible->Invoke(SignalArgs{false});
  Run([] { return false; }, 0.2);
  EXPECT_EQ(Alpha("BackButton"), 0.f);  // back only once the description is shown again
  Run([] { return false; }, 0.5);
  EXPECT_EQ(Alpha("BackButton"), 1.f);
  EXPECT_EQ(Alpha("EpisodeDescriptionText"), 1.f);
}

TEST_F(MenuSceneTest, ARecoveryReopensTheGirlScreenWithoutTheHomeScreen) {
  SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
      {MenuSceneControllerType::GirlScreen, GirlAreaName::Idle, 1});
  SignIn();
  engine::Scenes().RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
  engine::Scenes().LoadScene(kMenuSceneName);
  ASSERT_TRUE(Run([&] { return Root() && Root()->CurrentControllerType() == Type::GirlScreen; }, 30));
  ASSERT_TRUE(Run([&] { return Alpha("PlayEpisodeButton") == 1.f; }, 30));
  Run([] { return false; }, 2);
  EXPECT_EQ(Alpha("GirlScreen"), 1.f);
  EXPECT_EQ(Alpha("HomeScreen"), 0.f);
  EXPECT_EQ(Root()->LastControllerType(), Type::None);
  Press("BackButton");
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10));
  EXPECT_EQ(Alpha("HomeScreen"), 1.f);
}

}  // namespace
}  // namespace tickle::testing
