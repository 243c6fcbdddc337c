// The login scene as it is built for the game, against the backend and sign-in stand-ins: the
// privacy window, the pending critical error, every sign-in outcome and the device data.

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "login_scene/LoginFlowManager.h"
#include "login_scene/LoginScene.h"
#include "login_scene/PrivacyPolicySnapScroll.h"
#include "online/analytics/AmplitudeAnalyticsLogger.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/services/ServiceClients.h"
#include "online/signin/LogOutService.h"
#include "online/signin/LoginTypeSelectHelper.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "tests/login_scene/support/LoginSceneFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/LocalizationService.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;
using services::signin::SignInOutcome;

class LoginSceneTest : public LoginSceneFixture {
 protected:
  // Loads the login scene; the menu counts from here.
  void Start() {
    menuLoaded = 0;
    engine::Scenes().LoadScene(kLoginSceneName);
    TickWithSignIn([] { return false; }, 0.3);
  }
  void Agreed() { engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1); }
  engine::Container& SceneContainer() { return engine::Scenes().GetActiveScene().Container(); }
  PopupManager* Popups() { return SceneContainer().TryResolve<PopupManager>(); }
  // The shown popup's kind (1 info, 4 choice), 0 for none.
  std::optional<PopupKind> Popup() { return Popups() ? std::optional(Popups()->ShownKind()) : std::nullopt; }
  std::string InfoText() { return Popups()->popupInfoMessageText->text(); }
  engine::CanvasGroup* Window() {
    for (auto* group : engine::FindObjectsOfType<engine::CanvasGroup>(true))
      if (group->gameObject().name() == "PrivacyPolicyWindow") return group;
    return nullptr;
  }
  bool WindowShown() { return Window() && Window()->alpha() == 1.f && Window()->blocksRaycasts(); }
  // As the player does: at the centre of where the button is drawn.
  void Accept() {
    // Once the scene's loading screen (over the packages header) has faded.
    TickWithSignIn(
        [&] {
          auto* loading = SceneContainer().TryResolve<LoadingScreenController>();
          return loading && loading->GlobalLock() == 0;
        },
        10);
    TickWithSignIn([] { return false; }, 1);
    engine::testing::ScreenCheck screen;
    screen.Render();
    screen.Press("AgreeButton", [&] { Tick(0.1); });
  }
  bool Run(const std::function<bool()>& done, double seconds = 30) { return TickWithSignIn(done, seconds); }
  bool RunToMenu() {
    return Run([&] { return menuLoaded > 0; });
  }
  int GuestSignIns() { return LoggedWith("Login as GUEST."); }
  int GoogleSignIns() { return LoggedWith("LoginWithGoogle started"); }
  std::map<std::string, std::string> PlayerData() {
    std::optional<backend::GetUserDataResult> out;
    client->GetUserData(
        {}, [&](const backend::GetUserDataResult& r) { out = r; },
        [&](const backend::BackendError&) { out.emplace(); });
    TickUntil([&] { return out.has_value(); });
    std::map<std::string, std::string> data;
    if (out)
      for (auto& [k, v] : out->data) data[k] = v.value;
    return data;
  }
  void UseGoogle() {
    LoginTypeSelectHelper().SetPreferredLoginType(LoginType::GoogleLogin);
    // The client's version is the one this backend serves.
    backend->SetGameVersion("1 (1.0.0)");
  }
};

TEST_F(LoginSceneTest, AFirstRunSignsInAsAGuestOnlyAfterThePolicyIsAccepted) {
  auto ads = std::make_shared<services::ads::AdService>();
  ServiceClients::SetAds(ads);
  // The ads start for the signed-in player before the menu is asked for.
  std::string adsUserAtMenu = "none";
  auto atMenu = engine::Scenes().sceneLoaded.Subscribe([&](engine::Scene& s) {
    if (s.name() == kMenuSceneName) adsUserAtMenu = ads->UserId();
  });
  Start();
  EXPECT_TRUE(WindowShown());
  Run([] { return false; }, 5);
  EXPECT_EQ(GuestSignIns(), 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("loginType"));

  Accept();
  EXPECT_FALSE(WindowShown());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("PrivacyPolicyAgreed"));
  EXPECT_EQ(LoginTypeSelectHelper().GetPreferredLoginType(), LoginType::Guest);
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(GuestSignIns(), 1);
  EXPECT_TRUE(PlayfabManager::GetIsUserLoggedIn());
  EXPECT_EQ(menuLoaded, 1);
  EXPECT_EQ(adsUserAtMenu, PlayfabManager::PlayFabId());
  EXPECT_FALSE(adsUserAtMenu.empty());

  // The device data: the model, the quality level and a salted hash of the id, never the id.
  auto data = PlayerData();
  EXPECT_EQ(data["UserDevice"], engine::SystemInfo::deviceModel());
  // The bundle quality the scene's bundle stack has chosen.
  EXPECT_EQ(data["QualityLevel"],
            engine::PlayerPrefs::GetString(CommonDefinitions::PlayerPrefsKeys::QualityLevelKey, "0"));
  EXPECT_EQ(data["UserDeviceId"], LoginFlowManager::HashedDeviceId());
  EXPECT_EQ(data["UserDeviceId"].size(), 64u);
  EXPECT_EQ(data["UserDeviceId"].find(engine::SystemInfo::deviceUniqueIdentifier()), std::string::npos);

  // The next start shows no window and signs in at once.
  Start();
  EXPECT_FALSE(WindowShown());
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(GuestSignIns(), 2);
}

TEST_F(LoginSceneTest, ThePolicyTextIsAColumnOfTextSizedBlocksThatADragHolds) {
  Start();
  ASSERT_TRUE(WindowShown());
  auto installers = engine::FindObjectsOfType<PrivacyPolicySnapScrollInstaller>();
  ASSERT_EQ(installers.size(), 1u);
  SnapScrollBuilder* column = installers[0]->Builder();
  ASSERT_TRUE(column && column->Model());
  EXPECT_EQ(SceneContainer().TryResolve<SnapScrollController>(), column->snapScrollController());
  const auto& blocks = column->LayoutElementRects();
  ASSERT_EQ(blocks.Count(), 4);
  float top = 0;
  for (int i = 0; i < blocks.Count(); ++i) {
    auto* text = blocks[i]->GetComponent<engine::Text>();
    EXPECT_NEAR(blocks[i]->rect().height, text->preferredHeight(), 1e-3f) << i;
    EXPECT_NEAR(blocks[i]->anchoredPosition().y, top, 1e-3f) << i;
    top -= blocks[i]->rect().height + 30;
  }
  // The scroll view's drag start and end reach the column.
  engine::ScrollRect* scroll = nullptr;
  for (auto* s : engine::FindObjectsOfType<engine::ScrollRect>())
    if (s->gameObject().name() == "TextsView") scroll = s;
  ASSERT_NE(scroll, nullptr);
  engine::PointerEventData drag;
  scroll->onBeginDrag.Fire(drag);
  EXPECT_TRUE(column->Model()->isManualScrolling);
  scroll->onEndDrag.Fire(drag);
  EXPECT_FALSE(column->Model()->isManualScrolling);
  EXPECT_EQ(LoggedWith("Err|PrivacyPolicy"), 0);
  EXPECT_EQ(LoggedWith("Err|SnapScroll"), 0);
}

TEST_F(LoginSceneTest, APendingCriticalErrorIsShownOnceBeforeTheSignIn) {
  // Also when the privacy window comes first. The text is already localised and may hold braces.
  LoginErrorMessage::LocalizedErrorMessage = "The server said {0} and left";
  Start();
  EXPECT_EQ(Popup(), PopupKind::None);
  Accept();
  ASSERT_EQ(Popup(), PopupKind::Info);
  EXPECT_EQ(InfoText(), "The server said {0} and left");
  Run([] { return false; }, 2);
  EXPECT_EQ(GuestSignIns(), 0);
  Popups()->PopupInfoOkButtonHandler();
  ASSERT_TRUE(RunToMenu());
  EXPECT_TRUE(LoginErrorMessage::LocalizedErrorMessage.empty());

  // A return from another scene with a message; a second visit without one shows nothing.
  LoginErrorMessage::LocalizedErrorMessage = "Back again";
  Start();
  ASSERT_EQ(Popup(), PopupKind::Info);
  EXPECT_EQ(InfoText(), "Back again");
  Popups()->PopupInfoOkButtonHandler();
  ASSERT_TRUE(RunToMenu());
  Start();
  EXPECT_EQ(Popup(), PopupKind::None);
  ASSERT_TRUE(RunToMenu());
}

TEST_F(LoginSceneTest, AFailedGuestSignInShowsItsErrorAndRetriesThreeSecondsAfterOk) {
  Agreed();
  engine::PlayerPrefs::SetInt("loginType", 1);
  client->Faults().Add(
      {.target = std::string(backend::op::kLoginWithAndroidDeviceId), .transportError = true, .count = 2});
  Start();
  for (int failure = 1; failure <= 2; ++failure) {
    ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; })) << failure;
    EXPECT_FALSE(InfoText().empty());
    EXPECT_EQ(SceneContainer().Resolve<CircleWaitController>()->GlobalLock(), 0);
    // No retry while the popup waits for its OK.
    Run([] { return false; }, 5);
    EXPECT_EQ(GuestSignIns(), failure);
    Popups()->PopupInfoOkButtonHandler();
    Run([] { return false; }, 2.8);
    EXPECT_EQ(GuestSignIns(), failure);
    Run([] { return false; }, 0.4);
    EXPECT_EQ(GuestSignIns(), failure + 1);
  }
  ASSERT_TRUE(RunToMenu());
  // The type left by the guest choice became a guest sign-in.
  EXPECT_EQ(LoginTypeSelectHelper().GetPreferredLoginType(), LoginType::Guest);
}

TEST_F(LoginSceneTest, AFailedDeviceDataWriteOffersToWriteAgain) {
  Agreed();
  client->Faults().Add(
      {.target = std::string(backend::op::kUpdateUserData), .transportError = true, .count = 1});
  Start();
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; }));
  EXPECT_EQ(InfoText(), "Could not save your game data. Please try again.");
  EXPECT_EQ(menuLoaded, 0);
  EXPECT_EQ(SceneContainer().Resolve<CircleWaitController>()->GlobalLock(), 0);
  Popups()->PopupInfoOkButtonHandler();
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(GuestSignIns(), 1);
  EXPECT_FALSE(PlayerData()["UserDeviceId"].empty());
}

TEST_F(LoginSceneTest, MaintenanceRefusalEndsInAPopupThatQuits) {
  Agreed();
  UseGoogle();
  backend->SetMaintenance(true);
  Start();
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; }));
  EXPECT_EQ(InfoText(), "The game is under maintenance. Please come back a little later.");
  EXPECT_FALSE(engine::Application::QuitRequested());
  Popups()->PopupInfoOkButtonHandler();
  EXPECT_TRUE(engine::Application::QuitRequested());
  Run([] { return false; }, 5);
  EXPECT_EQ(menuLoaded, 0);
}

TEST_F(LoginSceneTest, EntryAllowedAfterAMaintenanceAnswerRunsTheWholeSignInAgain) {
  Agreed();
  UseGoogle();
  // The sign-in's own maintenance question fails on every attempt; the flow's question then
  // gets through and allows entry.
  client->Faults().Add({.target = "getIsUserAllowedToMaintain", .transportError = true, .count = 5});
  Start();
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(GoogleSignIns(), 2);
  EXPECT_TRUE(PlayfabManager::GetIsUserLoggedIn());
  EXPECT_FALSE(PlayfabManager::PlayFabId().empty());
  EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(LoginSceneTest, AMaintenanceQuestionThatNeverGetsThroughIsRetriedNotQuit) {
  Agreed();
  UseGoogle();
  client->Faults().Add({.target = "getIsUserAllowedToMaintain", .transportError = true, .count = 10});
  Start();
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; }));
  EXPECT_EQ(InfoText(), "Could not reach the game server. Please try again later.");
  Popups()->PopupInfoOkButtonHandler();
  EXPECT_FALSE(engine::Application::QuitRequested());
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(GoogleSignIns(), 2);
}

TEST_F(LoginSceneTest, AnOldClientIsSentToTheStorePage) {
  Agreed();
  UseGoogle();
  backend->SetGameVersion("99 (9.9.9)");
  Start();
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; }));
  EXPECT_EQ(InfoText(), "A new version of the game is out. Please update it to keep playing.");
  Popups()->PopupInfoOkButtonHandler();
  ASSERT_EQ(engine::Application::OpenedUrls().size(), 1u);
  EXPECT_EQ(engine::Application::OpenedUrls()[0],
            "https://play.google.com/store/apps/details?id=" + engine::SystemInfo::packageName());
  EXPECT_TRUE(engine::Application::QuitRequested());
  EXPECT_EQ(Popup(), PopupKind::None);
}

TEST_F(LoginSceneTest, ACancelledGoogleSignInOffersTheGuestOrGoogleAgain) {
  Agreed();
  UseGoogle();
  google->SetOutcome(SignInOutcome::Cancelled);
  Start();
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Choice; }));
  EXPECT_EQ(LoginTypeSelectHelper().GetPreferredLoginType(), LoginType::None);
  // Google again: after 3 seconds.
  google->SetOutcome(SignInOutcome::Failed);
  Popups()->PopupChoiceLeftButtonHandler();
  EXPECT_EQ(LoginTypeSelectHelper().GetPreferredLoginType(), LoginType::GoogleLogin);
  Run([] { return false; }, 2.8);
  EXPECT_EQ(GoogleSignIns(), 1);
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Choice; }));
  EXPECT_EQ(GoogleSignIns(), 2);
  // The guest: at once.
  Popups()->PopupChoiceRightButtonHandler();
  EXPECT_EQ(GuestSignIns(), 1);
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(LoginTypeSelectHelper().GetPreferredLoginType(), LoginType::Guest);
}

TEST_F(LoginSceneTest, EachBranchReportsItsProductAndSocialEventsInOrder) {
  auto recorder = std::make_shared<services::analytics::CallRecorder>();
  AmplitudeAnalyticsLogger::SetServiceClientFactory(
      [recorder] { return std::make_shared<services::analytics::ProductAnalytics>(recorder); });
  services::analytics::AnalyticsConfig config;
  ServiceClients::SetSocialAppEvents(
      std::make_shared<services::analytics::SocialAppEvents>(recorder, config));
  auto events = [&] {
    std::vector<std::string> out;
    for (const auto& c : recorder->Calls())
      if (c.call == "logEvent" || c.call == "logAppEvent") out.push_back(c.service + ":" + c.name);
    recorder->Clear();
    return out;
  };
  Agreed();
  // A guest sign-in that fails first, then succeeds.
  client->Faults().Add(
      {.target = std::string(backend::op::kLoginWithAndroidDeviceId), .transportError = true, .count = 1});
  Start();
  ASSERT_TRUE(Run([&] { return Popup() == PopupKind::Info; }));
  EXPECT_EQ(events(), (std::vector<std::string>{"product:game_start"}));
  Popups()->PopupInfoOkButtonHandler();
  ASSERT_TRUE(RunToMenu());
  // The popup's button press is a product event of its own.
  EXPECT_EQ(events(), (std::vector<std::string>{"product:button_clicked", "social:Login by Device"}));
  // A Google sign-in.
  UseGoogle();
  Start();
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(events(), (std::vector<std::string>{"product:game_start", "social:Login by Google"}));
}

TEST_F(LoginSceneTest, AConfirmedLogOutReturnsToTheLoginSceneAsTheDevicesGuest) {
  Agreed();
  UseGoogle();
  // The device data takes a while: the player is signed in with Google and still in the scene.
  client->Faults().Add(
      {.target = std::string(backend::op::kUpdateUserData), .latencySeconds = 10, .count = 1});
  Start();
  ASSERT_TRUE(Run([] { return PlayfabManager::GetIsUserLoggedIn(); }));
  EXPECT_EQ(LoginTypeSelectHelper().GetPreferredLoginType(), LoginType::GoogleLogin);
  // What the settings panel calls.
  auto* logOut = SceneContainer().Resolve<LogOutService>();
  ASSERT_NE(logOut, nullptr);
  logOut->LogOut();
  ASSERT_EQ(Popup(), PopupKind::Dialog);
  const int guests = GuestSignIns();
  int loginLoads = 0;
  auto loads = engine::Scenes().sceneLoaded.Subscribe([&](engine::Scene& s) {
    if (s.name() == kLoginSceneName) ++loginLoads;
  });
  Popups()->PopupDialogOkButtonHandler();
  EXPECT_FALSE(PlayfabManager::GetIsUserLoggedIn());
  EXPECT_FALSE(PlayfabClientLibrary::Get()->IsClientLoggedIn());
  EXPECT_FALSE(google->IsSignedIn());
  ASSERT_TRUE(Run([&] { return loginLoads == 1; }));
  TickWithSignIn([] { return false; }, 0.3);
  EXPECT_EQ(Popup(), PopupKind::None) << "no message after a log-out";
  menuLoaded = 0;
  ASSERT_TRUE(RunToMenu());
  EXPECT_EQ(GuestSignIns(), guests + 1);
  EXPECT_EQ(LoginTypeSelectHelper().GetPreferredLoginType(), LoginType::Guest);
}

TEST_F(LoginSceneTest, TheProfileLanguageFollowsTheSignInAndEveryLanguageChange) {
  Agreed();
  client->Faults().Add(
      {.target = std::string(backend::op::kUpdateUserData), .latencySeconds = 10, .count = 1});
  client->Faults().Add(
      {.target = std::string(backend::op::kLoginWithAndroidDeviceId), .latencySeconds = 2, .count = 1});
  Start();
  auto* localization = SceneContainer().Resolve<LocalizationService>();
  ASSERT_NE(localization, nullptr);
  // Before the sign-in nothing is sent.
  localization->SetCurrentLanguageAbbriviature("RU");
  localization->SetCurrentLanguageAbbriviature("EN");
  const std::string op(backend::op::kSetProfileLanguage);
  EXPECT_TRUE(transport->Operations(op).empty());
  ASSERT_TRUE(Run([] { return PlayfabManager::GetIsUserLoggedIn(); }));
  Run([] { return false; }, 1);
  ASSERT_EQ(transport->Operations(op).size(), 1u);
  localization->SetCurrentLanguageAbbriviature("RU");
  Run([] { return false; }, 1);
  auto sent = transport->Operations(op);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body.dump().find("\"en\"") != std::string::npos, true) << sent[0].body.dump();
  EXPECT_EQ(sent[1].body.dump().find("\"ru\"") != std::string::npos, true) << sent[1].body.dump();
}

TEST_F(LoginSceneTest, TheConnectingTextShowsWhileASignInRuns) {
  Agreed();
  client->Faults().Add({.target = std::string(backend::op::kLoginWithAndroidDeviceId), .latencySeconds = 2});
  Start();
  engine::Text* text = nullptr;
  for (auto* t : engine::FindObjectsOfType<engine::Text>(true))
    if (t->gameObject().name() == "ConnectingText") text = t;
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->enabled());
  EXPECT_NE(text->text().find("Connecting"), std::string::npos);
  EXPECT_EQ(SceneContainer().Resolve<CircleWaitController>()->GlobalLock(), 1);
  ASSERT_TRUE(RunToMenu());
}

// What the player sees while the login scene hands over to the menu: the loading screen over
// everything, its backdrop to the corners and its "Loading..." text lit, the login scene hidden.
TEST_F(LoginSceneTest, TheSwitchToTheMenuRunsBehindTheLoadingScreen) {
  Agreed();
  Start();
  ASSERT_TRUE(Run([&] { return LoggedWith("LoadMenu was started!") > 0; }));
  EXPECT_EQ(menuLoaded, 0) << "the picture is taken during the switch";
  auto* screen = SceneContainer().TryResolve<LoadingScreenController>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->CurrentConfig()->Caller, "MenuSceneLoadingManager::LoadMenu");
  engine::Text* loading = nullptr;
  for (auto* t : engine::FindObjectsOfType<engine::Text>())
    if (t->gameObject().name() == "LoadingText") loading = t;
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->text(), "Loading...");

  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer r(960, 540);
  ASSERT_TRUE(r.ok()) << r.error();
  r.Render();
  auto px = r.ReadPixels();
  auto at = [&](int x, int y) {
    const std::uint8_t* p = px->Pixel(x, y);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The backdrop's colour in every corner (0x1E1222), over the login scene's own background.
  for (auto [x, y] : {std::pair{5, 5}, {954, 5}, {5, 534}, {954, 534}}) {
    auto c = at(x, y);
    EXPECT_NEAR(c[0], 0x1E, 3) << x << "," << y;
    EXPECT_NEAR(c[1], 0x12, 3);
    EXPECT_NEAR(c[2], 0x22, 3);
  }
  // The loading text is drawn light on the dark backdrop, where its layout puts it.
  int lit = 0;
  for (int y = 540 - (330 + 90) / 2; y < 540 - 330 / 2; ++y)
    for (int x = 560 / 2; x < (560 + 800) / 2; ++x)
      if (at(x, y)[0] > 120) ++lit;
  EXPECT_GT(lit, 300) << "the blinking text may be dim, never gone";

  ASSERT_TRUE(RunToMenu());
  // The menu arrives under its own loading screen, which fades out once its modules are ready.
  auto* menuScreen = SceneContainer().TryResolve<LoadingScreenController>();
  ASSERT_NE(menuScreen, nullptr);
  ASSERT_TRUE(Run([&] { return menuScreen->GlobalLock() == 0; }, 5));
}

}  // namespace
}  // namespace tickle::testing
