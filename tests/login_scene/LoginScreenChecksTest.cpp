// The login scene as the player sees it, from the renderer's own record: the privacy window on
// every frame of a first start, the accept button pressed where it is drawn, the connecting
// screen, and the next start without the window.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/pause/PauseChecker.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Screen.h"
#include "login_scene/LoginScene.h"
#include "online/analytics/AmplitudeAnalyticsLogger.h"
#include "online/services/ServiceClients.h"
#include "scene_switch/SceneLoading.h"
#include "services/analytics/AnalyticsServices.h"
#include "tests/login_scene/support/LoginSceneFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;

const std::vector<std::string> kPolicyTexts = {"Privacy policy",
                                               "Before you play, please read how we handle your data.",
                                               "We keep your game progress",
                                               "We collect anonymous statistics",
                                               "Ads may be shown between games",
                                               "Accept"};

class LoginScreenChecksTest : public LoginSceneFixture {
 protected:
  void Frame() { Tick(1.0 / 60.0); }
  // Checks the screen as it stands; `moment` names it in failures.
  void Check(ScreenCheck& screen, const std::string& moment, const std::vector<std::string>& texts) {
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << moment << ":\n" << screen.Describe();
    screen.ExpectTexts(texts);
  }
};

TEST_F(LoginScreenChecksTest, AFirstStartShowsThePolicyWholeOnEveryFrameAndAcceptsWhereAcceptIsDrawn) {
  LoadLoginScene();
  ScreenCheck screen;
  // The first frames (where the window is first laid out) and later ones.
  for (int frame = 1; frame <= 40; ++frame) {
    Frame();
    if (frame <= 4 || frame % 12 == 0) Check(screen, "frame " + std::to_string(frame), kPolicyTexts);
  }
  // Every text in the size it was made for: the title is larger than the policy.
  ASSERT_TRUE(screen.Text("Privacy policy") && screen.Text("Before you play"));
  EXPECT_GT(screen.Text("Privacy policy")->pixelSize, screen.Text("Before you play")->pixelSize);
  EXPECT_EQ(menuLoaded, 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("PrivacyPolicyAgreed"));

  // Pressed where it is drawn, through the input, the button accepts.
  ASSERT_TRUE(screen.Press("AgreeButton", [&] { Frame(); }));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("PrivacyPolicyAgreed"));

  // Connecting: the window is gone, the connecting text shows while the sign-in runs.
  Check(screen, "connecting", {"Connecting."});
  EXPECT_FALSE(screen.Text("Privacy policy"));
  EXPECT_FALSE(screen.Button("AgreeButton") && screen.Button("AgreeButton")->pressable);
  ASSERT_TRUE(TickWithSignIn([&] { return menuLoaded > 0; }));
}

// The window a player opens, a wide phone, a tablet: the window stays whole and Accept accepts.
TEST_F(LoginScreenChecksTest, ThePolicyIsWholeAndAcceptableOnEveryScreenSize) {
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    engine::PlayerPrefs::DeleteKey("PrivacyPolicyAgreed");
    engine::Screen::SetSize(width, height);
    menuLoaded = 0;
    LoadLoginScene();
    ScreenCheck screen;
    for (int frame = 1; frame <= 3; ++frame) {
      Frame();
      Check(screen, "frame " + std::to_string(frame), {"Privacy policy", "Before you play", "Accept"});
    }
    ASSERT_TRUE(screen.Press("AgreeButton", [&] { Frame(); }));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("PrivacyPolicyAgreed"));
    ASSERT_TRUE(TickWithSignIn([&] { return menuLoaded > 0; }));
  }
}

TEST_F(LoginScreenChecksTest, AfterThePolicyTheNextStartGoesStraightToConnecting) {
  engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
  // A slow sign-in, so that it still runs when the scene's loading screen has faded.
  client->Faults().Add(
      {.target = std::string(services::backend::op::kLoginWithAndroidDeviceId), .latencySeconds = 3});
  LoadLoginScene();
  ScreenCheck screen;
  ASSERT_TRUE(TickWithSignIn(
      [&] {
        screen.Render();
        return screen.Text("Connecting.") != nullptr;
      },
      3));
  Check(screen, "second start", {"Connecting."});
  EXPECT_FALSE(screen.Text("Privacy policy"));
  ASSERT_TRUE(TickWithSignIn([&] { return menuLoaded > 0; }));
}

TEST_F(LoginScreenChecksTest, ThePolicyColumnFollowsADragAndStaysWholeWhileItMoves) {
  LoadLoginScene();
  ScreenCheck screen;
  for (int i = 0; i < 5; ++i) Frame();
  screen.Render();
  ASSERT_TRUE(screen.Text("Before you play") && screen.Text("We keep your game progress"));
  const float top = screen.Text("Before you play")->visible.yMax();
  const engine::DrawnGraphic* data = screen.Text("We keep your game progress");
  const float dataTop = data->visible.yMax();

  // A finger on the text pulls the column up; while it is held the texts move with it, whole,
  // and the block pulled out of the view at the top is switched off.
  const engine::Vector2 from = data->visible.center();
  engine::Input::PointerDown(9, from);
  Frame();
  for (int i = 1; i <= 10; ++i) {
    engine::Input::PointerMove(9, from + engine::Vector2{0, 12.f * i});
    Frame();
  }
  Check(screen, "while dragged", {"We keep your game progress", "Ads may be shown", "Accept"});
  ASSERT_TRUE(screen.Text("We keep your game progress"));
  EXPECT_GT(screen.Text("We keep your game progress")->visible.yMax(), dataTop + 20)
      << "the column did not follow the finger";
  engine::Input::PointerUp(9, from + engine::Vector2{0, 120});
  for (int i = 0; i < 120; ++i) Frame();
  // Let go, it settles with its first block at the top again, every block back on.
  Check(screen, "after the drag", kPolicyTexts);
  ASSERT_TRUE(screen.Text("Before you play"));
  EXPECT_NEAR(screen.Text("Before you play")->visible.yMax(), top, 2);
}

// Consent: on a fresh data folder nothing goes to product analytics, attribution, the social
// app events (nor its advertiser id), push or ads until the policy is accepted, also when the
// game comes back from the background meanwhile; then they start.
TEST_F(LoginScreenChecksTest, NothingReachesTheOutsideServicesBeforeThePolicyIsAccepted) {
  namespace analytics = services::analytics;
  auto recorder = analytics::MakeFileRecorder(dataDir());
  const auto config = analytics::AnalyticsConfig::FromSettings();
  ServiceClients::SetAttribution(std::make_shared<analytics::Attribution>(recorder));
  ServiceClients::SetSocialAppEvents(std::make_shared<analytics::SocialAppEvents>(recorder, config));
  ServiceClients::SetCrashReporting(std::make_shared<analytics::CrashReporting>(recorder, config));
  ServiceClients::SetPush(std::make_shared<analytics::PushService>(recorder, config));
  auto ads = std::make_shared<services::ads::AdService>();
  ServiceClients::SetAds(ads);
  const auto events = dataDir() / "AnalyticsEvents.jsonl";
  auto recorded = [&] {
    std::ifstream in(events);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  engine::CreateGameObject("PauseChecker").AddComponent<PauseChecker>();
  LoadLoginScene();
  for (int i = 0; i < 180; ++i) Frame();
  engine::Application::SetPaused(true);
  Frame();
  engine::Application::SetPaused(false);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(recorded(), "") << "sent before the policy was accepted";
  EXPECT_FALSE(ads->IsInitialized());

  ScreenCheck screen;
  screen.Render();
  ASSERT_TRUE(screen.Press("AgreeButton", [&] { Frame(); }));
  ASSERT_TRUE(TickWithSignIn([&] { return menuLoaded > 0; }));
  TickWithSignIn([] { return false; }, 1);
  const std::string after = recorded();
  for (const char* call : {"\"service\":\"product\",\"call\":\"initialize\"", "\"name\":\"game_start\"",
                           "\"service\":\"push\",\"call\":\"requestToken\"",
                           "\"call\":\"setAdvertiserIdCollectionEnabled\"", "\"name\":\"Login by Device\""})
    EXPECT_NE(after.find(call), std::string::npos) << call << "\n" << after;
  // The session's start is reported once, after the acceptance.
  EXPECT_EQ(after.find("game_start"), after.rfind("game_start"));
  EXPECT_TRUE(ads->IsInitialized());
}

}  // namespace
}  // namespace tickle::testing
