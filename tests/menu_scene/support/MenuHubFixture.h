#pragma once
// The menu scene as the game builds it, against the backend stand-in (its new players' crystals
// chosen per test) and the content server, in English or Russian: the day's reward claimed where
// it is drawn, then presses where the renderer drew a button and texts read from its record.
// Frames of 0.1 s with a short real pause (the content server answers from its own thread).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/ContentServices.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "hub/dailyreward/DailyReward.h"
#include "login_scene/LoginScene.h"
#include "menu_scene/MenuScene.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/LocalizationService.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {

class MenuHubFixture : public OnlineFixture {
 protected:
  using Type = MenuSceneRootController::ControllerType;

  void SetUp() override {
    OnlineFixture::SetUp();
    engine::Settings::Reset();
    engine::UseContent();
    auto started = SetUpContentServer();
    ASSERT_TRUE(started) << started.error();
  }
  void TearDown() override {
    if (std::getenv("MENU_DEBUG"))
      for (auto& l : CachedLines()) std::cerr << l.substr(0, 240) << "\n";
    TearDownContentServer();
    engine::Settings::Reset();
    OnlineFixture::TearDown();
  }
  // A new engine, backend and content server, for a table's next case.
  void Afresh() {
    TearDown();
    SetUp();
  }
  bool Run(const std::function<bool()>& done, double seconds = 30) {
    for (double t = 0; t < seconds && !done(); t += 0.1) {
      Tick(0.1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  void Wait(double seconds) {
    Run([] { return false; }, seconds);
  }
  // New players of the backend start with `crystals`.
  void NewPlayersGet(int crystals) {
    auto config = Config();
    config.rules.newAccount.hc = crystals;
    std::string error;
    auto service = services::backend::BackendService::Open(config, &error);
    ASSERT_TRUE(service) << error;
    backend = std::shared_ptr<services::backend::BackendService>(std::move(service));
    transport =
        std::make_shared<RecordingTransport>(std::make_shared<services::backend::InProcessTransport>(backend));
    UseTransport(transport);
  }
  // Signs a new player in (with `crystals` where given), in `russian` or English, and loads the
  // menu up to its home screen.
  void StartMenu(bool russian = false, int crystals = -1) {
    if (crystals >= 0) NewPlayersGet(crystals);
    SignIn();
    engine::PlayerPrefs::SetInt(LocalizationService::LanguagePrefsKey, russian ? 1 : 0);
    engine::Scenes().RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
    engine::Scenes().RegisterScene("GirlScene", [this](engine::Scene&) { ++girlScenes; });
    engine::Scenes().RegisterScene("LoginScene", [this](engine::Scene&) { ++loginScenes; });
    engine::Scenes().LoadScene(kMenuSceneName);
    ASSERT_TRUE(Run([&] {
      return Root() && Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy();
    })) << "the home screen never opened";
  }
  // The day's reward, over the menu of a new player, claimed where its button is drawn.
  void ClaimReward() {
    auto* reward = Scene().TryResolve<DailyRewardController>();
    ASSERT_TRUE(reward);
    ASSERT_TRUE(Run([&] { return reward->IsPanelShown(); }, 10)) << "the daily reward never showed";
    Wait(0.5);
    screen.Render();
    bool pressed = false;
    for (const auto& b : screen.record().buttons)
      if (b.pressable && b.path.find("RewardDayActionButton_Button") != std::string::npos) {
        engine::testing::ScreenCheck::PressAt(b.visible.center(), Ticker());
        pressed = true;
        break;
      }
    ASSERT_TRUE(pressed) << "no claimable day drawn";
    ASSERT_TRUE(Run([&] { return !reward->IsPanelShown(); }, 10)) << "the daily reward stayed up";
  }
  void OpenGirlScreen() {
    screen.Render();
    ASSERT_TRUE(Press("HomePlayButton"));
    ASSERT_TRUE(Run([&] { return Root()->CurrentControllerType() == Type::GirlScreen && !Root()->IsBusy(); }))
        << "the girl screen never opened";
    Wait(1);  // the last fades
  }
  // Presses the button `name` where it is drawn, once it takes presses (a popup coming in takes
  // none), as a player would wait for it.
  bool Press(const std::string& name) {
    Run([&] {
      screen.Render();
      const auto* b = screen.Button(name);
      return b && b->pressable;
    }, 2);
    return screen.Press(name, Ticker());
  }
  std::function<void()> Ticker() {
    return [this] { Tick(0.1); };
  }
  // A popup that is coming in has come in, as a player would wait to read it.
  void ComeIn() {
    Run([&] {
      auto* popups = Popups();
      auto* container = popups && popups->IsShown() ? popups->popupContainer.Get() : nullptr;
      return !container || container->interactable();
    }, 1);
  }
  // Whether a drawn text shows `fragment` (after a render, once a popup has come in).
  bool Drawn(const std::string& fragment) {
    ComeIn();
    screen.Render();
    const engine::DrawnGraphic* g = screen.Text(fragment);
    return g && g->drawn;
  }
  void Screenshot(const std::string& name) {
    engine::Canvas::ForceUpdateCanvases();
    engine::OffscreenRenderer renderer(960, 540);
    if (!renderer.ok()) return;
    renderer.Render();
    renderer.SavePng(engine::testing::PictureDir("menu_scene") / ("menu_scene_" + name + ".png"));
  }

  engine::Container& Scene() { return engine::Scenes().GetActiveScene().Container(); }
  MenuSceneRootController* Root() {
    auto roots = engine::FindObjectsOfType<MenuSceneRootController>();
    return roots.empty() ? nullptr : roots[0];
  }
  PopupManager* Popups() { return Scene().TryResolve<PopupManager>(); }
  template <class T>
  T* Named(const std::string& name) {
    for (auto* c : engine::FindObjectsOfType<T>(true))
      if (c->gameObject().name() == name) return c;
    return nullptr;
  }

  engine::testing::ScreenCheck screen{engine::testing::ScreenCheck::Options{{"TabsMask"}}};
  int girlScenes = 0;
  int loginScenes = 0;
};

}  // namespace tickle::testing
