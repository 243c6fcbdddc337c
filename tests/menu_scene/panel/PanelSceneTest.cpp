// The user panel and the daily reward in the menu scene as the game builds it, against the
// backend stand-in and its clock: the seven cards across days, claiming once, the countdown, the
// counters' count-up and floating numbers, the free-crystals ad granted by the backend, energy,
// profile and visibility. Screenshots go to the test output folder and are checked as a player
// would look at them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/ContentServices.h"
#include "core/definitions/CommonDefinitions.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "girl_scene/scene/GirlScene.h"
#include "hub/dailyreward/DailyReward.h"
#include "hub/panel/CurrencyCounters.h"
#include "hub/panel/EnergyCounter.h"
#include "hub/panel/UserPanel.h"
#include "login_scene/LoginScene.h"
#include "media/audio/SoundControllers.h"
#include "media/subtitles/VideoSubtitles.h"
#include "menu_scene/MenuScene.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "menu_scene/settings/GameSettings.h"
#include "online/backend/PlayfabManager.h"
#include "online/services/ServiceClients.h"
#include "services/ads/AdService.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/support/AdCard.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/LocalizationService.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;
using namespace std::chrono_literals;
using Type = MenuSceneRootController::ControllerType;

// Midday UTC of a fixed day, so that a test's days do not straddle midnight by accident.
engine::WallTime Noon() { return engine::WallTime(std::chrono::hours(24 * 20000 + 12)); }

class PanelSceneTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    engine::Settings::Reset();
    engine::UseContent();
    clock().Set(Noon());
    // The ad network, started as the login scene starts it.
    ads = std::make_shared<services::ads::AdService>();
    ads->SetSdkKey("test-sdk-key");
    ads->InitializeSdk();
    ServiceClients::SetAds(ads);
    auto started = SetUpContentServer();
    ASSERT_TRUE(started) << started.error();
  }
  void TearDown() override {
    if (std::getenv("MENU_DEBUG")) {
      for (auto& l : CachedLines()) std::cerr << l.substr(0, 240) << "\n";
      for (auto& l : console()) std::cerr << l.message.substr(0, 240) << "\n";
    }
    TearDownContentServer();
    ServiceClients::SetAds(nullptr);
    engine::Settings::Reset();
    OnlineFixture::TearDown();
  }
  bool Run(const std::function<bool()>& done, double seconds = 30) {
    for (double t = 0; t < seconds && !done(); t += 0.1) {
      Tick(0.1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  void Wait(double seconds) {
    Run([] { return false; }, seconds);
  }
  void Start() {
    if (playerId.empty()) playerId = SignIn(kPlayer);
    PlayfabManager::SetSignedIn(true);
    engine::Scenes().RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
    engine::Scenes().RegisterScene(kGirlSceneName, [](engine::Scene&) {});
    engine::Scenes().RegisterScene("LoginScene", [this](engine::Scene&) { ++loginScenes; });
    engine::Scenes().LoadScene(kMenuSceneName);
    ASSERT_TRUE(Run([&] {
      return Root() && Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy();
    })) << "the home screen never opened";
    ASSERT_TRUE(Run([&] { return Waits() == 0; }, 10));
  }
  engine::Container& Scene() { return engine::Scenes().GetActiveScene().Container(); }
  MenuSceneRootController* Root() {
    auto roots = engine::FindObjectsOfType<MenuSceneRootController>();
    return roots.empty() ? nullptr : roots[0];
  }
  DailyRewardController* Reward() { return Scene().TryResolve<DailyRewardController>(); }
  CurrencyModel* Currencies() { return Scene().TryResolve<CurrencyModel>(); }
  int Waits() { return Scene().TryResolve<CircleWaitController>()->GlobalLock(); }
  template <class T>
  T* Named(const std::string& name, engine::GameObject* under = nullptr) {
    for (auto* c : engine::FindObjectsOfType<T>(true))
      if (c->gameObject().name() == name && (!under || c->gameObject().IsChildOf(*under))) return c;
    return nullptr;
  }
  std::string Text(const std::string& name, engine::GameObject* under = nullptr) {
    auto* t = Named<engine::Text>(name, under);
    return t ? t->text() : "<none>";
  }
  engine::GameObject* Card(int day) {
    auto* card = Named<engine::RectTransform>("RewardDay" + std::to_string(day));
    return card ? &card->gameObject() : nullptr;
  }
  // What the card's button shows: its countdown while one runs, else its text.
  std::string CardButton(int day) {
    const std::string countdown = Text("RewardDayCountdown_Text", Card(day));
    return countdown.empty() ? Text("RewardDayActionButton_Text", Card(day)) : countdown;
  }
  bool CardClickable(int day) {
    return Named<engine::Button>("RewardDayActionButton_Button", Card(day))->interactable();
  }
  float CardAlpha(int day) { return Card(day)->GetComponent<engine::CanvasGroup>()->alpha(); }
  bool CardLost(int day) { return Card(day)->Find("RewardDayLostFilter_Image")->activeSelf(); }
  // A new day on the backend's clock, and the scene asks again.
  void NextDay(int days = 1) {
    clock().Advance(std::chrono::hours(24 * days));
    // A session lasts a day: the player signs in again, as a new run would.
    SignIn(kPlayer);
    Reward()->UpdateViews();
    ASSERT_TRUE(Run([&] { return Reward()->GetLoadProgress() == 1 && Waits() == 0; }, 10));
  }
  std::filesystem::path Output(const std::string& name) {
    return engine::testing::PictureDir("menu_scene") / ("menu_scene_" + name + ".png");
  }
  // Draws the screen as the player sees it, checks it and keeps a picture.
  void Look(const std::string& name, const std::vector<std::string>& texts) {
    engine::testing::ScreenCheck screen;
    screen.Render();
    EXPECT_THAT(screen.Problems(), ::testing::IsEmpty()) << name;
    screen.ExpectTexts(texts);
    engine::Canvas::ForceUpdateCanvases();
    engine::OffscreenRenderer renderer(960, 540);
    if (renderer.ok()) {
      renderer.Render();
      renderer.SavePng(Output(name));
    }
  }
  int Claims() { return static_cast<int>(transport->Functions("claimReward").size()); }

  static constexpr const char* kPlayer = "panel-player";
  std::string playerId;
  std::shared_ptr<services::ads::AdService> ads;
  int loginScenes = 0;
};

TEST_F(PanelSceneTest, TheFirstVisitOpensTheCalendarOnDayOneAndAClaimCountsTheCoinsUp) {
  Start();
  ASSERT_TRUE(Reward()->IsPanelShown());
  EXPECT_FALSE(Reward()->GetWasRewardRecievedToday());
  EXPECT_EQ(Reward()->CurrentDailyRewardViewIndex(), 0);
  EXPECT_EQ(CardButton(1), "Claim");
  EXPECT_TRUE(CardClickable(1));
  EXPECT_EQ(Text("RewardDayRewards_Text", Card(1)), "100 coins\n\n\n");
  EXPECT_EQ(Text("RewardDayRewards_Text", Card(2)), "5 energy\n\n\n");
  EXPECT_EQ(Text("RewardDayRewards_Text", Card(7)), "10 crystals\n500 coins\n\n");
  // Tomorrow counts down to midnight; the later days name how far off they are.
  const std::string tomorrow = CardButton(2);
  EXPECT_TRUE(tomorrow == "12:00:00" || tomorrow.substr(0, 5) == "11:59") << tomorrow;
  EXPECT_FALSE(CardClickable(2));
  EXPECT_EQ(CardButton(3), "In 2 days");
  EXPECT_EQ(CardButton(7), "In 6 days");
  Wait(2);  // the loading screen fades out
  // The window shows today and the next days; the last lie beyond it.
  Look("daily_reward", {"Daily reward", "Day 1", "Claim", "In 2 days"});

  Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown(); }, 10));
  EXPECT_EQ(Waits(), 0);
  EXPECT_EQ(Claims(), 1);
  // The coins count up from the shown balance to the backend's, with the difference floating.
  EXPECT_EQ(Currencies()->SoftCurrencyVisibleCount(), 600);
  EXPECT_EQ(Text("SoftCurrencyFloatingNumber"), "+100");
  Wait(1);
  const int midway = std::stoi(Text("SoftCurrencyText"));
  EXPECT_GT(midway, 500);
  EXPECT_LT(midway, 600);
  Wait(3);
  EXPECT_EQ(Text("SoftCurrencyText"), "600");
  EXPECT_EQ(Text("HardCurrencyText"), "60");
}

TEST_F(PanelSceneTest, TheCalendarFollowsTheBackendAcrossDays) {
  Start();
  Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
  // The same day again: claimed, and the panel stays closed.
  Reward()->UpdateViews();
  ASSERT_TRUE(Run([&] { return Reward()->GetLoadProgress() == 1 && Waits() == 0; }, 10));
  EXPECT_FALSE(Reward()->IsPanelShown());
  EXPECT_EQ(CardButton(1), "Claimed");
  EXPECT_EQ(CardAlpha(1), 1.f);
  EXPECT_FALSE(CardClickable(1));

  NextDay();
  EXPECT_TRUE(Reward()->IsPanelShown());
  EXPECT_EQ(Reward()->CurrentDailyRewardViewIndex(), 1);
  EXPECT_EQ(CardButton(1), "Claimed");
  EXPECT_EQ(CardAlpha(1), 0.5f);
  EXPECT_EQ(CardButton(2), "Claim");
  EXPECT_TRUE(CardClickable(2));

  // Two days away without claiming: day 2 and 3 are lost, day 4 is today's.
  NextDay(2);
  EXPECT_TRUE(CardLost(2));
  EXPECT_TRUE(CardLost(3));
  EXPECT_EQ(CardButton(3), "Missed");
  EXPECT_FALSE(CardLost(1));
  EXPECT_EQ(CardButton(4), "Claim");
  EXPECT_EQ(CardButton(6), "In 2 days");
  Named<engine::Button>("RewardDayActionButton_Button", Card(4))->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
  // Energy came with day 4 (3 crystals): the backend's balances were published.
  EXPECT_EQ(Currencies()->HardCurrencyVisibleCount(), 63);
  EXPECT_EQ(Claims(), 2);
}

// The calendar is a carousel wider than its window: it opens on today's card, in its middle,
// gliding there card by card with the switch sound, and the player drags it to the other days.
TEST_F(PanelSceneTest, TheCalendarScrollsToTodayAndIsDraggedToTheOtherDays) {
  for (bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "Russian" : "English");
    if (russian) {
      TearDown();
      SetUp();
      playerId.clear();
    }
    engine::PlayerPrefs::SetInt(LocalizationService::LanguagePrefsKey, russian ? 1 : 0);
    Start();
    Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
    ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
    int switches = 0;
    auto sounds = Scene().Resolve<CustomSignal>("PlaySound")->Subscribe(CustomDelegate([&](const SignalArgs& a) {
      if (const auto* key = a.Get<std::string>(0); key && *key == "SwitchSound") ++switches;
    }));
    // Three days on, day 4 is today's.
    NextDay(3);
    ASSERT_TRUE(Reward()->IsPanelShown());
    ASSERT_EQ(Reward()->CurrentDailyRewardViewIndex(), 3);
    Wait(3);
    engine::testing::ScreenCheck screen;
    screen.Render();
    auto centreOf = [&](const std::string& part) {
      for (const auto& g : screen.record().graphics)
        if (g.path.ends_with(part)) return g.box.center();
      return engine::Vector2{-1, -1};
    };
    const engine::Vector2 window = centreOf("/DailyRewardScroll");
    EXPECT_NEAR(centreOf("/RewardDay4").x, window.x, 2) << "today's card is not in the middle";
    EXPECT_GE(switches, 3) << "no switch sound as the cards passed";
    // The first day lies beyond the window's left edge.
    EXPECT_LT(centreOf("/RewardDay1").x, window.x - window.x / 2);
    Look(russian ? "daily_reward_calendar_ru" : "daily_reward_calendar",
         {russian ? "День 4" : "Day 4", russian ? "Забрать" : "Claim"});
    // A drag of a card's width to the left brings the next day to the middle.
    const float card = centreOf("/RewardDay5").x - centreOf("/RewardDay4").x;
    const int before = switches;
    engine::testing::ScreenCheck::Drag(window, {-card, 0}, 40, [&] { Tick(0.02); });
    Wait(3);
    screen.Render();
    EXPECT_NEAR(centreOf("/RewardDay5").x, window.x, 2) << "the calendar did not settle on day 5";
    EXPECT_GT(switches, before);
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  }
}

TEST_F(PanelSceneTest, TheCountdownAsksAgainAtMidnightAndBacksOffWhileTheBackendDisagrees) {
  // Half a second before midnight: the next day's card has nothing left to count.
  clock().Set(Noon() + 12h - 500ms);
  Start();
  EXPECT_EQ(CardButton(2), "00:00:00");
  const auto queries = [&] { return transport->Functions("getDailyRewardData").size(); };
  const std::size_t first = queries();
  // The backend's clock stands still, so it keeps reporting the same next day: the client waits
  // one second, then two, instead of asking every frame.
  Wait(3.2);
  EXPECT_GE(queries(), first + 1);
  EXPECT_LE(queries(), first + 2);
  EXPECT_GE(Reward()->NextRequeryWait(), 4);
  EXPECT_EQ(CardButton(2), "00:00:00");
  const std::size_t before = queries();
  // Midnight passes: the next answer makes the card today's, and the countdown starts afresh.
  clock().Advance(1s);
  ASSERT_TRUE(Run([&] { return queries() == before + 1; }, 5));
  ASSERT_TRUE(Run([&] { return Waits() == 0; }, 2));
  EXPECT_EQ(CardButton(2), "Claim");
  EXPECT_EQ(CardButton(3), "23:59:59");
  EXPECT_EQ(Reward()->NextRequeryWait(), 1);
  Wait(1.05);
  EXPECT_EQ(CardButton(3), "23:59:58");
}

TEST_F(PanelSceneTest, AFailedQueryLetsTheSceneLoadAndShowsNothing) {
  playerId = SignIn(kPlayer);
  client->Faults().Add({.target = "getDailyRewardData", .scriptError = true});
  Start();
  EXPECT_EQ(Reward()->GetLoadProgress(), 1);
  EXPECT_FALSE(Reward()->IsPanelShown());
  EXPECT_GE(LoggedWith("UpdateViews error on recieving daily reward data."), 1);
  EXPECT_EQ(Waits(), 0);
}

TEST_F(PanelSceneTest, TheUserPanelShowsTheBackendsNumbersAndThePlayer) {
  // What the sign-in stored; a guest has no picture.
  engine::PlayerPrefs::SetString(CommonDefinitions::UserNamePlayerPrefsNameKey, "Guest 7");
  Start();
  EXPECT_EQ(Text("SoftCurrencyText"), "500");
  EXPECT_EQ(Text("HardCurrencyText"), "60");
  EXPECT_EQ(Text("EnergyText"), "∞");
  EXPECT_EQ(Named<engine::Text>("EnergyText")->fontSize(), EnergyView::kInfinityFontSize);
  EXPECT_EQ(Text("StarsCountText"), "0");
  // A guest's name is its player id.
  EXPECT_EQ(Text("UserNameText"),
            engine::PlayerPrefs::GetString(CommonDefinitions::UserNamePlayerPrefsNameKey));
  auto* panel = Scene().TryResolve<UserPanelController>();
  EXPECT_EQ(panel->GetLoadProgress(), 1);
  // Visibility follows the signal, changes only.
  auto* group = Named<engine::CanvasGroup>("UserPanel");
  auto* visible = Scene().Resolve<CustomSignal>("ChangeUserPanelVisible");
  visible->Invoke({false});
  EXPECT_EQ(group->alpha(), 1.f);
  visible->Invoke({true});
  visible->Invoke({false});
  EXPECT_EQ(group->alpha(), 0.f);
}

TEST_F(PanelSceneTest, FreeCrystalsAreTheBackendsAndAreCountedUp) {
  Start();
  auto* offer = Currencies();
  ASSERT_TRUE(Run([&] { return offer->GetOfferState() == CurrencyModel::OfferState::Shown; }, 5));
  // Claim first, so the daily reward does not cover the panel.
  Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
  Wait(2);  // the button has popped in
  engine::testing::ScreenCheck screen;
  screen.Render();
  ASSERT_TRUE(screen.Press("GetFreeCrystalsButton", [&] { Tick(0.05); }));
  // The ad runs over the menu for its length: nothing is earned before it ends, and its close
  // button comes after it.
  Wait(1);
  Look("free_crystals_ad", {"Advertisement", "Reward in"});
  EXPECT_TRUE(transport->Functions("getAdReward").empty()) << "paid before the ad ended";
  EXPECT_EQ(offer->HardCurrencyVisibleCount(), 60);
  ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(0.05); }));
  ASSERT_TRUE(
      Run([&] { return offer->GetOfferState() == CurrencyModel::OfferState::Locked && Waits() == 0; }, 10));
  EXPECT_EQ(transport->Functions("getAdReward").size(), 1u);
  EXPECT_EQ(transport->Functions("getAdReward")[0].body["FunctionParameter"]["adRewardItemName"],
            "rewardCrystals3");
  ASSERT_TRUE(Run([&] { return offer->HardCurrencyVisibleCount() == 63; }, 3));
  EXPECT_EQ(Text("HardCurrencyFloatingNumber"), "+3");
  Wait(3.5);
  EXPECT_EQ(Text("HardCurrencyText"), "63");
  // Ten seconds on, with an ad ready, the offer is back.
  ASSERT_TRUE(Run([&] { return offer->GetOfferState() == CurrencyModel::OfferState::Shown; }, 12));
}

TEST_F(PanelSceneTest, ARefusedOrUnfinishedAdAddsNothingAndReleasesTheWaitCircle) {
  playerId = SignIn(kPlayer);
  // The day's five rewards are used up already.
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(Direct("getAdReward", Json{{"adRewardItemName", "rewardCrystals3"}})["errorCode"], 0);
  Start();
  Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
  auto* offer = Currencies();
  ASSERT_TRUE(Run([&] { return offer->GetOfferState() == CurrencyModel::OfferState::Shown; }, 5));
  const int shown = offer->HardCurrencyVisibleCount();
  offer->GetFreeHardCurrencyHandler();
  ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(0.05); }));
  ASSERT_TRUE(
      Run([&] { return offer->GetOfferState() == CurrencyModel::OfferState::Locked && Waits() == 0; }, 15));
  EXPECT_EQ(offer->HardCurrencyVisibleCount(), shown);
  EXPECT_EQ(Scene().TryResolve<PopupManager>()->ShownKind(), PopupKind::Info);

  // An ad closed before its reward: nothing asked of the backend, the offer stays.
  Scene().TryResolve<PopupManager>()->HidePopup();
  ads->ScriptShow("rewardCrystals3", services::ads::ShowOutcome::ClosedWithoutReward);
  ASSERT_TRUE(Run([&] { return offer->GetOfferState() == CurrencyModel::OfferState::Shown; }, 15));
  const auto asked = transport->Functions("getAdReward").size();
  offer->GetFreeHardCurrencyHandler();
  EXPECT_EQ(Waits(), 1);
  ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(0.05); }));
  ASSERT_TRUE(Run([&] { return Waits() == 0; }, 5));
  EXPECT_EQ(offer->GetOfferState(), CurrencyModel::OfferState::Shown);
  EXPECT_EQ(transport->Functions("getAdReward").size(), asked);
}

}  // namespace
}  // namespace tickle::testing

namespace tickle::testing {
namespace {

class SettingsSceneTest : public PanelSceneTest {
 protected:
  GameSettingsModel* Settings() { return Scene().TryResolve<GameSettingsModel>(); }
  GameSettingsController* Controller() { return Named<GameSettingsController>("GameSettings"); }
  // Claims the day's reward so that the calendar leaves the menu, then opens the panel.
  void OpenPanel() {
    Start();
    Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
    ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
    Wait(1);
    engine::testing::ScreenCheck screen;
    screen.Render();
    ASSERT_TRUE(screen.Press("SettingsButton", [&] { Tick(0.05); }));
    ASSERT_TRUE(
        Run([&] { return Settings()->IsSettingPanelVisible() && !Settings()->IsSettingPanelChanging(); }, 3));
    Wait(0.3);
  }
  bool PressOnScreen(const std::string& name) {
    engine::testing::ScreenCheck screen;
    screen.Render();
    return screen.Press(name, [&] { Tick(0.05); });
  }
  // The drawn language entry showing `abbreviation`.
  bool PickLanguage(const std::string& abbreviation) {
    if (!PressOnScreen("LanguageLabel")) return false;
    Wait(0.2);
    engine::testing::ScreenCheck screen;
    screen.Render();
    for (const auto& b : screen.record().buttons)
      if (b.path.find("LanguageList/LanguageEntry") != std::string::npos && b.pressable)
        for (const auto& g : screen.record().graphics)
          if (g.drawn && g.shown == abbreviation && g.path.rfind(b.path, 0) == 0 &&
              b.visible.Contains(g.box.center())) {
            engine::testing::ScreenCheck::PressAt(b.visible.center(), [&] { Tick(0.05); });
            Wait(0.2);
            return true;
          }
    return false;
  }
};

TEST_F(SettingsSceneTest, EverySwitchStartsOnAndActsOnItsControllerAndIsKept) {
  OpenPanel();
  auto* music = Scene().TryResolve<MusicController>();
  auto* sounds = Scene().TryResolve<InterfaceSoundController>();
  auto* subtitles = Scene().TryResolve<VideoSubtitlesController>();
  auto* items = Scene().TryResolve<ItemsSoundController>();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(subtitles, nullptr);
  ASSERT_NE(items, nullptr);
  for (const char* key :
       {GameSettingsDefinitions::SubtitlesToggle, GameSettingsDefinitions::MusicToggle,
        GameSettingsDefinitions::ItemsSoundToggle, GameSettingsDefinitions::VideoSoundToggle,
        GameSettingsDefinitions::InterfaceSoundToggle})
    EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), 1) << key;
  EXPECT_TRUE(music->IsMusicEnabled());
  EXPECT_TRUE(sounds->IsSoundEnabled());
  EXPECT_TRUE(subtitles->IsSubtitlesEnabled());
  EXPECT_TRUE(items->IsSoundEnabled());
  // Presses where the switches are drawn.
  ASSERT_TRUE(PressOnScreen("Switch"));  // the first row: subtitles
  EXPECT_FALSE(subtitles->IsSubtitlesEnabled());
  auto pressSwitch = [&](const char* toggle) {
    engine::testing::ScreenCheck screen;
    screen.Render();
    for (const auto& b : screen.record().buttons)
      if (b.path.find(std::string(toggle) + "/Switch") != std::string::npos) {
        engine::testing::ScreenCheck::PressAt(b.visible.center(), [&] { Tick(0.05); });
        return true;
      }
    return false;
  };
  ASSERT_TRUE(pressSwitch(GameSettingsDefinitions::MusicToggle));
  EXPECT_FALSE(music->IsMusicEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(GameSettingsDefinitions::MusicToggle, -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(GameSettingsDefinitions::SubtitlesToggle, -1), 0);
  ASSERT_TRUE(pressSwitch(GameSettingsDefinitions::ItemsSoundToggle));
  EXPECT_FALSE(items->IsSoundEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(GameSettingsDefinitions::ItemsSoundToggle, -1), 0);
  EXPECT_TRUE(sounds->IsSoundEnabled());

  // The next visit starts from what was kept: music off, a stored 7 counts as off too.
  engine::PlayerPrefs::SetInt(GameSettingsDefinitions::InterfaceSoundToggle, 7);
  engine::Scenes().LoadScene(kMenuSceneName);
  ASSERT_TRUE(Run(
      [&] { return Root() && Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }));
  EXPECT_FALSE(Scene().TryResolve<MusicController>()->IsMusicEnabled());
  EXPECT_FALSE(Scene().TryResolve<InterfaceSoundController>()->IsSoundEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(GameSettingsDefinitions::InterfaceSoundToggle, -1), 7);
}

TEST_F(SettingsSceneTest, TheLanguageSwitchesEveryTextAndBack) {
  OpenPanel();
  Look("settings_en", {"Settings", "Music", "Language", "Log out"});
  ASSERT_TRUE(PickLanguage("RU"));
  EXPECT_EQ(Scene().TryResolve<LocalizationService>()->CurrentLanguageAbbriviature(), "RU");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", -1), 1);
  // The panel's texts, the user panel's and the daily reward's all follow.
  EXPECT_EQ(Text("Caption", &Named<engine::RectTransform>("SettingsLogOutButton")->gameObject()), "Выйти");
  EXPECT_EQ(Text("Caption", &Named<engine::RectTransform>("LogOutButton")->gameObject()), "Выйти");
  EXPECT_EQ(Text("RewardDayRewards_Text", Card(1)), "100 монет\n\n\n");
  EXPECT_EQ(CardButton(3), "Через 2 дня");
  // The next day's countdown is numbers in any language, not its button's key rendered again.
  EXPECT_EQ(CardButton(2).size(), 8u) << CardButton(2);
  EXPECT_EQ(CardButton(2)[2], ':');
  EXPECT_FALSE(Named<engine::Text>("RewardDayActionButton_Text", Card(2))->enabled());
  Look("settings_ru", {"Настройки", "Музыка", "Язык", "Выйти"});
  ASSERT_TRUE(PickLanguage("EN"));
  EXPECT_EQ(Scene().TryResolve<LocalizationService>()->CurrentLanguageAbbriviature(), "EN");
  EXPECT_EQ(Text("RewardDayRewards_Text", Card(1)), "100 coins\n\n\n");
}

TEST_F(SettingsSceneTest, TheDescriptionSlidesInAndRequestsDuringAnAnimationAreDropped) {
  OpenPanel();
  Controller()->OpenSettingsDescriptionScreen();
  EXPECT_TRUE(Settings()->IsDescriptionScreenChanging());
  EXPECT_FALSE(Named<engine::RectTransform>("CloseSettingsButtonObj")->gameObject().activeSelf());
  // A close while it slides changes nothing.
  Controller()->CloseSettingsDescriptionScreen();
  EXPECT_TRUE(Settings()->IsSettingDescriptionScreenVisible());
  ASSERT_TRUE(Run([&] { return !Settings()->IsDescriptionScreenChanging(); }, 2));
  EXPECT_FALSE(Named<engine::RectTransform>("UserPanel")->gameObject().activeSelf());
  Look("settings_about", {"About the game", "Back"});
  ASSERT_TRUE(PressOnScreen("DescriptionBackButton"));
  ASSERT_TRUE(Run([&] { return !Settings()->IsDescriptionScreenChanging(); }, 2));
  EXPECT_TRUE(Named<engine::RectTransform>("UserPanel")->gameObject().activeSelf());
  EXPECT_TRUE(Named<engine::RectTransform>("CloseSettingsButtonObj")->gameObject().activeSelf());
  // Closing: the panel slides out and the settings button comes back.
  ASSERT_TRUE(PressOnScreen("CloseSettingsPanelButton"));
  ASSERT_TRUE(Run([&] { return !Settings()->IsSettingPanelChanging(); }, 2));
  EXPECT_FALSE(Settings()->IsSettingPanelVisible());
  EXPECT_TRUE(Named<engine::RectTransform>("SettingsButton")->gameObject().activeSelf());
}

// Leaving the home screen (here by its play, as a recovery would) closes the panel with it.
TEST_F(SettingsSceneTest, LeavingTheHomeScreenClosesThePanel) {
  OpenPanel();
  Named<engine::Button>("HomePlayButton")->onClick.Invoke();
  ASSERT_TRUE(
      Run([&] { return !Settings()->IsSettingPanelVisible() && !Settings()->IsSettingPanelChanging(); }, 3));
  EXPECT_TRUE(Named<engine::RectTransform>("SettingsButton")->gameObject().activeSelf());
}

TEST_F(SettingsSceneTest, RateUsOpensTheStorePageAndLogOutAsksThenLeaves) {
  engine::Settings::Get().Set("store.baseUrl", "https://store.example");
  OpenPanel();
  ASSERT_TRUE(PressOnScreen("SettingsRateUsButton"));
  ASSERT_FALSE(engine::Application::OpenedUrls().empty());
  EXPECT_EQ(engine::Application::OpenedUrls().back(),
            "https://store.example/store/apps/details?id=" + engine::SystemInfo::packageName());
  EXPECT_TRUE(PlayfabManager::IsSignedIn());
  ASSERT_TRUE(PressOnScreen("SettingsLogOutButton"));
  ASSERT_TRUE(Run([&] { return Scene().TryResolve<PopupManager>()->ShownKind() != PopupKind::None; }, 2));
  Wait(0.5);
  ASSERT_TRUE(PressOnScreen("YesButton"));
  ASSERT_TRUE(Run([&] { return loginScenes == 1; }, 10));
  EXPECT_FALSE(PlayfabManager::IsSignedIn());
}

}  // namespace
}  // namespace tickle::testing

namespace tickle::testing {
namespace {

TEST_F(PanelSceneTest, ASecondPressBeforeTheAnswerClaimsNothingMore) {
  Start();
  auto* claim = Named<engine::Button>("RewardDayActionButton_Button", Card(1));
  claim->onClick.Invoke();
  claim->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
  EXPECT_EQ(Claims(), 1);
  EXPECT_EQ(Currencies()->SoftCurrencyVisibleCount(), 600);
}

}  // namespace
}  // namespace tickle::testing

namespace tickle::testing {
namespace {

TEST_F(PanelSceneTest, ALowerBalanceCountsDownAndAnEqualOneChangesNothing) {
  Start();
  auto* counters = Currencies();
  counters->UpdateData(500, 10);
  EXPECT_EQ(Text("HardCurrencyFloatingNumber"), "-50");
  Wait(1.5);
  const int midway = std::stoi(Text("HardCurrencyText"));
  EXPECT_LT(midway, 60);
  EXPECT_GT(midway, 10);
  Wait(2);
  EXPECT_EQ(Text("HardCurrencyText"), "10");
  EXPECT_EQ(Text("SoftCurrencyText"), "500");
  counters->UpdateData(500, 10);
  EXPECT_EQ(Text("HardCurrencyFloatingNumber"), "-50") << "an unchanged balance floats nothing new";
}

}  // namespace
}  // namespace tickle::testing

namespace tickle::testing {
namespace {

TEST_F(PanelSceneTest, LargeBalancesAreDrawnWholeInsideTheirCounters) {
  Start();
  // Claim first, so the daily reward does not cover the panel.
  Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
  // Each counter's number as drawn: whole, on one line, inside its box; `value` once the count has ended.
  auto picture = [&](const std::string& name) {
    engine::Canvas::ForceUpdateCanvases();
    engine::OffscreenRenderer renderer(960, 540);
    if (renderer.ok()) {
      renderer.Render();
      renderer.SavePng(Output(name));
    }
  };
  auto check = [&](const std::string& moment, std::optional<std::pair<int, int>> values) {
    engine::testing::ScreenCheck screen;
    const auto& record = screen.Render();
    for (const char* name : {"/SoftCurrencyText", "/HardCurrencyText", "/SoftCurrencyFloatingNumber",
                             "/HardCurrencyFloatingNumber"}) {
      const engine::DrawnGraphic* drawn = nullptr;
      for (const auto& g : record.graphics)
        if (g.kind == engine::DrawnGraphic::Kind::Text && g.path.ends_with(name)) drawn = &g;
      ASSERT_NE(drawn, nullptr) << moment << name;
      if (std::string_view(name).ends_with("Number") && !drawn->drawn) continue;  // faded out
      EXPECT_EQ(drawn->shown, drawn->text) << moment << name << " drawn on " << drawn->lines << " lines";
      if (values && std::string_view(name).ends_with("Text"))
        EXPECT_EQ(drawn->text, std::to_string(name[1] == 'S' ? values->first : values->second))
            << moment << name;
      EXPECT_EQ(drawn->lines, 1) << moment << name;
      EXPECT_GE(drawn->ink.x, drawn->box.x) << moment << name;
      EXPECT_LE(drawn->ink.x + drawn->ink.width, drawn->box.x + drawn->box.width) << moment << name;
    }
    std::vector<std::string> panelProblems;
    for (const auto& problem : screen.Problems())
      if (problem.find("UserPanel") != std::string::npos) panelProblems.push_back(problem);
    EXPECT_THAT(panelProblems, ::testing::IsEmpty()) << moment;
  };
  const std::pair<int, int> balances[] = {{14430, 60}, {123456, 99999}, {9999999, 1234567}, {500, 60}};
  for (const auto& balance : balances) {
    const std::string moment = std::to_string(balance.first) + " / " + std::to_string(balance.second) + ": ";
    Currencies()->UpdateData(balance.first, balance.second);
    Wait(1.5);
    check(moment + "counting", std::nullopt);
    if (balance.first == 9999999) picture("large_balances_counting");
    Wait(2.5);  // the count has ended
    check(moment + "ended", balance);
    if (balance.first == 9999999) picture("large_balances");
  }
  // Back to a short number, the counter draws it at its own size again.
  EXPECT_EQ(Named<engine::Text>("SoftCurrencyText")->fontSize(),
            Named<engine::Text>("StarsCountText")->fontSize());
}

// The window opens at 1280 x 720: the canvas scales the panel down with everything else, so its
// buttons stay inside the screen and each is pressed where it is drawn.
TEST_F(PanelSceneTest, AtASmallerScreenThePanelIsScaledWholeInsideIt) {
  engine::Screen::SetSize(1280, 720);
  struct RestoreScreen {
    ~RestoreScreen() { engine::Screen::SetSize(1920, 1080); }
  } restore;
  Start();
  Named<engine::Button>("RewardDayActionButton_Button", Card(1))->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return !Reward()->IsPanelShown() && Waits() == 0; }, 10));
  engine::testing::ScreenCheck screen;
  const auto& record = screen.Render();
  ASSERT_EQ(record.width, 1280);
  int panelButtons = 0;
  for (const auto& b : record.buttons) {
    if (b.path.find("/UserPanel/") == std::string::npos || b.box.width == 0) continue;
    ++panelButtons;
    EXPECT_GE(b.box.x, 0) << b.path;
    EXPECT_LE(b.box.x + b.box.width, 1280.5f) << b.path;
  }
  EXPECT_GE(panelButtons, 4);
  // Drawn at two thirds of the authored size, as the rest of the screen.
  const engine::DrawnButton* coins = screen.Button("SoftCurrency");
  ASSERT_NE(coins, nullptr);
  EXPECT_NEAR(coins->box.width, 200, 1);
  ASSERT_NE(screen.Button("SettingsButton"), nullptr);
  EXPECT_TRUE(screen.Button("SettingsButton")->pressable);
  EXPECT_LE(screen.Button("SettingsButton")->box.x + screen.Button("SettingsButton")->box.width, 1280.5f);
  EXPECT_THAT(screen.Problems(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace tickle::testing
