// The girl screen as a player meets it, pressed where it is drawn and read from what the renderer
// drew: the new-videos mark on the collection button, the collection's info button, the girl's
// name and episode number following the language, and the gallery fading with the screen and
// with the episode's description.

#include <gtest/gtest.h>

#include "delivery/transfers/Transfers.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "menu_scene/home/HomeScreen.h"
#include "online/backend/PlayfabManager.h"
#include "tests/menu_scene/collection/MenuCollectionFixture.h"
#include "ui/localization/LocalizationService.h"

namespace tickle::testing {
namespace {

class GirlScreenTest : public MenuCollectionFixture {
 protected:
  // The drawn graphic whose path holds `part`, or null.
  const engine::DrawnGraphic* Graphic(const std::string& part) {
    screen.Render();
    for (const auto& g : screen.record().graphics)
      if (g.path.find(part) != std::string::npos) return &g;
    return nullptr;
  }
  bool GraphicDrawn(const std::string& part) {
    const auto* g = Graphic(part);
    return g && g->drawn;
  }
  void SwitchLanguage(const char* abbreviation) {
    Scene().TryResolve<LocalizationService>()->SetCurrentLanguageAbbriviature(abbreviation);
    Wait(0.2);
  }
};

TEST_F(GirlScreenTest, TheCollectionButtonIsMarkedWhileTheEpisodeHasNewVideos) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "new videos" : "none");
    if (stored) Afresh();
    StartMenu();
    if (stored) engine::PlayerPrefs::SetInt("NewTickleVideoInCollectionAvailableForEpisode1", 1);
    ClaimReward();
    MenuHubFixture::OpenGirlScreen();
    EXPECT_EQ(GraphicDrawn("CollectionButton/NewVideosAvailable"), stored);
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    if (stored) Screenshot("girl_screen_new_videos");
  }
}

TEST_F(GirlScreenTest, TheInfoButtonTellsWhatTheCollectionHolds) {
  struct Case {
    bool russian;
    const char* info;
  };
  for (const Case& c : {Case{false, "Unlock the videos of every item"}, Case{true, "Открывайте видео"}}) {
    SCOPED_TRACE(c.russian ? "Russian" : "English");
    if (c.russian) Afresh();
    StartMenu(c.russian);
    engine::PlayerPrefs::SetInt("NewTickleVideoInCollectionAvailableForEpisode1", 1);
    ClaimReward();
    MenuHubFixture::OpenGirlScreen();
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    Screenshot(std::string("girl_screen_") + (c.russian ? "ru" : "en"));
    ASSERT_TRUE(MenuHubFixture::Press("CollectionInfoButton"));
    ASSERT_EQ(Popups()->ShownKind(), kInfo);
    EXPECT_TRUE(Drawn(c.info));
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    ASSERT_TRUE(MenuHubFixture::Press("OkButton"));
    EXPECT_EQ(Popups()->ShownKind(), kNone);
  }
}

// The panel's name and number follow the selected tile's texts through a language switch, and
// only the selected tile's: the first girl's name does not come back on the second's screen.
TEST_F(GirlScreenTest, TheNameAndTheEpisodeNumberFollowTheLanguage) {
  StartMenu();
  ClaimReward();
  MenuHubFixture::OpenGirlScreen();
  EXPECT_TRUE(Drawn("Mia"));
  SwitchLanguage("RU");
  EXPECT_TRUE(Drawn("Мия"));
  EXPECT_TRUE(Drawn("Эпизод 1"));
  EXPECT_FALSE(Drawn("Mia"));
  ASSERT_TRUE(MenuHubFixture::Press("BackButton"));
  ASSERT_TRUE(Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }));
  Named<HomeScreenView>("HomeScreen")->OnClickLayoutElement(1);
  Wait(2);
  MenuHubFixture::OpenGirlScreen();
  EXPECT_TRUE(Drawn("Лена"));
  SwitchLanguage("EN");
  EXPECT_TRUE(Drawn("Lena"));
  EXPECT_TRUE(Drawn("Episode 2"));
  EXPECT_FALSE(Drawn("Mia"));
  EXPECT_FALSE(Drawn("Episode 1"));
}

// The gallery comes in with the screen's other parts and steps back, out of reach, while the
// collection window is open.
TEST_F(GirlScreenTest, TheGalleryFadesWithTheScreenAndWithTheDescription) {
  Start();
  screen.Render();
  ASSERT_TRUE(MenuHubFixture::Press("HomePlayButton"));
  // Midway through the entrance the gallery's title is as faded as the description's.
  auto alpha = [&](const char* part) {
    const auto* g = Graphic(part);
    return g ? g->alpha : -1.f;
  };
  bool midway = false;
  for (int i = 0; i < 300 && !midway; ++i) {
    Tick(0.02);
    const float description = alpha("EpisodeDescription/EpisodeDescriptionTitle");
    if (description > 0.2f && description < 0.8f) {
      midway = true;
      EXPECT_GT(alpha("MediaGroup/MediaTitle"), 0.05f);
      EXPECT_LT(alpha("MediaGroup/MediaTitle"), 0.95f);
    }
  }
  ASSERT_TRUE(midway) << "the description never faded in";
  ASSERT_TRUE(Run([&] { return Root()->CurrentControllerType() == Type::GirlScreen && !Root()->IsBusy(); }));
  Wait(1);
  EXPECT_NEAR(alpha("MediaGroup/MediaTitle"), 1.f, 0.01f);
  BuyCollection();
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen(); }, 10)) << State();
  Wait(1.5);
  EXPECT_FALSE(GraphicDrawn("MediaGroup/MediaTitle"));
  // Whatever lies there now, a gallery tile does not take the press.
  auto* group = Named<engine::CanvasGroup>("MediaGroup");
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->interactable());
  screen.Render();
  ASSERT_TRUE(screen.Press("CollectionCloseButton", Ticker()));
  ASSERT_TRUE(Run([&] { return !Model()->IsCollectionVisible(); }, 10));
  Wait(1.5);
  EXPECT_NEAR(alpha("MediaGroup/MediaTitle"), 1.f, 0.01f);
  EXPECT_TRUE(group->interactable());
}

// Back from a game, the girl screen is restored at once and fills its area bars as the player's
// record says, also when the record comes after the bars' fill has run.
TEST_F(GirlScreenTest, ARestoredScreenFillsItsBarsWhenTheRecordComesLate) {
  for (double latency : {0.0, 1.5}) {
    SCOPED_TRACE("record after " + std::to_string(latency) + " s");
    if (latency > 0) Afresh();
    SignIn();
    PlayfabManager::SetSignedIn(true);  // the menu goes on with this player
    // The first armpits item won on its easy level: one of the area's eight videos.
    const std::string guid = latency > 0 ? "00000000-0000-4000-8000-000000000002"
                                         : "00000000-0000-4000-8000-000000000001";
    const Json start = Direct("startLevel", Json{{"episodeNumber", 1},
                                                 {"areaNumber", 1},
                                                 {"itemNumber", 0},
                                                 {"gameLetter", "E"},
                                                 {"gameGuid", guid}});
    ASSERT_EQ(start["errorCode"], 0) << start.dump();
    const Json end = Direct("tickleGameEndCalculations",
                            Json{{"rightActionsCount", 20}, {"doubleRightActionsCount", 0}, {"gameGuid", guid}});
    ASSERT_EQ(end["errorCode"], 0) << end.dump();
    if (latency > 0) client->Faults().Add({.target = "getGirlSceneEpisodeInfo", .latencySeconds = latency});
    SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
        {MenuSceneControllerType::GirlScreen, GirlAreaName::None, 1});
    LoadMenu();
    ASSERT_TRUE(Run([&] { return Root() && Root()->CurrentControllerType() == Type::GirlScreen && !Root()->IsBusy(); }))
        << "the girl screen was not restored";
    Wait(latency + 2);
    auto* armpits = Named<engine::RectTransform>("ArmpitsAreaBar");
    ASSERT_NE(armpits, nullptr);
    auto* fill = armpits->gameObject().Find("Fill")->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.125f);
    auto* belly = Named<engine::RectTransform>("BellyAreaBar")->gameObject().Find("Fill")->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(belly->fillAmount(), 0.f);
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  }
}

}  // namespace
}  // namespace tickle::testing
