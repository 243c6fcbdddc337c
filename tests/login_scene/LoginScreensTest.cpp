// The privacy-policy window's model and the connecting text, and the backend wiring's
// dependency check.

#include <gtest/gtest.h>

#include "core/signals/CustomSignal.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "login_scene/ConnectionAnimation.h"
#include "login_scene/PrivacyPolicy.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "tests/online/support/OnlineFixture.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {
namespace {

// Checks the connecting text, the policy window and the backend bindings one at a time, without
// building the whole login scene. The text model is constructed directly and the policy model
// comes from a small container; both are observed through their change callbacks. The view test
// builds a minimal scene and lets the window's installer wire it, while the backend test calls its
// installer by hand on containers of its own. Time moves only through the fixture's ticks and
// clock, and dependency failures are read back by counting logged messages.
class LoginScreensTest : public OnlineFixture {};

TEST_F(LoginScreensTest, TheConnectingTextCyclesAndRestartsWithEveryShow) {
  ConnectionAnimationModel model;
  std::vector<std::pair<double, std::string>> texts;
  std::vector<bool> visible;
  double now = 0;
  // The callback stamps each text with now, which the loop advances before it ticks. A text set
  // during a frame therefore carries that frame's end time, and the first one, set by the show,
  // carries 0.
  model.OnConnectionTextChanged = [&](const std::string& t) { texts.emplace_back(now, t); };
  model.OnConnectionVisibleChanged = [&](bool v) { visible.push_back(v); };
  model.ShowConnectionAnimaton();
  const double dt = 0.05;
  for (int i = 0; i < 40; ++i) {  // two seconds
    now += dt;
    Tick(dt);
  }
  ASSERT_GE(texts.size(), 5u);
  // Three texts stay for half a second and the bare word for a tenth, so a round takes 1.6
  // seconds. The fifth entry is the first text again, and the two seconds ticked above are enough
  // to reach it.
  const std::pair<double, std::string> expected[] = {{0.0, " Connecting."},
                                                     {0.5, "  Connecting.."},
                                                     {1.0, "   Connecting..."},
                                                     {1.5, "Connecting"},
                                                     {1.6, " Connecting."}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(texts[i].second, expected[i].second) << i;
    // A change can land one frame late when a delay ends between two frames, hence the tolerance
    // of dt. The extra 1e-9 absorbs the rounding that builds up in now.
    EXPECT_NEAR(texts[i].first, expected[i].first, dt + 1e-9) << i;
  }
  model.HideConnectionAnimaton();
  EXPECT_EQ(visible, (std::vector<bool>{true, false}));
  // Counted after the hide, so only a text set in a later frame can break the comparison below.
  const std::size_t shown = texts.size();
  TickFrames(60);
  EXPECT_EQ(texts.size(), shown) << "the routine stopped with the hide";
  // A new attempt starts the cycle afresh.
  model.ShowConnectionAnimaton();
  // No frame runs after the show, so the show itself must set the first text instead of leaving it
  // to the next tick.
  EXPECT_EQ(model.ConnectionText(), " Connecting.");
  EXPECT_TRUE(model.ConnectionVisible());
}

TEST_F(LoginScreensTest, AcceptingThePolicyStoresItAndReportsTheReadTimeRoundedHalfToEven) {
  // 12.5 and 13.5 are exact halves and go to the even neighbours 12 and 14; rounding halves up
  // would report 13 for the first. 0.4 covers a read time that rounds to zero.
  for (auto [seconds, reported] : {std::pair{12.5, "12"}, std::pair{13.5, "14"}, std::pair{0.4, "0"}}) {
    // The previous round stored its acceptance, which would make the check before the window is
    // shown fail.
    engine::PlayerPrefs::DeleteKey(PrivacyPolicyModel::PRIVACY_POLICY_AGREED);
    RecordingEventLogger logger;
    engine::Container c;
    // The container gets a plain pointer to a local object. The logger is declared first and so
    // outlives the container.
    c.Bind<AnalyticsEventLogger>().FromInstance(static_cast<AnalyticsEventLogger*>(&logger));
    c.Bind<PrivacyPolicyModel>()
        .FromMethod([](const engine::Resolver&) {
          return std::make_unique<PrivacyPolicyModel>(std::vector<engine::Text*>{});
        })
        .AsSingle();
    c.Start();
    auto* model = c.Resolve<PrivacyPolicyModel>();
    std::vector<bool> shown;
    model->WindowVisibleChanged = [&](bool v) { shown.push_back(v); };
    EXPECT_FALSE(PrivacyPolicyModel::IsPrivacyPolicyAgreed());
    model->ShowPrivacyPolicyWindow();
    // The read time is what the clock gains between the show and the accept. No frame is ticked in
    // between, so 12.5 seconds is exactly 12500 milliseconds.
    clock().Advance(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    model->AgreeClickHandler();
    EXPECT_TRUE(PrivacyPolicyModel::IsPrivacyPolicyAgreed());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    ASSERT_EQ(logger.records.size(), 1u);
    ASSERT_EQ(logger.records[0].EventData().size(), 1u);
    EXPECT_EQ(logger.records[0].EventData()[0].Second(), reported) << seconds;
    c.Shutdown();
  }
}

TEST_F(LoginScreensTest, OnlyTheTextBlocksInViewAreSwitchedOnWhileTheWindowShows) {
  engine::Scenes().RegisterScene("PolicyWindow", [](engine::Scene& scene) {
    SceneCanvasObjects canvas = BuildSceneCanvas(scene);
    engine::GameObject& ws = canvas.workspace->gameObject();
    auto& window = CreateStretched(ws, "Window").gameObject().AddComponent<engine::CanvasGroup>();
    engine::RectTransform& view = CreateInArea(ws, "View", {0, 0, 1920, 540});
    engine::RectTransform& texts = CreateStretched(view.gameObject(), "Texts");
    // Near spans 100 to 200 and lies inside the 540-high view; Far spans 800 to 900 and lies
    // wholly outside it.
    for (auto [name, y] : {std::pair{"Near", 100.f}, std::pair{"Far", 800.f}}) {
      engine::RectTransform& block = CreateInArea(texts.gameObject(), name, {0, y, 1920, 100}, {1920, 540});
      block.gameObject().AddComponent<engine::Text>().SetText(name);
      block.gameObject().AddComponent<engine::ContentSizeFitter>();
    }
    auto& accept =
        CreateInArea(ws, "AgreeButton", {800, 0, 200, 80}).gameObject().AddComponent<engine::Button>();
    auto& installer = scene.CreateObject("Installers").AddComponent<PrivacyPolicyInstaller>();
    installer.windowCanvasGroup = &window;
    installer.agreeButton = &accept;
    installer.containerFroTexts = &texts;
    installer.visibleArea = &view;
  });
  engine::Scenes().LoadScene("PolicyWindow");
  TickFrames(3);
  auto text = [](const char* name) {
    for (auto* t : engine::FindObjectsOfType<engine::Text>(true))
      if (t->gameObject().name() == name) return t;
    // The cast gives both returns the same type, which the lambda's deduced return type requires.
    return static_cast<engine::Text*>(nullptr);
  };
  ASSERT_TRUE(text("Near") && text("Far"));
  EXPECT_TRUE(text("Near")->enabled());
  EXPECT_FALSE(text("Far")->enabled());
  EXPECT_FALSE(text("Far")->gameObject().GetComponent<engine::ContentSizeFitter>()->enabled());
  // The installer was given no layoutGroupRect. That is logged once, and the switching checked
  // above works without it.
  EXPECT_EQ(LoggedWith("CheckDependencies failed, cuz 'layoutGroupRect' is null"), 1);
  // Scrolled into view.
  text("Far")->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -500});
  TickFrames(3);
  EXPECT_TRUE(text("Far")->enabled());
  EXPECT_TRUE(text("Far")->gameObject().GetComponent<engine::ContentSizeFitter>()->enabled());
}

TEST_F(LoginScreensTest, TheBackendWiringNeedsItsConfigAndFillsInTheWebClientId) {
  auto& object = engine::CreateGameObject("Installers");
  auto& installer = object.AddComponent<PlayfabManagerInstaller>();
  {
    // This container has a scope of its own, so the second install starts with nothing bound.
    engine::Container c;
    installer.InstallBindings(c);
    EXPECT_EQ(c.TryResolve<PlayfabManager>(), nullptr);
    EXPECT_EQ(LoggedWith("CheckDependencies failed, cuz 'autoRepeaterConfig' is null!"), 1);
  }
  AutoRepeaterConfig config;
  installer.autoRepeaterConfig = &config;
  // Handed over without a web client id being set; the config resolved below must carry the
  // default one.
  GoogleSignInLoginConfig empty;
  installer.googleEmailLoginConfig = &empty;
  engine::Container c;
  installer.InstallBindings(c);
  c.Start();
  EXPECT_EQ(LoggedWith("CheckDependencies failed, cuz 'googleEmailLoginConfig' is null!"), 1);
  auto* google = c.TryResolve<GoogleSignInLoginConfig>();
  ASSERT_NE(google, nullptr);
  EXPECT_EQ(google->WebClientId, GoogleSignInLoginConfig::DefaultWebClientId());
  EXPECT_NE(c.TryResolve<PlayfabManager>(), nullptr);
  // These signals share one type and differ only by id, so each string must match its binding
  // letter for letter.
  for (const char* id : {"EnergyBalanceRecieved", "CurrenciesBalanceNeedsUpdate", "EnergyBalanceNeedsUpdate",
                         "StarsBalanceNeedsUpdate", "CurrenciesBalanceRecieved", "StarsBalanceRecieved",
                         "UserAccountInfoUpdated"})
    EXPECT_NE(c.TryResolve<CustomSignal>(id), nullptr) << id;
  // The retries of the client's calls are its own, not the scene's settings'.
  c.InitializeAll();
  // The manager owns the client's default config, while the scene's config stays without an owner
  // although the installer was given its address.
  EXPECT_EQ(PlayfabManager::Fabric().DefaultConfig().Owner.Get(), c.TryResolve<PlayfabManager>());
  EXPECT_FALSE(config.Owner);
  c.Shutdown();
}

}  // namespace
}  // namespace tickle::testing
